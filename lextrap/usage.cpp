// What lextrap --help prints.
#include "lextrap/lextrap.h"

#include "console/usage.h"

namespace {

// Puts the --help text together from two constant blocks: this one holds the usage lines, options
// and settings, the other the exit statuses. LextrapUsage joins them, handing the second block and
// the program's name to UsageEnd and adding its result after this text. In the option and setting
// tables a description starts after 16 characters, so a new entry or a continued line has to keep
// that indent.
constexpr std::string_view kHead =
    "Usage: lextrap\n"
    "  or:  lextrap -d DIALECT FILE...\n"
    "List every place where a BASIC source uses a word reserved by PrismBASIC 2.1\n"
    "as a word of its own, so that such names can be renamed.\n"
    "\n"
    "Without arguments a dialogue asks for the source file, the dialect it was\n"
    "written for and where the report goes: the screen, the printer or the file\n"
    "RESERVED.FND. With -d it checks each FILE without the dialogue and writes to\n"
    "stdout what RESERVED.FND would hold for it, with LF line ends, file after\n"
    "file; no file is written.\n"
    "\n"
    "  -d DIALECT    the dialect of the sources: T (Turbo 1.xx), P (Prism 2.00a-b),\n"
    "                Q (Quick 3-4.xx) or I (Interpreted)\n"
    "  FILE          a source file, named as on drive C: (nothing is added to the\n"
    "                name); -- before a name that begins with -\n"
    "\n"
    "Settings (environment):\n"
    "  PC_DRIVE_C    the host directory that is drive C: (default /)\n"
    "  PC_LPT1       the dialogue's printer: a file, or |command (default none)\n"
    "  PC_KEYS       a key script: run the dialogue headless with these keys\n"
    "                (stdin is the key script when it is not a terminal)\n"
    "  PC_SCREEN     the file a headless run writes its last screen to (a picture\n"
    "                when the name ends in .svg)\n"
    "  PC_RECORD     the file the dialogue is recorded in (asciicast, for a player)\n"
    "  PC_ADAPTER    vga, ega, mcga, cga or mono (default vga)\n"
    "  TERM          the terminal's type\n"
    "\n";

// A status has to be read together with the mode: 1 means a find with -d but a failure in the
// dialogue. Continued lines are indented by five spaces, under the text after the number.
constexpr std::string_view kExitStatuses =
    "  0  the dialogue ended normally; with -d, no reserved word was found\n"
    "  1  with -d, a reserved word was found (or stdout could not be written);\n"
    "     otherwise an unhandled run-time error, a screen dump, picture,\n"
    "     recording or output that could not be written whole, or a printer\n"
    "     command that failed\n"
    "  2  a bad option, setting or key script, a terminal that cannot draw, or\n"
    "     (with -d) a file that cannot be read or checked to its end\n"
    "  3  a headless dialogue used up its key script\n";

}  // namespace

// The head is copied into a std::string first, since a string_view cannot stand on the left of
// this addition.
std::string LextrapUsage() { return std::string(kHead) + UsageEnd("lextrap", kExitStatuses); }
