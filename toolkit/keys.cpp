// GetKey: one key, or one mouse action read as motion away from the centre cell.
#include "toolkit/keys.h"

#include "console/keys.h"
#include "console/timing.h"
#include "toolkit/bios.h"
#include "toolkit/state.h"

namespace {

// The cell the pointer is put on at every call, 0-based as the mouse driver counts.
constexpr int kCentreRow = 10, kCentreCol = 40;

}  // namespace

void GetKey(Console& c, std::string& typed, std::string& extended) {
  ToolkitState& t = Toolkit(c);
  typed.assign(1, '\0');
  extended.assign(1, '\0');
  if (t.MousePresent) MouseMoveTo(c, kCentreRow, kCentreCol);

  bool event = false;
  do {
    if (!t.MousePresent) continue;
    int buttons = 0, row = 0, col = 0;
    MouseStatus(c, buttons, row, col);
    // A button is one key when it is first seen held: held down a while, or dragged, it is not
    // read again until it has been let go.
    const int pressed = buttons & ~t.MouseButtonsHeld;
    t.MouseButtonsHeld = buttons;
    if (buttons == 1 && pressed) {
      typed[0] = kKeyEnter;
      event = true;
    } else if (buttons == 2 && pressed) {
      typed[0] = kKeyEsc;
      event = true;
    }
    if (row - kCentreRow > 1) {
      extended[0] = kExtDown;
      event = true;
    } else if (kCentreRow - row > 1) {
      extended[0] = kExtUp;
      event = true;
    } else if (col - kCentreCol > t.MouseThreshold) {
      extended[0] = kExtRight;
      event = true;
    } else if (kCentreCol - col > t.MouseThreshold) {
      extended[0] = kExtLeft;
      event = true;
    }
  } while (!event && !ConKeyWaiting(c));

  if (!event) {
    // A mouse action leaves a waiting key in the buffer for the next call.
    const std::string key = ConInkey(c);
    if (key.size() == 1) typed = key;
    else if (key.size() == 2) extended.assign(1, key[1]);
    return;
  }
  if (typed[0] == kKeyEnter || typed[0] == kKeyEsc) {
    // The button is let go before the next call reads the mouse again.
    ConDelay(c, 0.3);
    int buttons = 0, row = 0, col = 0;
    MouseStatus(c, buttons, row, col);
    t.MouseButtonsHeld = buttons;
  }
}
