// Text lines of any bytes read in pieces of a bounded length (as the file viewer reads them):
// every piece fits the limit, and the pieces are the whole lines cut into pieces of that length;
// every line or piece can be read kLineViewSlack bytes past its end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/files.h"
#include "fuzz_check.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
  std::string root;
  Tree() {
    std::string t = (fs::temp_directory_path() / "file_lines_fuzz.XXXXXX").string();
    root = mkdtemp(t.data()) ? t : std::string("/nonexistent");
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Every read of the file: whole lines (limit npos) or pieces. Each is taken as a view and the
// bytes a view promises to be readable after it are read, so that a read past them shows.
std::vector<std::string> Reads(Console& c, size_t limit) {
  std::vector<std::string> got;
  ConOpen(c, "T.TXT", "I", 1);
  while (ConEof(c, 1) == 0) {
    const std::string_view view = ConLineInputFileView(c, 1, limit);
    unsigned sum = 0;
    for (size_t i = 0; i < kLineViewSlack; ++i) sum += static_cast<unsigned char>(view.data()[view.size() + i]);
    volatile unsigned keep = sum;
    (void)keep;
    got.emplace_back(view);
  }
  ConClose(c, 1);
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  if (size < 1) return 0;
  const size_t limit = data[0] % 80 + 1;
  std::ofstream(tree.root + "/T.TXT", std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
  pc::Settings settings;
  settings.drive_c = tree.root;
  pc::Machine m(settings, pc::MakeVirtualClock());
  std::ostringstream out;
  pc::HeadlessPresenter p({}, out);
  m.SetPresenter(&p);
  {
    Console c(m);
    const std::vector<std::string> lines = Reads(c, std::string::npos);
    const std::vector<std::string> pieces = Reads(c, limit);
    std::vector<std::string> want;
    for (const std::string& line : lines) {
      size_t at = 0;
      do {
        want.push_back(line.substr(at, limit));
        at += limit;
      } while (at < line.size());
    }
    for (const std::string& piece : pieces) FUZZ_CHECK(piece.size() <= limit, std::to_string(piece.size()));
    FUZZ_CHECK(pieces == want, std::to_string(pieces.size()) + " pieces, " + std::to_string(want.size()) + " wanted");
  }
  m.SetPresenter(nullptr);
  return 0;
}
