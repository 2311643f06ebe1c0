// Console state and program end.
#include "console/console.h"

#include "console/files.h"
#include "console/seam.h"

// Starts a console from the machine's real cursor instead of the defaults, and gives a run its
// exit by exception and its two optional host streams.
Console::Console(pc::Machine& machine) : machine_(machine) {
  poll_gate = &seam::Gate(*this);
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

void ConWriteOutput(Console& c, std::string_view bytes) {
  if (c.output) c.output->write(bytes.data(), std::streamsize(bytes.size()));
}
