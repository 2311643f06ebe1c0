// windemo in a tmux pane: its path, the pause that lets a drawn screen settle, and the way past
// the title screen.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/tmux_session.h"

inline std::string WindemoPath() { return std::string(SUITE_BINARY_DIR) + "/windemo/windemo"; }

inline void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
// After a mouse button the key reader pauses 0.3 s and then reads the mouse once, dropping
// what it finds: a click meant for the next key read comes after that.
inline void ButtonPause() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

// Waits for the title screen, types a key past it and lets the menu bar settle.
inline void PassTheTitle(tmuxtest::Session& s) {
  ASSERT_TRUE(s.WaitFor("RE200")) << s.Text();
  s.Keys("x");
  ASSERT_TRUE(s.WaitGone("RE200")) << s.Text();
  Settle();
}
