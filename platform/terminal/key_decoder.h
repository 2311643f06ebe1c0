// Key decoder: bytes from the terminal, with their arrival times, to BIOS keys and mouse reports.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/bios_key.h"

namespace pc::term {

// A mouse report of the terminal, in 0-based text cells.
struct MouseReport {
  enum class Kind { Press, Release, Motion, Wheel };
  Kind kind = Kind::Press;
  int button = 0;  // 0 left, 1 middle, 2 right; -1 on an old-form release (any button)
  int row = 0, col = 0;
  bool operator==(const MouseReport&) const = default;
};

struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  BiosKey key;
  MouseReport mouse;
  bool operator==(const InputEvent&) const = default;
};

// Turns what the terminal sends into keys as the BIOS gives them. Knows the forms of xterm,
// tmux, screen and the Linux console; sequences taken from terminfo can be added. A lone Esc
// becomes a key once esc_delay_ms passed without more bytes; Esc and a key is Alt with the key.
// Unknown sequences and terminal replies are dropped.
class KeyDecoder {
 public:
  explicit KeyDecoder(double esc_delay_ms = 25, bool utf8 = true)
      : esc_delay_ms_(esc_delay_ms), utf8_(utf8) {}

  // A sequence this terminal sends for a key (from terminfo); tried before the built-in forms.
  void AddSequence(std::string sequence, BiosKey key);

  // Bytes that arrived at now_ms (any monotonic clock in milliseconds).
  void Feed(std::string_view bytes, double now_ms, std::vector<InputEvent>& out);
  // Nothing more arrived until now_ms: bytes that waited esc_delay_ms are decided.
  void Idle(double now_ms, std::vector<InputEvent>& out);
  // Milliseconds until waiting bytes will be decided; -1 when nothing waits.
  double MsUntilDecided(double now_ms) const;

 private:
  // The rest of an overlong sequence or terminal string, dropped as it arrives.
  enum class Skip { None, CsiParams, CsiIntermediates, Ss3Params, String };
  void Drain(bool final, std::vector<InputEvent>& out);
  size_t TooLong(std::string_view s, size_t i, bool final, Skip rest);
  size_t SkipRest(std::string_view s, bool final);
  size_t ParseOne(std::string_view s, bool final, std::vector<InputEvent>& out);
  size_t ParsePlain(std::string_view s, bool final, std::vector<InputEvent>& out) const;
  size_t ParseEscape(std::string_view s, bool final, std::vector<InputEvent>& out);
  size_t ParseCsi(std::string_view s, bool final, std::vector<InputEvent>& out);
  size_t ParseSs3(std::string_view s, bool final, std::vector<InputEvent>& out);

  double esc_delay_ms_;
  bool utf8_;
  std::vector<std::pair<std::string, BiosKey>> sequences_;
  std::string pending_;
  double since_ms_ = 0;  // when the first of the waiting bytes arrived
  Skip skip_ = Skip::None;
  bool cr_ended_ = false;  // the last key decoded was a CR without its LF
  double cr_ms_ = 0;       // when that CR arrived
};

// Code page 437 code of a Unicode character typed at the keyboard; 0 when it has none.
uint8_t Cp437ForTyped(char32_t c);

}  // namespace pc::term
