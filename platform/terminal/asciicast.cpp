// asciicast recordings: the header, the event lines, JSON strings, output gathered into writes.
#include "platform/terminal/asciicast.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/codepage.h"
#include "platform/core/memory.h"

namespace pc {
namespace {

// How far from the end a character may begin whose bytes are not all there yet.
size_t IncompleteTail(std::string_view text) {
  // Three bytes back is enough: a character has at most four, so an unfinished one has at most
  // three.
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const uint8_t b = uint8_t(text[text.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    // The lead byte tells the full length. After E2 82 the lead is found at back 2 with length 3,
    // so 2 bytes are held; with AC added, back and length are both 3 and nothing is.
    const size_t len = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return len > back ? back : 0;
  }
  return 0;
}

}  // namespace

// Bytes that do not decode are replaced one at a time, so the text after them is still read; a
// decoded surrogate or too large value is replaced as a whole.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    char32_t c = 0;
    size_t length = 1;
    const Utf8 got = DecodeUtf8(text, c, length);
    if (got != Utf8::kDone || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      AppendUtf8(out, U'\uFFFD');
      text.remove_prefix(got == Utf8::kDone ? length : 1);
      continue;
    }
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\b': out += "\\b"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
          out += buf;
        } else {
          AppendUtf8(out, c);
        }
    }
    text.remove_prefix(length);
  }
  out += '"';
}

// Clears what an earlier recording left, then only gathers the header in held_; it reaches the
// file with the first write of events.
bool Asciicast::Open(const std::string& path, std::string_view term) {
  held_.clear();
  partial_.clear();
  last_ = partial_seconds_ = 0;
  if (!file_.Open(path)) return false;
  held_ = "{\"version\": 2, \"width\": " + std::to_string(kCols) + ", \"height\": " + std::to_string(kRows) +
          ", \"env\": {\"TERM\": ";
  AppendJsonString(held_, term);
  held_ += "}}\n";
  return true;
}

void Asciicast::Output(double seconds, std::string_view bytes) {
  if (!file_.is_open() || bytes.empty()) return;
  // A character split between two calls is joined here and gets the time of the call that
  // completes it.
  std::string text = partial_;
  text += bytes;
  const size_t tail = IncompleteTail(text);
  partial_ = text.substr(text.size() - tail);
  partial_seconds_ = seconds;
  text.resize(text.size() - tail);
  if (!text.empty()) Event(seconds, text);
}

void Asciicast::Event(double seconds, std::string_view text) {
  // Event times never run backwards. NaN needs its own test, since it compares false with
  // everything and would then stay in last_.
  if (std::isnan(seconds) || seconds < last_) seconds = last_;
  last_ = seconds;
  // Microseconds, with a point whatever the locale.
  char time[40];
  held_ += '[';
  // A time of 1.5 is written as 1.500000.
  held_.append(time, size_t(std::to_chars(time, time + sizeof time, seconds, std::chars_format::fixed, 6).ptr - time));
  held_ += ", \"o\", ";
  AppendJsonString(held_, text);
  held_ += "]\n";
  if (held_.size() >= kHeldBytes) {
    file_.Write(held_);
    held_.clear();
  }
}

bool Asciicast::Close() {
  if (!file_.is_open()) return file_.reason().empty();
  // The output ended inside a character: its bytes still go out as a last event, which must be
  // added before held_ is written.
  if (!partial_.empty()) Event(partial_seconds_, std::exchange(partial_, {}));
  file_.Write(held_);
  held_.clear();
  return file_.Close();
}

}  // namespace pc
