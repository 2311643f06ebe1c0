// The console-services layer: the state one program run owns, and program end.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "platform/core/bios_key.h"
#include "platform/core/clock.h"
#include "platform/core/memory.h"
#include "platform/core/poll_gate.h"
#include "platform/core/regs.h"

namespace pc {
class Machine;
}  // namespace pc

// Thrown to end the program with a status (ConEnd); the runner catches it.
struct ProgramEnd {
  int status = 0;
};

using ConHandler = std::function<void()>;

struct ConsoleFiles;  // open files and print channels (console/files.h)

// The error trap of one run (console/traps.h).
struct ErrorTrap {
  ConHandler handler;     // runs instead of the error report once registered
  bool handling = false;  // the handler is running
  int error = 0;          // the error it runs for
};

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
  uint16_t armed_key_traps = 0;  // bit n: trap n is enabled and has a handler (kept with key_traps)
  bool in_key_trap = false;
  // Why a key check returns at once, kept with the fields it stands for by ConArmKeyTraps,
  // ConSetInKeyTrap and the statement scope: no trap armed (bit 0), a key handler or a put-off
  // drawing running (bit 1), and 4 for each marked statement running.
  uint32_t trap_hold = 1;
  // The keys without a character pushed when a look through the buffer last found no trapped
  // key (UINT64_MAX: look again).
  uint64_t extended_keys_looked = UINT64_MAX;
  int statement_depth = 0;  // marked statements running (console/traps.h)
  // A drawing the program put off until the screen is next used (console/screen.h).
  struct DeferredDraw {
    void (*draw)(Console&, void*) = nullptr;
    void* data = nullptr;
  } deferred_draw;
  // The machine's poll state: a trap check counts a quiet poll there without a call.
  pc::PollGate* poll_gate = nullptr;
  ErrorTrap error_trap;

  // Machine access.
  pc::Regs regs;
  uint16_t def_seg = pc::seg::kData;
  uint32_t string_next = 0;  // where the next text goes in the string space

  // The program's arguments, as typed after its name, without its options and the "--" that
  // ends them; and the options it takes with a value, in the order given.
  std::vector<std::string> args;
  std::vector<std::pair<char, std::string>> options;

  // The run's standard error, for notices that must not mix with the printed output.
  std::ostream* diagnostics = nullptr;
  // The run's standard output, for bytes a line program writes there as they are.
  std::ostream* output = nullptr;

  // Files and print channels, set up by the files layer on first use.
  std::unique_ptr<ConsoleFiles> files;

  // The window toolkit's program-wide values, set up by the toolkit on first use.
  std::unique_ptr<ConsoleExtension> toolkit;

 private:
  // The substitute PC, reached only through the named operations of console/seam.h.
  friend struct ConsoleSeam;
  pc::Machine& machine_;
};

// The key traps armed (bit n for trap n), and whether a key handler (or a put-off drawing) runs.
inline void ConArmKeyTraps(Console& c, uint16_t armed) {
  c.armed_key_traps = armed;
  c.trap_hold = (c.trap_hold & ~1u) | (armed == 0 ? 1u : 0u);
}
inline void ConSetInKeyTrap(Console& c, bool in) {
  c.in_key_trap = in;
  c.trap_hold = (c.trap_hold & ~2u) | (in ? 2u : 0u);
}

// Writes one line to the run's standard error (never to the screen or stdout).
void ConDiagnostic(Console& c, const std::string& line);

// Writes bytes to the run's standard output as they are (no code page), in order with what a
// line program prints; nothing when the run has none.
void ConWriteOutput(Console& c, std::string_view bytes);

// Ends the program with the given exit status.
[[noreturn]] void ConEnd(Console& c, int status = 0);
