// The reading of a command line: any words with any value options and any count of arguments
// are answered, or read into options and arguments that the line holds in its order, within the
// count; "--" before the arguments read back gives the same arguments.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "fuzz_check.h"

namespace {

// Words that random bytes would seldom spell, among them letters run together such as "-dI" and
// "-hd".
constexpr std::array<const char*, 12> kTokens = {"--", "-h", "-", "--help", "--version", "-d",
                                                 "-dI", "-x", "A", "-hd", "--d", "-e"};

// The brackets keep empty words and words with spaces apart: an empty word and "a b" show as "[][a
// b]".
std::string Shown(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += "[" + a + "]";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // At most 3 against up to 8 words below, so lines with too many arguments come up too.
  const size_t max = in.ConsumeIntegralInRange<size_t>(0, 3);
  std::vector<ValueOption> value_options;
  for (char letter : in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 2)))
    value_options.push_back({letter, "a value"});
  std::vector<std::string> args;
  while (in.remaining_bytes() > 0 && args.size() < 8) {
    // The range is 0 to 24 inclusive: 0 to 11 take a word from the table, 12 to 24 a random text
    // of up to 16 bytes.
    const size_t pick = in.ConsumeIntegralInRange<size_t>(0, kTokens.size() * 2);
    args.push_back(pick < kTokens.size() ? std::string(kTokens[pick]) : in.ConsumeRandomLengthString(16));
  }
  const CommandLine line = ReadCommandLine(args, value_options, max);
  const std::string shown = Shown(args);
  switch (line.answer) {
    case CommandLine::Answer::Usage:
    case CommandLine::Answer::Version: {
      bool asked = false;
      for (const std::string& a : args) asked = asked || a == "--help" || a == "-h" || a == "--version";
      FUZZ_CHECK(asked, shown);
      FUZZ_CHECK(line.arguments.empty() && line.options.empty() && line.fault.empty(), shown);
      break;
    }
    case CommandLine::Answer::Refused:
      // rfind from position 0 can match only at the start, so the first two are prefix tests; the
      // third message is looked for anywhere.
      FUZZ_CHECK(line.fault.rfind("unknown option '", 0) == 0 || line.fault.rfind("unexpected argument '", 0) == 0 ||
                     line.fault.find(" needs a value") != std::string::npos,
                 shown + " " + line.fault);
      break;
    case CommandLine::Answer::Run: {
      FUZZ_CHECK(line.fault.empty(), shown);
      FUZZ_CHECK(line.arguments.size() <= max, shown);
      // The sum may be smaller than the number of words, since a "--" that ends the options is in
      // neither list.
      FUZZ_CHECK(line.arguments.size() + line.options.size() <= args.size(), shown);
      for (const auto& [letter, value] : line.options) {
        bool declared = false;
        for (const ValueOption& o : value_options) declared = declared || o.letter == letter;
        FUZZ_CHECK(declared, shown);
      }
      // The arguments stand in the line in their order.
      size_t at = 0;
      // The index only moves forward, so each argument needs a word of its own: two "A" arguments
      // match words 0 and 2 of [A][-x][A], and a third would run off the end.
      for (const std::string& a : line.arguments) {
        while (at < args.size() && args[at] != a) ++at;
        FUZZ_CHECK(at < args.size(), shown);
        ++at;
      }
      std::vector<std::string> quoted = {"--"};
      quoted.insert(quoted.end(), line.arguments.begin(), line.arguments.end());
      // The same max is used, so arguments that fitted once must fit again, even those that look
      // like options.
      const CommandLine again = ReadCommandLine(quoted, value_options, max);
      FUZZ_CHECK(again.answer == CommandLine::Answer::Run && again.arguments == line.arguments, shown);
      break;
    }
  }
  return 0;
}
