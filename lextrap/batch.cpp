// The batch checker: lextrap -d T|P|Q|I FILE... scans each file without the dialogue and writes
// what RESERVED.FND would hold for it to stdout, with LF line ends.
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/files.h"
#include "lextrap/lextrap.h"

namespace {

// The exit statuses of a batch run.
constexpr int kNothingFound = 0, kFound = 1, kBadFileOrOption = 2;

// The command line: the dialect's list and the files, or what is wrong with it.
struct BatchLine {
  int dialect = -1;
  std::vector<std::string> files;
  std::string fault;  // empty when the line is good
};

// The options and files left after the shared reading of the command line (which has refused
// unknown options and a -d without its value).
BatchLine ParseBatchLine(const std::vector<std::pair<char, std::string>>& options,
                         const std::vector<std::string>& files) {
  BatchLine line;
  for (const auto& [letter, value] : options) {
    if (letter != 'd') continue;
    line.dialect = DialectOfAnswer(value);
    if (line.dialect < 0) {
      line.fault = "-d takes the dialect T, P, Q or I, not '" + value + "'";
      return line;
    }
  }
  line.files = files;
  if (line.dialect < 0) line.fault = "-d DIALECT is needed to check files";
  else if (line.files.empty()) line.fault = "no FILE to check";
  return line;
}

// The report's bytes go to stdout as they are.
struct StdoutSink : ChannelSink {
  explicit StdoutSink(Console& console) : c(console) {}
  void Put(std::string_view bytes) override { ConWriteOutput(c, bytes); }
  Console& c;
};

// A file that could not be checked to its end: its line on stderr, its memory given back, and
// the batch goes on with the next file.
void FileFailed(Console& c, LextrapState& s, const std::string& name, int error) {
  s.SourceLine = {};
  s.WorkLine = {};
  s.scan = LineScan{};
  s.finds = {};
  try {
    ConClose(c);
  } catch (const ConError&) {
  }
  ConDiagnostic(c, "lextrap: " + name + ": Error " + std::to_string(error) + ": " + ConErrorText(error));
}

}  // namespace

void LextrapBatchMain(Console& c) {
  const BatchLine line = ParseBatchLine(c.options, c.args);
  if (!line.fault.empty()) {
    ConDiagnostic(c, "lextrap: " + line.fault + "; 'lextrap --help' lists the options");
    ConEnd(c, kBadFileOrOption);
  }
  StdoutSink sink(c);
  DeviceChannel report(sink, 0, "\n");
  LextrapState s;
  s.OutputMode = kToStdout;
  s.stdout_report = &report;
  LoadReservedWords(s.words, line.dialect);
  long found = 0;
  bool unreadable = false;
  for (const std::string& name : line.files) {
    s.SourceName = name;
    s.MatchCount = 0;
    try {
      // Opened first: a file that cannot be read has no report, only its line on stderr.
      ConOpen(c, name, "I", kSourceFile);
      StartReport(c, s);
      ScanOpenSource(c, s);
      ConClose(c);
    } catch (const ConError& e) {
      FileFailed(c, s, name, e.number());
      unreadable = true;
    } catch (const std::bad_alloc&) {  // a line longer than memory holds: this file's error
      FileFailed(c, s, name, err::kOutOfMemory);
      unreadable = true;
    } catch (const std::length_error&) {
      FileFailed(c, s, name, err::kOutOfMemory);
      unreadable = true;
    }
    found += s.MatchCount;
  }
  ConEnd(c, unreadable ? kBadFileOrOption : found > 0 ? kFound : kNothingFound);
}

Program LextrapBatchProgram() {
  Program p{"lextrap", ProgramKind::Line, LextrapBatchMain, LextrapUsage()};
  p.dos_command_tail = false;  // any number of files, of any length
  p.value_options = {{'d', "a dialect: T, P, Q or I"}};
  return p;
}

Program LextrapProgramFor(int argc) { return argc > 1 ? LextrapBatchProgram() : LextrapProgram(); }
