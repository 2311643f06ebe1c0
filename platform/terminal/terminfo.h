// What the terminal's terminfo entry says: drawing capabilities, mode strings, key sequences.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/bios_key.h"
#include "platform/core/settings.h"
#include "platform/terminal/cell_encoder.h"

namespace pc::term {

struct TerminalInfo {
  TermCaps caps;
  std::string enter;        // alternate screen, keypad and character set on, auto-wrap off
  std::string leave;        // every mode this program may have switched on, off again
  bool alternate_screen = false;
  bool reports_mouse = false;   // terminfo knows its mouse reports
  std::string beep = "\a";
  std::vector<std::pair<std::string, BiosKey>> keys;  // key sequences terminfo lists
};

// The xterm mouse modes: press and release, motion while a button is held, SGR reports;
// motion without a button (1003) only while the program's mouse driver is in use.
inline constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr const char* kMouseMotionOn = "\x1b[?1003h";
inline constexpr const char* kMouseOff =
    "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l\x1b[?1015l\x1b[?1005l";

// Reads the entry of $TERM for the terminal on fd; nullopt when there is none that can
// place the cursor.
std::optional<TerminalInfo> ReadTerminalInfo(int fd, const Settings& settings, bool utf8);

}  // namespace pc::term
