// Job titles from the print service as the spooler's queue shows them: never empty, at most 63
// characters, nothing that would end an entry or split the toolkit's name list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/print/cups_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string title(reinterpret_cast<const char*>(data), size);
  const std::string shown = pc::ShownJobTitle(title, "LASER", 7);
  FUZZ_CHECK(!shown.empty() && shown.size() <= pc::kMaxDosPath, shown);
  for (unsigned char ch : shown) FUZZ_CHECK(ch >= 0x20 && ch < 0x7F && ch != '|', shown);
  FUZZ_CHECK(pc::ShownJobTitle(shown, "LASER", 7) == shown, shown);  // shown once is shown as it is
  return 0;
}
