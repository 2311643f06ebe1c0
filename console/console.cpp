// Console state, run-time errors and the function-key trap.
#include "console/console.h"

#include "console/files.h"
#include "console/seam.h"

namespace {

const char* ErrorMessage(int n) {
  switch (n) {
    case 2: return "Syntax error";
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 19: return "No RESUME";
    case 20: return "RESUME without error";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

}  // namespace

std::string ConErrorText(int number) { return ErrorMessage(number); }

ConError::ConError(int number)
    : std::runtime_error("Error " + std::to_string(number) + ": " + ErrorMessage(number)),
      number_(number) {}

void ConRaise(int number) { throw ConError(number); }

Console::Console(pc::Machine& machine) : machine_(machine) {
  pc::Regs r;  // INT 10h function 03h: the cursor's position and shape
  r.ax = 0x0300;
  seam::Interrupt(*this, 0x10, r);
  row = r.dh() + 1;
  col = r.dl() + 1;
  cursor_start = r.ch() & 0x1F;
  cursor_stop = r.cl() & 0x1F;
  cursor_visible = (r.ch() & 0x20) == 0;
}

Console::~Console() = default;

void ConEnd(Console&, int status) { throw ProgramEnd{status}; }

void ConDiagnostic(Console& c, const std::string& line) {
  if (c.diagnostics) *c.diagnostics << line << "\n" << std::flush;
}

void ConCheckTraps(Console& c, bool key_read) {
  if (c.in_key_trap || (c.statement_depth > 0 && !key_read)) return;
  bool any = false;
  for (const auto& t : c.key_traps) any = any || (t.enabled && t.handler);
  if (!any) return;
  seam::Poll(c);
  // Every trapped key in the buffer runs its handler; none of them reaches a key read.
  auto& buf = seam::KeyBuffer(c);
  for (;;) {
    auto it = buf.begin();
    int f = 0;
    for (; it != buf.end(); ++it) {
      if (it->ascii != 0) continue;
      if (it->scan >= pc::scan::kF1 && it->scan <= pc::scan::kF10) f = it->scan - pc::scan::kF1 + 1;
      else if (it->scan == pc::scan::kF11) f = 11;
      else if (it->scan == pc::scan::kF12) f = 12;
      else f = 0;
      if (f != 0 && c.key_traps[f].enabled && c.key_traps[f].handler) break;
    }
    if (it == buf.end()) return;
    buf.erase(it);
    ConHandler h = c.key_traps[f].handler;  // the handler may change the traps
    c.in_key_trap = true;
    try {
      h();
    } catch (...) {
      c.in_key_trap = false;
      throw;
    }
    c.in_key_trap = false;
  }
}
