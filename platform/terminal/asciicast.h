// A recording of a run in the asciicast format (version 2), the JSON lines that terminal
// players read: a header with the screen's size and the terminal type, then one line
// [seconds, "o", text] for each piece of output the terminal was sent.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/output_file.h"

namespace pc {

class Asciicast {
 public:
  // Opens the file and puts the header in it: width 80, height 25, the terminal type. False
  // when the file cannot be opened (reason() says why).
  bool Open(const std::string& path, std::string_view term);
  // Output at a time in seconds from the start. A time before the last one counts as the last
  // one, so the times never go backwards.
  void Output(double seconds, std::string_view bytes);
  // Writes what is held and closes the file; false when anything could not be written.
  bool Close();

  const std::string& path() const { return file_.path(); }
  const std::string& reason() const { return file_.reason(); }

  // What is held before it is written to the file.
  static constexpr size_t kHeldBytes = 64 * 1024;

 private:
  void Event(double seconds, std::string_view text);

  OutputFile file_;
  std::string held_;     // lines not yet written
  std::string partial_;  // the start of a UTF-8 character the last output ended inside
  double partial_seconds_ = 0;
  double last_ = 0;
};

// Appends text as a JSON string: quotes, backslashes and control codes escaped, UTF-8 kept,
// and each byte that begins no valid character as U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace pc
