// INT 16h keyboard services over the BIOS key buffer.
#include "platform/machine.h"

namespace pc {

// Only an empty buffer flushes the files and asks the presenter for input; a key already queued is
// reported at once.
bool Machine::KeyWaiting() {
  CheckStop();
  if (keys_.empty()) {
    BeforeWait();
    Serve(Moment::KeyTest);
  }
  return !keys_.empty();
}

BiosKey Machine::ReadKey() {
  CheckStop();
  if (keys_.empty()) Serve(Moment::KeyTest);
  // A served wait may bring no key, a mouse event for instance, so the buffer is tested again each
  // time.
  while (keys_.empty()) {
    CheckStop();
    BeforeWait();
    Serve(Moment::KeyWait);
  }
  BiosKey k = keys_.front();
  keys_.pop_front();
  if (gate_.while_keys) gate_.quiet = 0;
  return k;
}

void Machine::Int16(Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10: r.ax = ReadKey().word(); break;
    case 0x01:
    case 0x11:
      if (KeyWaiting()) {
        // The key is only looked at here and stays queued for function 00h.
        r.ax = keys_.front().word();
        r.set_zero(false);
      } else {
        r.set_zero(true);
      }
      break;
    case 0x02:
    case 0x12: r.set_al(KeyboardFlags()); break;
    default: break;
  }
}

}  // namespace pc
