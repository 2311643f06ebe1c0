// The file viewer of the Demos pull-down: a file named in a field, or chosen in the file picker,
// read into list lines and shown in a full-screen pick list.
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/files.h"
#include "toolkit/bios.h"
#include "toolkit/dos.h"
#include "toolkit/fields.h"
#include "toolkit/filepicker.h"
#include "toolkit/frames.h"
#include "toolkit/paths.h"
#include "toolkit/picklist.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

namespace {

constexpr int kMaxListLines = 5000;
constexpr size_t kListWidth = 76;  // a longer text line goes on in the next list lines
constexpr size_t kTitleRoom = 64;  // what fits between "LIST DEMO" and the frame's corner
constexpr int kDirectoryBit = 16;

// The red box of a viewing that cannot go on; closed by a key.
void AbortBox(Console& c, int left, int width, const std::string& text) {
  OpenWindow(c, 10, left, 5, width, MakeAttr(15, 4), MakeAttr(15, 4), 2, MakeAttr(8, 0), 1, 0);
  WinPrintCentered(c, 2, text);
  PressAnyKey(c);
  CloseWindow(c);
}

// The directory in front of a name: up to its last "\" (or "/"), else its drive ("C:").
std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) return name.substr(0, slash + 1);
  return name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : "";
}

// The path of the first file (not a directory) that the name matches, wild cards and the
// picker's padded names included; "" when there is none.
std::string FirstFileMatching(Console& c, const std::string& name) {
  std::string dta(43, '\0');
  int result = 0;
  FindFirst(c, name + '\0', kDirectoryBit, dta, result);
  while (result == 0) {
    if ((DtaAttribute(dta) & kDirectoryBit) == 0) return DirectoryOf(name) + DtaName(dta);
    FindNext(c, dta, result);
  }
  return "";
}

// Reads the file into list lines 1 .. (element 0 is not used), each at most 76 characters, up
// to 5000 of them; more is set when the file goes on past them. Only as much of the file is
// read as the list holds. False when the file cannot be opened or read.
bool ReadListLines(Console& c, const std::string& path, std::vector<std::string>& lines, bool& more) {
  lines.assign(1, "");
  more = false;
  try {
    ConOpen(c, path, "I", 1);
  } catch (const ConError&) {
    return false;
  }
  bool read = true;
  try {
    while (int(lines.size()) - 1 < kMaxListLines && !ConEof(c, 1))
      lines.push_back(ConLineInputFile(c, 1, kListWidth));
    more = !ConEof(c, 1);
  } catch (const ConError&) {
    read = false;
  }
  try {
    ConClose(c, 1);
  } catch (const ConError&) {
  }
  if (lines.size() == 1) lines.push_back("");  // an empty file shows one empty line
  return read;
}

// The file's display name, its start cut off when it is too long for the frame.
std::string ListTitle(const std::string& path) {
  const std::string name = DisplayName(path);
  if (name.size() <= kTitleRoom) return name;
  return "..." + name.substr(name.size() - (kTitleRoom - 3));
}

}  // namespace

void FileViewerDemo(Console& c) {
  OpenWindow(c, 10, 20, 7, 41, MakeAttr(0, 7), MakeAttr(1, 7), 2, MakeAttr(8, 0), 1, 0);
  TitleWindow(c, kTitleBottomCentre, MakeAttr(1, 7), "[ Press Enter for Directory ]");
  WinPrintCentered(c, 2, "Enter a Text File Name to Display");
  ToolkitState& t = Toolkit(c);
  t.UpperCaseInput = -1;
  std::string name, type = "S";
  int exit = 0;
  FieldInput(c, 4, 10, name, type, 20, 0, exit, MakeAttr(15, 1), MakeAttr(0, 7));
  t.UpperCaseInput = 0;
  CloseWindow(c);
  if (exit == kFieldExitEsc) return;

  if (name.empty()) {
    int height = 17;
    name = FilePicker(c, "*.*", 5, 10, height, MakeAttr(1, 7), MakeAttr(1, 7), 2, MakeAttr(8, 0), 1,
                      0, MakeAttr(7, 1));
  }
  // A directory's path: the picker was left with Esc or had nothing to offer, or it was typed.
  if (name.empty() || name.back() == '\\') return;

  const std::string path = FirstFileMatching(c, name);
  if (path.empty()) {
    AbortBox(c, 20, 40, "FILE NOT FOUND - PROCEDURE ABORTED!");
    return;
  }
  std::vector<std::string> lines;
  bool more = false;
  if (!ReadListLines(c, path, lines, more)) {
    AbortBox(c, 18, 44, "FILE CANNOT BE READ - PROCEDURE ABORTED!");
    return;
  }

  OpenWindow(c, 1, 1, 25, 80, MakeAttr(7, 0), MakeAttr(15, 1), 0, 0x00, 0, 0);
  TitleWindow(c, kTitleTopLeft, MakeAttr(15, 1), "LIST DEMO");
  TitleWindow(c, kTitleTopRight, MakeAttr(15, 1), ListTitle(path));
  if (more) TitleWindow(c, kTitleBottomCentre, MakeAttr(15, 1), " first 5000 lines ");
  int current = 0;
  PickList(c, lines, int(lines.size()) - 1, current, 1, MakeAttr(0, 7));
  CloseWindow(c);
}
