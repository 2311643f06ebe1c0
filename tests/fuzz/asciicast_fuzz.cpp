// Recordings of any terminal output cut into any pieces at any times: every line is JSON with
// valid UTF-8, the times never go backwards, and the events' text is the output (each byte that
// begins no character as U+FFFD), nothing lost or doubled.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "platform/terminal/asciicast.h"

namespace {

const std::string& File() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("asciicast_fuzz." + std::to_string(getpid()) + ".cast")).string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each piece: a length byte, a time byte (a step forward or back), then the bytes.
  pc::Asciicast cast;
  FUZZ_CHECK(cast.Open(File(), "xterm-256color"), cast.reason());
  std::string all;
  double t = 0;
  for (size_t at = 0; at + 2 <= size;) {
    const size_t len = std::min<size_t>(data[at], size - at - 2);
    t += (int(data[at + 1]) - 100) / 50.0;
    const std::string piece(reinterpret_cast<const char*>(data + at + 2), len);
    cast.Output(t, piece);
    all += piece;
    at += 2 + len;
  }
  FUZZ_CHECK(cast.Close(), cast.reason());

  std::ifstream in(File(), std::ios::binary);
  std::string line, text;
  double last = 0;
  bool header = true;
  while (std::getline(in, line)) {
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(line);
    } catch (const std::exception& e) {
      FUZZ_CHECK(false, std::string(e.what()) + ": " + line);
    }
    if (header) {
      FUZZ_CHECK(j.at("version") == 2 && j.at("width") == 80 && j.at("height") == 25, line);
      header = false;
      continue;
    }
    const double when = j.at(0).get<double>();
    FUZZ_CHECK(when >= last, line);
    last = when;
    FUZZ_CHECK(j.at(1) == "o", line);
    const std::string piece = j.at(2).get<std::string>();
    FUZZ_CHECK(!piece.empty(), line);
    text += piece;
  }
  FUZZ_CHECK(!header, "no header");
  // The same bytes written as one JSON string: what the events hold together.
  std::string whole;
  pc::AppendJsonString(whole, all);
  FUZZ_CHECK(nlohmann::json::parse(whole).get<std::string>() == text, "the events are not the output");
  return 0;
}
