// End to end in tmux: keys as tmux sends them for each terminal type reach the program as the
// BIOS pairs a PC keyboard gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/keys.h"
#include "console/machine_access.h"
#include "console/runner.h"
#include "console/screen.h"
#include "support/tmux_session.h"

namespace {

// Shows the ASCII code and scan code of every key read with INT 16h, until q; ! writes to
// stderr, $ aborts.
void KeyProbeMain(Console& c) {
  ConLocate(c, 1, 1);
  ConPrint(c, "ready");
  for (int n = 1;; ++n) {
    ConRegSet(c, reg::kAX, 0);
    ConInterrupt(c, 0x16);
    int ax = ConRegGet(c, reg::kAX);
    if ((ax & 0xFF) == 'q') return;
    if ((ax & 0xFF) == '!') {
      std::fprintf(stderr, "a note on stderr\n");
      continue;
    }
    if ((ax & 0xFF) == '$') std::abort();
    char line[40];
    std::snprintf(line, sizeof line, "key %d: %d %d    ", n, ax & 0xFF, ax >> 8);
    ConLocate(c, 2, 1);
    ConPrint(c, line);
    if (const char* log = std::getenv("SUITE_PROBE_LOG")) {  // for trying other terminals by hand
      if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%d %d\n", ax & 0xFF, ax >> 8);
        std::fclose(f);
      }
    }
  }
}

[[maybe_unused]] const bool kRunsAsProbe = [] {
  const char* probe = std::getenv("SUITE_TMUX_PROBE");
  if (!probe || std::string(probe) != "keys") return false;
  char name[] = "keyprobe";
  char* argv[] = {name, nullptr};
  int status = RunMain({"keyprobe", ProgramKind::Screen, KeyProbeMain}, 1, argv);
  std::fflush(nullptr);
  std::_Exit(status);
}();

class TmuxKeys : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(TmuxKeys, EveryKeyGivesItsBiosPair) {
  struct Case { const char* tmux; int ascii, scan; } cases[] = {
      // Ctrl+J comes before Enter: an LF just after a CR is the CR LF of one Enter.
      {"a", 'a', 0x1E},     {"C-j", 13, 28},      {"A", 'A', 0x1E},     {"Enter", 13, 28},
      {"BSpace", 8, 14},    {"C-h", 8, 14},       {"Tab", 9, 15},       {"BTab", 0, 15},
      {"Escape", 27, 1},    {"C-a", 1, 0x1E},     {"Up", 0, 72},        {"Down", 0, 80},
      {"Left", 0, 75},      {"Right", 0, 77},     {"Home", 0, 71},      {"End", 0, 79},
      {"PPage", 0, 73},     {"NPage", 0, 81},     {"IC", 0, 82},        {"DC", 0, 83},
      {"F1", 0, 59},        {"F4", 0, 62},        {"F5", 0, 63},        {"F10", 0, 68},
      {"F11", 0, 133},      {"F12", 0, 134},      {"S-F1", 0, 84},      {"C-F1", 0, 94},
      {"M-F1", 0, 104},     {"C-Left", 0, 115},   {"C-Right", 0, 116},  {"C-Home", 0, 119},
      {"C-End", 0, 117},    {"C-PPage", 0, 132},  {"C-NPage", 0, 118},  {"M-x", 0, 0x2D},
      {"M-1", 0, 0x78},     {"é", 0x82, 0},
  };
  tmuxtest::Session s("SUITE_TMUX_PROBE=keys " + tmuxtest::Quote(tmuxtest::SelfPath()), GetParam());
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("ready")) << s.Text();
  int n = 0;
  for (const Case& k : cases) {
    s.Keys(tmuxtest::Quote(k.tmux));
    std::string want = "key " + std::to_string(++n) + ": " + std::to_string(k.ascii) + " " + std::to_string(k.scan);
    if (!s.WaitFor(want, 3)) {
      ADD_FAILURE() << k.tmux << ": want " << want << ", the screen shows:\n" << s.Text();
      n = std::stoi(s.Text().substr(s.Text().find("key ") + 4));  // go on from what came
    }
  }
  s.Keys("q");
  EXPECT_TRUE(s.WaitFor("exit 0")) << s.Text();
}

// A program that never reset the mouse driver leaves the wheel to the terminal: a notch that
// reaches it all the same is no key.
TEST(TmuxWheel, NoKeyInAProgramThatNeverResetTheMouse) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  tmuxtest::Session s("SUITE_TMUX_PROBE=keys " + tmuxtest::Quote(tmuxtest::SelfPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("ready")) << s.Text();
  EXPECT_EQ(s.Format("#{mouse_any_flag}"), "0");
  s.Bytes("\x1b[<65;10;5M");
  s.Bytes("\x1b[<64;10;5M");
  s.Bytes("\x1b[Ma!!");
  s.Keys("a");
  ASSERT_TRUE(s.WaitFor("key 1: 97 30")) << s.Text();
  s.Keys("q");
  EXPECT_TRUE(s.WaitFor("exit 0")) << s.Text();
}

TEST(TmuxStderr, WhatGoesToStderrIsShownOnceTheTerminalIsBack) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  for (const char* end : {"q", "$"}) {
    tmuxtest::Session s("ulimit -c 0; SUITE_TMUX_PROBE=keys " + tmuxtest::Quote(tmuxtest::SelfPath()));
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.WaitFor("ready")) << s.Text();
    s.Keys("'!' a");
    ASSERT_TRUE(s.WaitFor("key 2: 97 30")) << s.Text();
    EXPECT_EQ(s.Text().find("a note on stderr"), std::string::npos) << "on the program's screen";
    s.Keys(tmuxtest::Quote(end));
    ASSERT_TRUE(s.WaitFor("exit ")) << s.Text();
    std::string text = s.Text();
    size_t note = text.find("a note on stderr"), exit = text.find("exit ");
    EXPECT_NE(note, std::string::npos) << text;
    EXPECT_LT(note, exit) << text;
    EXPECT_EQ(s.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TmuxKeys, testing::Values("tmux-256color", "screen", "xterm-256color", "linux"));

}  // namespace
