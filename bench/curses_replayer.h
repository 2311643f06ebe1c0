// A replayer that draws frames of the PC screen with ncursesw on a pseudo-terminal and
// counts the bytes curses writes for them: the library a user would pick, side by side.
#pragma once
#include <memory>
#include <span>
#include <string>

#include "platform/core/scroll.h"
#include "platform/terminal/cell_encoder.h"

class CursesReplayer {
 public:
  // A curses screen of 80 x 25 for the terminal type term; ok() false when curses refuses it.
  explicit CursesReplayer(const std::string& term);
  ~CursesReplayer();
  CursesReplayer(const CursesReplayer&) = delete;
  CursesReplayer& operator=(const CursesReplayer&) = delete;
  bool ok() const { return screen_ != nullptr; }

  // What curses wrote while starting, before any frame.
  const std::string& start_bytes() const { return start_; }
  // Draws the frame (whole-row scrolls handed to curses as scrolls of its screen) and returns
  // the bytes curses wrote for it.
  std::string Draw(const pc::term::Frame& f, std::span<const pc::ScrollEvent> scrolls);

 private:
  std::string Collect();

  int master_ = -1, slave_ = -1;
  void* out_ = nullptr;  // FILE*
  void* in_ = nullptr;
  void* screen_ = nullptr;  // SCREEN*
  int colors_ = 8;
  int cursor_ = -1;
  std::string start_;
};
