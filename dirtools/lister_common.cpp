// What the listers share: one file specification at most, taken from the command tail, and the
// notice of entries left out.
#include "console/files.h"
#include "dirtools/listers.h"

Program ListerProgram(std::string name, void (*main)(Console&), std::string usage) {
  Program p{std::move(name), ProgramKind::Line, main, std::move(usage)};
  p.max_arguments = 1;
  return p;
}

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
