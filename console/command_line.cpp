// The command line as every program reads it.
#include "console/command_line.h"

namespace {

// Sorts the arguments from left to right into value options and plain arguments; help, version or
// a fault ends the scan early with a fresh result that carries none of what was gathered.
CommandLine Refuse(std::string fault) {
  CommandLine line;
  line.answer = CommandLine::Answer::Refused;
  line.fault = std::move(fault);
  return line;
}

const ValueOption* FindValueOption(const std::vector<ValueOption>& options, char letter) {
  for (const ValueOption& o : options)
    if (o.letter == letter) return &o;
  return nullptr;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::vector<ValueOption>& value_options,
                            size_t max_arguments) {
  CommandLine line;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || a.size() < 2 || a[0] != '-') {
      line.arguments.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "--help" || a == "-h") {
      line = {};
      line.answer = CommandLine::Answer::Usage;
      return line;
    } else if (a == "--version") {
      line = {};
      line.answer = CommandLine::Answer::Version;
      // Earlier options and arguments are dropped.
      return line;
    } else if (const ValueOption* o = a[1] != '-' ? FindValueOption(value_options, a[1]) : nullptr) {
      // The a[1] test keeps a long option such as "--x" from being looked up by letter.
      if (a.size() == 2 && i + 1 == args.size()) return Refuse(std::string{'-', o->letter} + " needs " + o->needs);
      // "-dI" yields "I"; a bare "-d" takes the next argument whatever it is, even "--help", and
      // ++i keeps the loop from reading it again.
      line.options.emplace_back(o->letter, a.size() > 2 ? a.substr(2) : args[++i]);
    } else {
      return Refuse("unknown option '" + a + "'");
    }
  }
  // Counted only after the scan, so a later --help or unknown option wins; with a maximum of 1, "a
  // b c" names "b".
  if (line.arguments.size() > max_arguments) return Refuse("unexpected argument '" + line.arguments[max_arguments] + "'");
  return line;
}
