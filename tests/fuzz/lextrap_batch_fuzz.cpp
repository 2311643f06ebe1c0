// lextrap's command lines: any list of arguments ends with the batch checker's report (status 0
// or 1), a file that cannot be read or a bad option (2, with every word on stderr) or the
// answer to --help or --version (0); a bad option scans nothing, and RESERVED.FND is never
// written.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/runner.h"
#include "fuzz_check.h"
#include "lextrap/lextrap.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
  std::string root;
  Tree() {
    std::string t = (fs::temp_directory_path() / "lextrap_batch_fuzz.XXXXXX").string();
    root = mkdtemp(t.data()) ? t : std::string("/nonexistent");
    fs::create_directories(root + "/SUB");
    std::ofstream(root + "/TEST.BAS") << "10 LOCAL = 5: OUTPUT$ = \"x\"\r\n20 REM LOCAL\r\n30 X = ANY + LOCK\n";
    std::ofstream(root + "/CLEAN.BAS") << "10 X = 1\r\n";
    std::ofstream(root + "/SUB/a long name.bas") << "LOCAL = 1";
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Arguments the checker knows, so that most inputs reach the scan; others are random text.
constexpr std::array<const char*, 12> kTokens = {"-d",        "I",          "-dq",  "t",
                                                 "--",        "TEST.BAS",   "CLEAN.BAS", "NOSUCH.BAS",
                                                 "SUB",       "sub/A LONG NAME.BAS", "--help", "-x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  FuzzedDataProvider in(data, size);
  RunOptions options;
  options.env["PC_DRIVE_C"] = tree.root;
  while (in.remaining_bytes() > 0 && options.args.size() < 8) {
    const size_t pick = in.ConsumeIntegralInRange<size_t>(0, kTokens.size() * 2);
    options.args.push_back(pick < kTokens.size() ? std::string(kTokens[pick]) : in.ConsumeRandomLengthString(40));
  }
  if (options.args.empty()) return 0;  // the dialogue
  const Program program = LextrapProgramFor(int(options.args.size()) + 1);
  RunResult r = RunInProcess(program, "", options);
  FUZZ_CHECK(r.status >= 0 && r.status <= 2, std::to_string(r.status));
  FUZZ_CHECK(!fs::exists(tree.root + "/RESERVED.FND"), "RESERVED.FND was written");
  std::string given;
  for (const std::string& a : options.args) given += a;
  // Each word on stderr is one line naming the program (a name given with a line end in it
  // spreads over two).
  for (size_t at = 0; given.find('\n') == std::string::npos && at < r.err.size();) {
    FUZZ_CHECK(r.err.compare(at, 9, "lextrap: ") == 0, r.err);
    const size_t end = r.err.find('\n', at);
    FUZZ_CHECK(end != std::string::npos, r.err);
    at = end + 1;
  }
  if (r.status == 2) FUZZ_CHECK(!r.err.empty(), "status 2 without a word");
  else FUZZ_CHECK(r.err.empty(), r.err);
  if (r.err.find("lists the options") != std::string::npos && given.find("lists the options") == std::string::npos)
    FUZZ_CHECK(r.out.empty(), r.out);
  if (r.out == program.usage) return 0;
  // The reports hold the sources' lines without their line ends, and the names as given.
  if (given.find('\r') == std::string::npos) FUZZ_CHECK(r.out.find('\r') == std::string::npos, r.out);
  if (given.find("FOUND") == std::string::npos)
    FUZZ_CHECK(r.status == 0 ? r.out.find("FOUND \"") == std::string::npos : true, r.out);
  if (r.status == 1) FUZZ_CHECK(r.out.find("FOUND \"") != std::string::npos, r.out);
  return 0;
}
