// The terminal device: raw mode, the modes switched on and off, reads and writes, the size,
// and the signals that must give the terminal back (an end at once, stop and continue, resize:
// platform/terminal/signals.cpp).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pc::term {

class Tty {
 public:
  // enter switches the terminal's modes on, leave switches every one of them off again.
  Tty(int in_fd, int out_fd, std::string enter, std::string leave);
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Raw mode (signal keys still work), the enter string, the signal handlers.
  bool Take();
  // The leave string, then after (on the normal screen), the saved mode, the old handlers.
  void GiveBack(std::string_view after);
  bool taken() const;

  void Write(std::string_view bytes);
  // Switches the terminal's mouse reports on (the bytes of on). Whenever the terminal is given
  // back, off switches them off first; then the reports already on their way are read and
  // dropped with the rest of what was typed at the program, so none reaches the shell.
  void MouseOn(std::string_view on, std::string off);
  // Whether input waits to be read.
  bool InputReady() const;
  // Waits up to timeout_ms (-1: no limit) for input and reads what came. Returns the number
  // of bytes, 0 when none came or a signal interrupted the wait, -1 when the input is gone.
  int Read(char* buf, int size, int timeout_ms);
  bool Size(int& rows, int& cols) const;
  // Is given every piece of output the terminal is sent, but for what the signal handlers
  // write (a recording of the run).
  void SetTap(std::function<void(std::string_view)> tap) { tap_ = std::move(tap); }

  // What an end at once (a crash, a second ending signal) writes on the normal screen after
  // the modes are off.
  void SetExitText(std::string text);
  // What undoes the drawing's own lasting state (a scroll region), written before the leave
  // string on every give back: the end, a fatal signal, a stop.
  void SetUndo(std::string text);
  // Whether the terminal was resized since the last call.
  bool TakeResized();
  // Whether the program was stopped and continued since the last call; the terminal is
  // taken again then, and the caller draws everything anew.
  bool TakeContinued();

  struct Shared;

 private:
  void Tap(std::string_view bytes) const {
    if (tap_ && !bytes.empty()) tap_(bytes);
  }

  std::unique_ptr<Shared> s_;
  std::function<void(std::string_view)> tap_;
};

}  // namespace pc::term
