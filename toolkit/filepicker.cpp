// FilePicker: the directory walk over the file and subdirectory lists.
#include "toolkit/filepicker.h"

#include <vector>

#include "console/errors.h"
#include "console/files.h"
#include "toolkit/frames.h"
#include "toolkit/paths.h"
#include "toolkit/picklist.h"
#include "toolkit/windows.h"

namespace {

constexpr int kPickerWidth = 16;

// Makes the directory current; false when it cannot be (it went away since it was listed).
bool ChangeDir(Console& c, const std::string& path) {
  try {
    ConChDir(c, path);
    return true;
  } catch (const ConError&) {
    return false;
  }
}

}  // namespace

std::string FilePicker(Console& c, const std::string& mask, int top, int left, int& height,
                       int iattr, int fattr, int style, int sattr, int kind, int zoom, int barAttr) {
  std::string start = CurrentPath(c);
  start.pop_back();  // without its closing "\": "C:" at the root
  const int requested = height;
  int choice = 0;
  std::string selection;
  // The lists grow with the directory, so any number of entries is listed.
  std::vector<std::string> entries, dirs;
  for (;;) {
    int n = 0, d = 0;
    const int subdirs = ListSubdirs(c, d, dirs);
    const int files = ListFiles(c, mask, n, entries);
    const int count = n + d;
    // Nothing to show (an empty directory, or a mask that matches no file where there is no
    // subdirectory either): the directory's path is the result.
    if ((subdirs == 0 && files == 0) || count == 0) {
      selection.clear();
      break;
    }
    if (entries.size() <= size_t(count)) entries.resize(size_t(count) + 1);
    for (int i = 1; i <= d; ++i) entries[size_t(n + i)] = dirs[size_t(i)];

    if (count <= height - 2) height = count + 2;
    OpenWindow(c, top, left, height, kPickerWidth, iattr, fattr, style, sattr, kind, zoom);
    if (count > height - 2) TitleWindow(c, kTitleBottomCentre, fattr, " more ");
    // The pick list starts on its first item, in every directory.
    PickList(c, entries, count, choice, 1, barAttr);
    selection = choice == 0 ? std::string() : entries[size_t(choice)];
    CloseWindow(c);
    height = requested;
    if (selection.empty() || selection.back() != '\\') break;
    // A directory that cannot be entered leaves the walk where it is.
    ChangeDir(c, FullPath(c, selection.substr(0, selection.size() - 1)));
  }
  const std::string result = FullPath(c, selection);
  ChangeDir(c, start.back() == ':' ? start + "\\" : start);
  return result;
}
