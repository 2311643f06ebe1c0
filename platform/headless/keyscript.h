// The headless mode's key script: typed characters, {Name} keys, waits and mouse events.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bios_key.h"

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

// A key script read as it arrives: bytes are added as they come, and each event is taken as soon
// as the bytes that make it are there, so a script of any length is never held whole.
class KeyScriptReader {
 public:
  static constexpr size_t kMaxName = 64;  // a {Name} longer than this is unknown

  void Add(std::string_view bytes);
  // No more bytes will come.
  void End() { end_ = true; }
  bool ended() const { return end_; }
  // The next event; nullopt while its bytes have not all come, and at the end of the script.
  // A name the suite does not know throws KeyScriptError.
  std::optional<ScriptEvent> Next();

 private:
  [[noreturn]] void Unclosed() const;

  std::string buf_;
  size_t at_ = 0;      // the next byte of buf_ to parse
  size_t offset_ = 0;  // bytes dropped from the front of buf_, for the positions in messages
  bool end_ = false;
};

std::vector<ScriptEvent> ParseKeyScript(std::string_view script);
bool IsMouseEvent(const ScriptEvent& e);
bool UsesMouse(const std::vector<ScriptEvent>& events);

}  // namespace pc
