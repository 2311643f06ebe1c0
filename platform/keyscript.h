// The headless mode's key script: typed characters, {Name} keys, waits and mouse events.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pc {

struct ScriptEvent {
  enum class Kind { Key, Wait, Buttons, Move };
  Kind kind = Kind::Key;
  BiosKey key;        // Key
  int ms = 0;         // Wait: virtual milliseconds before the next event
  int buttons = 0;    // Buttons: pressed, then released once the program has seen them
  int rows = 0, cols = 0;  // Move: pointer movement in cells
  bool operator==(const ScriptEvent&) const = default;
};

// A script that names a key the suite does not know; the program ends at start with status 2.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<ScriptEvent> ParseKeyScript(std::string_view script);
bool UsesMouse(const std::vector<ScriptEvent>& events);

}  // namespace pc
