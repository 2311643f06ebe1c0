// Reads an asciicast recording with a JSON parser: the header and the output events.
#pragma once
#include <string>
#include <vector>

namespace cast {

struct Event {
  double time = 0;
  std::string type;
  std::string data;
};

struct Recording {
  int version = 0, width = 0, height = 0;
  std::string term;  // env.TERM of the header
  std::vector<Event> events;
};

// Parses the JSON lines; false (with the line and what is wrong in error) when one is not
// valid JSON (its strings valid UTF-8) or not of the format.
bool ReadRecording(const std::string& text, Recording& out, std::string& error);

}  // namespace cast
