// The terminal's state that its signal handlers share with raw mode (platform/terminal only).
#pragma once
#include <signal.h>
#include <termios.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/terminal/tty.h"

namespace pc::term {

// Everything a signal handler touches: plain data, written only outside the handlers
// (the exit text is double-buffered so a handler always sees a complete one).
struct Tty::Shared {
  int in = -1, out = -1;
  int stderr_saved = -1, stderr_held = -1;  // stderr on this terminal, kept aside while taken
  std::string enter, leave;
  termios saved{}, raw{};
  std::string exit_text[2];
  std::atomic<int> exit_index{0};
  std::string undo[2];
  std::atomic<int> undo_index{0};
  std::string mouse_off;                 // what switches the mouse reports off again
  volatile sig_atomic_t mouse_on = 0;    // the terminal sends mouse reports
  volatile sig_atomic_t taken = 0;
  volatile sig_atomic_t stopped = 0;   // given back for a stop, not yet taken again
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
};

// Signals belong to the process, so the terminal they give back is one for the process too.
std::atomic<Tty::Shared*>& ActiveTty();

// write() until done; gives up quietly when the terminal is gone. Safe in a signal handler.
void WriteAll(int fd, const char* p, size_t n);
// The mouse reports off, the reports already on their way read, and everything the terminal
// sent and the program has not read dropped. Safe in a signal handler.
void DropInput(Tty::Shared* s);
// The undo string and the leave string. Safe in a signal handler.
void WriteUndoAndLeave(Tty::Shared* s);
// Gives the terminal back (the exit text after the modes when asked). Safe in a signal handler.
void Restore(Tty::Shared* s, bool with_exit_text);
// Raw mode and the enter string.
bool EnterRaw(Tty::Shared* s);

// The terminal's own signal handlers (stop, continue, resize) and the give back before the
// process ends at once, while the terminal is taken.
void InstallTerminalSignals();
void RemoveTerminalSignals();

}  // namespace pc::term
