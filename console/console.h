// The console-services layer: the state one program run owns, run-time errors, program end.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bios_key.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/regs.h"

namespace pc {
class Machine;
}  // namespace pc

// Run-time error numbers the programs meet.
namespace err {
constexpr int kIllegalFunctionCall = 5;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kNoResume = 19;
constexpr int kResumeWithoutError = 20;
constexpr int kDeviceTimeout = 24;
constexpr int kOutOfPaper = 27;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kDeviceIoError = 57;
constexpr int kInputPastEnd = 62;
constexpr int kPathNotFound = 76;
}  // namespace err

// A numbered run-time error of the console layer.
class ConError : public std::runtime_error {
 public:
  explicit ConError(int number);
  int number() const { return number_; }

 private:
  int number_;
};

[[noreturn]] void ConRaise(int number);
// The message of a run-time error, as the unhandled-error report shows it.
std::string ConErrorText(int number);

// Thrown to end the program with a status (ConEnd); the runner catches it.
struct ProgramEnd {
  int status = 0;
};

using ConHandler = std::function<void()>;

struct ConsoleFiles;  // open files and print channels (console/files.h)

// Per-run state of a layer above the console (the window toolkit's values), owned by the run's
// console so that it lives and ends with the run; the layer derives its own struct from this.
struct ConsoleExtension {
  virtual ~ConsoleExtension() = default;
};

// One program run's console state. Every Con... operation takes it first.
struct Console {
  explicit Console(pc::Machine& machine);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Cursor: 1-based; col 0 marks a pending line feed after column 80 of row 24.
  int row = 1;
  int col = 1;
  bool cursor_visible = true;
  int cursor_start = 6, cursor_stop = 7;
  long scrolls = 0;  // printing scrolls so far; the line editor uses it to find its echo

  // Colour: the current attribute and the values it was built from.
  int fg = 7, bg = 0, border = 0;
  uint8_t attr = 0x07;

  // Function-key traps: index 1-12 for F1-F12.
  struct KeyTrap {
    ConHandler handler;
    bool enabled = false;
  };
  std::array<KeyTrap, 13> key_traps;
  bool in_key_trap = false;
  int statement_depth = 0;  // marked statements running (console/traps.h)

  // Machine access.
  pc::Regs regs;
  uint16_t def_seg = pc::seg::kData;

  // The program's arguments, as typed after its name.
  std::vector<std::string> args;

  // The run's standard error, for notices that must not mix with the printed output.
  std::ostream* diagnostics = nullptr;

  // Files and print channels, set up by the files layer on first use.
  std::unique_ptr<ConsoleFiles> files;

  // The window toolkit's program-wide values, set up by the toolkit on first use.
  std::unique_ptr<ConsoleExtension> toolkit;

 private:
  // The substitute PC, reached only through the named operations of console/seam.h.
  friend struct ConsoleSeam;
  pc::Machine& machine_;
};

// Writes one line to the run's standard error (never to the screen or stdout).
void ConDiagnostic(Console& c, const std::string& line);

// Ends the program with the given exit status.
[[noreturn]] void ConEnd(Console& c, int status = 0);

// Looks in the key buffer for trapped function keys and runs their handlers; every console
// operation calls it first. Other keys stay in the buffer. Inside a marked statement the
// handlers wait for the statement's end, so a handler always runs between two statements; a
// key test or read inside a statement (key_read) runs them at once, so a trapped key never
// reaches the program.
void ConCheckTraps(Console& c, bool key_read = false);
