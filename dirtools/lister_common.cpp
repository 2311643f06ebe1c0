// What the listers share: the file specification from the command tail, the notice of entries left out.
#include "console/files.h"
#include "dirtools/listers.h"

std::string ListerSpec(Console& c) {
  std::string spec = ConCommandTail(c);
  return spec.empty() ? "*.*" : spec;
}

void ReportLeftOut(Console& c, const std::string& program, int listed, int capacity) {
  if (listed < capacity) return;
  long more = 0;
  while (!ConDirNext(c).empty()) ++more;
  if (more == 0) return;
  ConDiagnostic(c, program + ": " + std::to_string(listed + more) + " entries match; only the first " +
                       std::to_string(listed) + " are listed");
}
