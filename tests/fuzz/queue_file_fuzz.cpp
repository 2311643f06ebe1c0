// The spooler's state file as it is read: any bytes are refused or read; what is read holds only
// DOS full paths of at most 63 characters and absolute host paths, and writes back to a text
// that reads as the same queue.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/print/queue_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<pc::QueuedFile> files;
  std::string why;
  bool future = false;
  if (!pc::ParseQueueFile(text, files, why, future)) {
    FUZZ_CHECK(!why.empty(), "a refusal says why");
    return 0;
  }
  for (const pc::QueuedFile& f : files) {
    FUZZ_CHECK(f.dos.size() <= pc::kMaxDosPath && f.dos.compare(1, 2, ":\\") == 0, f.dos);
    FUZZ_CHECK(!f.host.empty() && f.host[0] == '/' && f.host.find('\0') == std::string::npos, f.host);
  }
  const std::string written = pc::FormatQueueFile(files);
  std::vector<pc::QueuedFile> again;
  FUZZ_CHECK(pc::ParseQueueFile(written, again, why, future), why);
  FUZZ_CHECK(again == files, written);
  return 0;
}
