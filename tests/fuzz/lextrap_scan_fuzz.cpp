// lextrap's line scanner: the quick scan of a line finds exactly what checking every word of the
// list one by one finds, the quick WorkLine is the plain one, and the cut line never grows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "lextrap/scan.h"
#include "lextrap/words.h"

namespace {

const ReservedWordSet& Set(int dialect) {
  static ReservedWordSet sets[kWordListCount];
  static bool loaded = false;
  if (!loaded) {
    for (int d = 0; d < kWordListCount; ++d) LoadReservedWords(sets[d], d);
    loaded = true;
  }
  return sets[dialect];
}

}  // namespace

// The input after its first byte is one or more lines (split at LF), scanned one after another
// with the same scan state, on both paths of the processor where it has the wide one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int dialect = data[0] % kWordListCount;
  const bool first_only = data[0] & 0x80;
  const ReservedWordSet& set = Set(dialect);
  std::vector<std::string_view> lines;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view rest = all;
  for (size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
    lines.push_back(rest.substr(0, lf));
    rest.remove_prefix(lf + 1);
  }
  lines.push_back(rest);
  constexpr size_t kAfter = 64;  // what a line view of the console can be read past its end

  LineScan scan;
  const bool wide = scan.wide;
  std::vector<int> finds;
  for (std::string_view source : lines) {
    const std::string work = WorkLineOf(source);
    FUZZ_CHECK(work.size() <= source.size(), work);
    const std::vector<int> want = FindsWordByWord(set, work, first_only);
    // The lines are handed over in blocks of their own size, so that a read past the end shows.
    const std::unique_ptr<char[]> source_copy(new char[source.size()]);
    std::memcpy(source_copy.get(), source.data(), source.size());
    const std::unique_ptr<char[]> work_copy(new char[work.size()]);
    std::memcpy(work_copy.get(), work.data(), work.size());

    ScanWorkLine(scan, set, std::string_view(work_copy.get(), work.size()), first_only, finds);
    FUZZ_CHECK(finds == want, std::to_string(finds.size()) + " finds, " + std::to_string(want.size()) + " by word");
    for (bool path : {wide, false}) {
      scan.wide = path;
      const std::string_view view = WorkLineView(scan, std::string_view(source_copy.get(), source.size()));
      FUZZ_CHECK(view == work, std::string(view));
      ScanWorkLine(scan, set, view, first_only, finds);
      FUZZ_CHECK(finds == want, path ? "the wide path" : "the baseline path");
      // Taken where it stands, with the input's next bytes after it (as a line of the console's
      // buffer has its line end and the next lines), in a block that ends with them.
      const size_t at = size_t(source.data() - all.data());
      const std::unique_ptr<char[]> room(new char[source.size() + kAfter]);
      for (size_t i = 0; i < source.size() + kAfter; ++i) room[i] = at + i < all.size() ? all[at + i] : 'M';
      const std::string_view readable = WorkLineView(scan, std::string_view(room.get(), source.size()), kAfter);
      FUZZ_CHECK(readable == work, "readable: " + std::string(readable));
      ScanWorkLine(scan, set, readable, first_only, finds);
      FUZZ_CHECK(finds == want, path ? "the wide path, readable" : "the baseline path, readable");
    }
  }
  return 0;
}
