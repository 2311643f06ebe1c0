// asciicast recordings parsed line by line with nlohmann::json.
#include "support/asciicast_reader.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace cast {

bool ReadRecording(const std::string& text, Recording& out, std::string& error) {
  // Cleared first, so a reused Recording keeps no old events. After a failure it holds what was
  // read before the bad line.
  out = Recording{};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Bad JSON, a missing header key, a wrong type and a wrong event shape all end in the one catch,
  // where number names the line.
  try {
    while (std::getline(in, line)) {
      ++number;
      const nlohmann::json j = nlohmann::json::parse(line);
      if (number == 1) {
        out.version = j.at("version").get<int>();
        out.width = j.at("width").get<int>();
        out.height = j.at("height").get<int>();
        out.term = j.at("env").at("TERM").get<std::string>();
        continue;
      }
      if (!j.is_array() || j.size() != 3) throw std::runtime_error("an event is not [time, type, data]");
      out.events.push_back({j[0].get<double>(), j[1].get<std::string>(), j[2].get<std::string>()});
    }
  } catch (const std::exception& e) {
    error = "line " + std::to_string(number) + ": " + e.what();
    return false;
  }
  // Empty text never enters the loop and so throws nothing; it needs this check.
  if (number == 0) {
    error = "no header";
    return false;
  }
  return true;
}

}  // namespace cast
