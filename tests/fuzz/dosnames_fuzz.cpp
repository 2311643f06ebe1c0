// The DOS name rules: a template is always 11 characters, the short names of a directory are
// distinct valid 8.3 names, and a name matches the pattern of its own template.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/dosfs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string pattern = in.ConsumeRandomLengthString(24);
  const std::string tmpl = pc::DosTemplate(pattern);
  FUZZ_CHECK(tmpl.size() == 11, pattern + " -> " + tmpl);

  std::vector<std::string> hosts;
  std::set<std::string> seen;
  while (in.remaining_bytes() > 0 && hosts.size() < 40) {
    std::string h = in.ConsumeRandomLengthString(20);
    // Host names as a directory lists them: no slash, no NUL, no "." or "..", no repeats.
    if (h.empty() || h == "." || h == ".." || h.find('/') != std::string::npos ||
        h.find('\0') != std::string::npos || !seen.insert(h).second)
      continue;
    hosts.push_back(h);
  }
  const std::vector<std::string> names = pc::DosNames(hosts);
  FUZZ_CHECK(names.size() == hosts.size(), "one name per host name");
  std::set<std::string> distinct;
  for (size_t i = 0; i < names.size(); ++i) {
    FUZZ_CHECK(pc::IsShortName(names[i]), hosts[i] + " -> " + names[i]);
    FUZZ_CHECK(pc::DosUpper(names[i]) == names[i], names[i]);
    FUZZ_CHECK(distinct.insert(names[i]).second, "two entries named " + names[i]);
    FUZZ_CHECK(pc::DosWildMatch("*.*", names[i]), names[i]);
    FUZZ_CHECK(pc::DosWildMatch(names[i], names[i]), names[i]);
    FUZZ_CHECK(pc::TemplateMatches(pc::DosTemplate(names[i]), pc::DosTemplate(names[i])), names[i]);
    pc::DosWildMatch(pattern, names[i]);
  }
  // The names do not depend on the order the host lists them in.
  std::vector<std::string> reversed(hosts.rbegin(), hosts.rend());
  std::vector<std::string> again = pc::DosNames(reversed);
  for (size_t i = 0; i < names.size(); ++i)
    FUZZ_CHECK(again[names.size() - 1 - i] == names[i], hosts[i] + ": " + names[i] + " or " + again[names.size() - 1 - i]);
  return 0;
}
