// The listers' command lines: any command line ends with a listing (status 0), the usage or the
// version (0), a run-time error reported on stderr (1) or a refused command line (2, one line);
// listing lines keep their width and no listing mixes with an error report.
#include <fuzzer/FuzzedDataProvider.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/runner.h"
#include "dirtools/listers.h"
#include "fuzz_check.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
  std::string root;
  Tree() {
    std::string t = (fs::temp_directory_path() / "listers_fuzz.XXXXXX").string();
    root = mkdtemp(t.data()) ? t : std::string("/nonexistent");
    fs::create_directories(root + "/SRC/SUB");
    for (const char* f : {"SRC/CONFIG.SYS", "SRC/README", "SRC/a long name.text", "TOP.BAS", ".hidden"})
      std::ofstream(root + "/" + f) << f;
    fs::create_directory_symlink("SRC", root + "/LINK");
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Words of the command line as the listers read it, so that most inputs reach each of its
// answers; others are random text.
constexpr std::array<const char*, 10> kTokens = {"--", "-h", "-", "--help", "--version", "-x", "SRC\\", "*.*",
                                                 "-- -x", "LINK/"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  FuzzedDataProvider in(data, size);
  const int which = in.ConsumeIntegralInRange(0, 2);
  RunOptions options;
  options.env["PC_DRIVE_C"] = tree.root;
  while (in.remaining_bytes() > 0 && options.args.size() < 4) {
    const size_t pick = in.ConsumeIntegralInRange<size_t>(0, kTokens.size() * 2);
    options.args.push_back(pick < kTokens.size() ? std::string(kTokens[pick]) : in.ConsumeRandomLengthString(80));
  }
  const Program program = which == 0 ? Dirlist1Program() : which == 1 ? Dirlist2Program() : DirsumProgram();
  RunResult r = RunInProcess(program, "", options);
  // The fuzzer's own timer sends SIGALRM, which asks a run to end as it should: no verdict.
  if (r.status == 128 + SIGALRM) return 0;
  FUZZ_CHECK(r.status >= 0 && r.status <= 2, std::to_string(r.status));
  if (r.status == 0 && (r.out == program.usage || r.out.rfind(program.name + " (textsuite) ", 0) == 0)) {
    FUZZ_CHECK(r.err.empty(), r.err);
  } else if (r.status == 0) {
    FUZZ_CHECK(r.err.empty() || r.err.find("entries match") != std::string::npos, r.err);
    if (which < 2) {
      for (size_t at = 0; at < r.out.size();) {
        size_t end = r.out.find('\n', at);
        FUZZ_CHECK(end != std::string::npos, "a listing that does not end its line");
        FUZZ_CHECK(end - at == 45, r.out.substr(at, end - at));
        at = end + 1;
      }
    } else {
      FUZZ_CHECK(r.out.find("Number of Files:") != std::string::npos, r.out);
    }
  } else {
    FUZZ_CHECK(!r.err.empty(), "a failure without a word");
    FUZZ_CHECK(r.err.rfind(program.name + ": ", 0) == 0, r.err);
    if (r.status == 2) FUZZ_CHECK(r.out.empty(), r.out);  // refused before anything is listed
  }
  return 0;
}
