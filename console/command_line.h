// The command line as every program reads it: --help, -h, --version, the program's own options,
// "--" that ends the options, and the arguments that remain.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A one-letter option that takes a value, given as "-d I" or "-dI".
struct ValueOption {
  char letter = 0;
  std::string needs;  // what the value is, for "-d needs a dialect: T, P, Q or I"
};

struct CommandLine {
  enum class Answer {
    Run,      // the program runs with the options and arguments below
    Usage,    // --help or -h: the usage text, status 0
    Version,  // --version: the version, status 0
    Refused,  // an unknown option, a value missing or an argument too many: status 2
  };
  Answer answer = Answer::Run;
  std::string fault;  // Refused: what is wrong, in a few words ("unknown option '-x'")
  std::vector<std::pair<char, std::string>> options;  // the value options given, in order
  std::vector<std::string> arguments;                 // the rest, "--" taken out
};

// Reads args from the left: the first of --help, -h, --version or a fault decides. Before "--",
// "-" alone is an argument and anything else that begins with "-" is an option; after it
// everything is an argument. More than max_arguments arguments are refused.
CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::vector<ValueOption>& value_options,
                            size_t max_arguments);
