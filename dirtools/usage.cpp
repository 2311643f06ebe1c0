// What the listers and the benchmark print for --help.
#include "dirtools/listers.h"

#include "console/usage.h"

namespace {

// The usage line and what the program does, then the argument, the setting and the exit
// statuses, which all four share.
std::string DirtoolUsage(const std::string& name, const std::string& head) {
  // The head must end with its own line feed: the "\n" added after it then makes the blank line
  // above FILESPEC, and without it would only end the head's last line. For dirlist2 and dirsum
  // the wording mirrors lister_common.cpp: ListerProgram sets max_arguments to 1, and ListerSpec
  // turns an empty command tail into "*.*".
  return "Usage: " + name + " [--] [FILESPEC]\n" + head +
         "\n"
         "  FILESPEC      a DOS file specification, wild cards allowed, for example\n"
         "                'SRC\\*.BAS' or C:/TMP/ (default *.*: the current directory);\n"
         "                one only; -- before one that begins with -\n"
         "\n"
         "Settings (environment):\n"
         "  PC_DRIVE_C    the host directory that is drive C: (default /)\n"
         "\n" +
         UsageEnd(name,
                  "  0  the program ended normally\n"
                  "  1  a run-time error (Error N: TEXT on stderr), or stdout could not be written\n"
                  "  2  a bad setting or command line\n");
}

}  // namespace

std::string Dirlist1Usage() {
  return DirtoolUsage("dirlist1",
                      "List the directory entries that match FILESPEC, one line each: name, extension,\n"
                      "attributes, size, time and date; up to 256 entries.\n");
}

std::string Dirlist2Usage() {
  // The 255 is also the upper bound of the LineArray in Dirlist2Main and the capacity it gives
  // ReportLeftOut, so the three change together.
  return DirtoolUsage("dirlist2",
                      "List the directory entries that match FILESPEC, one line each: name, extension,\n"
                      "attributes, size, time and date; up to 255 entries.\n");
}

std::string DirsumUsage() {
  // DirsumMain counts and sums just the rows its arrays hold, so with more than 255 matches the
  // printed totals cover the first 255.
  return DirtoolUsage("dirsum",
                      "List the directory entries that match FILESPEC with their raw fields, then the\n"
                      "number of files and their total size; up to 255 entries.\n");
}

std::string DirbenchUsage() {
  return DirtoolUsage("dirbench",
                      "Time three versions of the directory-reading routine, each called 100 times on\n"
                      "FILESPEC, and print how long each batch took.\n");
}
