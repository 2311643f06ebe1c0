// The print-queue toolkit's rules on typed names: a completed path keeps what was typed, the
// cancel name with "*" is always the eight-plus-three form, and the name list takes every name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "spooler/queue_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string typed = QueueSpecText(in.ConsumeRandomLengthString(80));
  const std::string path = CompletePath(typed, "C:\\HOME\\ANN");
  FUZZ_CHECK(path.size() >= typed.size() && path.compare(path.size() - typed.size(), typed.size(), typed) == 0, path);
  FUZZ_CHECK(DirectoryPart(path) + NamePart(path) == path, path);
  const std::string name = CancelName(NamePart(path));
  if (NamePart(path).find('*') != std::string::npos)
    FUZZ_CHECK(name.size() == 12 && name[8] == '.', name);

  std::string list = in.ConsumeRemainingBytesAsString();
  for (int n = 0; !list.empty(); ++n) {
    const size_t before = list.size();
    TakeListName(list);
    FUZZ_CHECK(list.size() < before, "each name shortens the list");
  }
  return 0;
}
