// The README's pictures: the programs, their key scripts and the drive C: they run on.
#include "docs/screen_pictures.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "console/runner.h"
#include "greet/greet.h"
#include "lextrap/lextrap.h"
#include "platform/dos/dosfs.h"
#include "platform/machine.h"
#include "spooler/qltdemo.h"
#include "support/dos_tree.h"
#include "windemo/windemo.h"

namespace {

// One picture: name is both its title in the results and the stem of its SVG file, program is
// called to make the program for the run, keys is what is typed, and status is the exit status
// that counts as success.
struct Script {
  const char* name;
  Program (*program)();
  const char* keys;
  int status;
};

// The title's key, and the pause that keeps the next key from being swallowed with it.
#define PAST_THE_TITLE "x{Wait:100}"

// The order here is the order of the names and of the pictures. A macro followed by a string is
// joined into one literal, so the title's key and pause come before the row's own keys. The row
// with no keys stays on the title screen.
constexpr Script kScripts[] = {
    {"windemo-title", WindemoProgram, "", kStatusScriptEnded},
    {"windemo-menu", WindemoProgram, PAST_THE_TITLE "d{Down}", kStatusScriptEnded},
    {"windemo-shadows", WindemoProgram, PAST_THE_TITLE "sl", kStatusScriptEnded},
    {"windemo-zoom", WindemoProgram, PAST_THE_TITLE "dz", kStatusScriptEnded},
    {"windemo-payment", WindemoProgram, PAST_THE_TITLE "df10000{Enter}12{Enter}12{F2}{F5}888.49*12=", kStatusScriptEnded},
    {"windemo-files", WindemoProgram, PAST_THE_TITLE "d{Down}{Down}{Enter}{Enter}", kStatusScriptEnded},
    {"windemo-dos", WindemoProgram, PAST_THE_TITLE "d{Up}{Up}{Enter} ", kStatusScriptEnded},
    {"lextrap-dialogue", LextrapProgram, "SAMPLE", kStatusScriptEnded},
    {"lextrap-finds", LextrapProgram, "SAMPLE\nI\nS\n", kStatusScriptEnded},
    {"qltdemo", QltdemoProgram, "  CONFIG.SYS\n  \\DOS\\*.*\n ", kStatusScriptEnded},
    {"greet", GreetProgram, "{Wait:2000}xAnn", kStatusScriptEnded},
};

#undef PAST_THE_TITLE

// LOCAL stands here as a variable, inside a quoted string and in a DATA line, so the same word
// appears in different roles. The lextrap scripts type this file's name without its extension.
const char kSample[] =
    "10 ' inventory totals\r\n"
    "20 LOCAL = 5: TOTAL = 0\r\n"
    "30 PRINT \"LOCAL STOCK\"; LOCAL\r\n"
    "40 FOR I = 1 TO LOCAL: TOTAL = TOTAL + I: NEXT\r\n"
    "50 DATA LOCAL, OUTPUT\r\n"
    "60 OUTPUT$ = \"done\"\r\n";

// A small DOS disk: the system files, a sample program, three directories.
void MakeDrive(const DosTree& c) {
  c.File("AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS;C:\\UTILS\r\nPROMPT $P$G\r\n");
  c.File("CONFIG.SYS", "FILES=30\r\nBUFFERS=20\r\n");
  c.File("COMMAND.COM", std::string(47845, '\0'));
  c.File("README.TXT", "The suite's sample disk.\r\n");
  c.File("SAMPLE.BAS", kSample);
  c.Dir("DOS");
  for (const char* f : {"EDIT.COM", "FORMAT.COM", "MODE.COM", "PRINT.EXE", "XCOPY.EXE"}) c.File(std::string("DOS/") + f, "x");
  c.Dir("GAMES");
  c.File("GAMES/MAZE.EXE", "x");
  c.Dir("UTILS");
  c.File("UTILS/LIST.COM", "x");
}

// A file that cannot be opened reads as an empty string, so a run that drew nothing shows up as an
// empty svg.
std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

std::vector<std::string> ScreenPictureNames() {
  std::vector<std::string> names;
  for (const Script& s : kScripts) names.push_back(s.name);
  return names;
}

std::vector<ScreenPicture> DrawScreenPictures() {
  std::vector<ScreenPicture> pictures;
  for (const Script& s : kScripts) {
    // New trees for each script, so that no run sees what another left behind. They last for one
    // turn of the loop, so the picture has to be read before the turn ends.
    DosTree drive, state, out;
    MakeDrive(drive);
    const std::string file = out.Path(std::string(s.name) + ".svg");
    // Both state variables point into the temporary tree, which keeps the run away from the user's
    // own home directory.
    RunOptions options{.env = {{"PC_DRIVE_C", drive.root()},
                               {"PC_SCREEN", file},
                               {"XDG_STATE_HOME", state.root()},
                               {"HOME", state.root()}},
                       .args = {},
                       .working_dir = drive.root(),
                       // A 32 MB disk, half of it free, whatever the host's is.
                       .machine_setup = [](pc::Machine& m) { m.SetDiskSpace(pc::DiskSpace{33554432, 16777216}); }};
    RunResult r = RunInProcess(s.program(), s.keys, options);
    // The status is handed on beside the expected one and not judged here; that is left to the
    // caller.
    pictures.push_back({s.name, Read(file), r.status, s.status, r.err});
  }
  return pictures;
}
