// Path helpers: current drive and path, path splitting, display names, the DOS version and the
// file and subdirectory lists, all through the toolkit's DOS wrappers.
#include "toolkit/paths.h"

#include "console/format.h"
#include "console/machine_access.h"
#include "toolkit/dos.h"

namespace {

// DOS returns plain files for any search mask, so this one adds only archive files to them.
constexpr int kNormalFiles = 32;  // attribute mask: normal and archive files
constexpr int kDirectories = 16;
// Size of the DOS search record; the name at offset 30 with its NUL takes the last 13 bytes.
constexpr size_t kDtaBytes = 43;

// Grows the list just enough for index count and never shrinks it, so entries beyond the final
// count may be left from an earlier listing.
void Store(std::vector<std::string>& entries, int count, std::string text) {
  if (entries.size() <= size_t(count)) entries.resize(size_t(count) + 1);
  entries[size_t(count)] = std::move(text);
}

std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

std::string DtaName(const std::string& dta) {
  if (dta.size() <= 30) return "";
  // Without a NUL, find gives npos and the other limits decide, so the name ends at offset 42 at
  // the latest.
  const size_t end = std::min(dta.find('\0', 30), std::min(dta.size(), size_t(42)));
  return dta.substr(30, end - 30);
}

// The cast keeps attribute values above 127 from turning negative; a text too short to hold the
// byte gives 0.
int DtaAttribute(const std::string& dta) { return dta.size() > 21 ? uint8_t(dta[21]) : 0; }

std::string CurrentDrive(Console& c) { return std::string(1, char('A' + GetDrive(c))) + ":"; }

// DOS gives the directory without drive or leading "\", and empty at the root, where a closing "\"
// would double the one already added.
std::string CurrentPath(Console& c) {
  std::string buffer(64, '\0');
  GetCurrentDir(c, buffer);
  const std::string dir = buffer.substr(0, buffer.find('\0'));
  return CurrentDrive(c) + "\\" + dir + (dir.empty() ? "" : "\\");
}

std::string FullPath(Console& c, const std::string& name) { return CurrentPath(c) + name; }

int FileExists(Console& c, const std::string& name) {
  std::string dta(kDtaBytes, '\0');
  int result = 0;
  // The NUL is appended because DOS reads the name up to it.
  FindFirst(c, name + '\0', kNormalFiles, dta, result);
  return result == 0 ? -1 : 0;
}

void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
  dir.clear();
  std::string t = path;
  // Each pass moves the text up to and including the next "\" into dir, so only the last part is
  // searched for a dot. The first dot counts: "A.B.C" gives name "A" and ext ".B.C".
  for (size_t p = t.find('\\'); p != std::string::npos; p = t.find('\\')) {
    dir += t.substr(0, p + 1);
    t.erase(0, p + 1);
  }
  const size_t dot = t.find('.');
  if (dot == std::string::npos) {
    name = t;
    ext.clear();
  } else {
    name = t.substr(0, dot);
    ext = t.substr(dot);
  }
}

// Only the part after the last "\" is formatted: a dot in a directory name ("C:\V1.2\") must not
// be taken for the start of the extension.
std::string DisplayName(const std::string& name) {
  const size_t slash = name.find_last_of("\\/");
  const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string n = slash == std::string::npos ? name : name.substr(slash + 1);
  const size_t dot = n.find('.');
  if (dot == std::string::npos) return dir + Padded(n, 8) + "." + "   ";
  return dir + Padded(n.substr(0, dot), 8) + "." + Padded(n.substr(dot + 1, 3), 3);
}

std::string DosVersion(Console& c) {
  ConRegSet(c, reg::kAX, 0x3000);
  ConInterrupt(c, 0x21);
  const int ax = ConRegGet(c, reg::kAX);
  // DOS returns the major number in AL and the minor in AH: AX 1E03h gives 3 and 30, hence "3.30".
  const std::string major = NumberText(ax & 15);
  std::string minor = NumberText(ax / 256);
  if (!minor.empty() && minor[0] == ' ') minor.erase(0, 1);
  return major.substr(major.size() - 1) + "." + minor;
}

int ListFiles(Console& c, const std::string& mask, int& count, std::vector<std::string>& entries) {
  count = 0;
  std::string dta(kDtaBytes, '\0');
  int result = 0;
  FindFirst(c, mask + '\0', kNormalFiles, dta, result);
  const int found = result == 0 ? 1 : 0;
  while (result == 0) {
    Store(entries, ++count, DisplayName(DtaName(dta)));
    // Continues from the search state DOS keeps in dta, so the same buffer must go through every
    // call, and its name has to be stored before this overwrites it.
    FindNext(c, dta, result);
  }
  return found;
}

int ListSubdirs(Console& c, int& count, std::vector<std::string>& entries) {
  count = 0;
  std::string dta(kDtaBytes, '\0');
  int result = 0;
  FindFirst(c, std::string("*.*") + '\0', kDirectories, dta, result);
  const int found = result == 0 ? 1 : 0;
  while (result == 0) {
    const std::string name = DtaName(dta);
    // The search also returns plain files, hence the exact attribute test, which leaves out hidden
    // directories too. ".." is kept as the way up.
    if (DtaAttribute(dta) == kDirectories && name != ".") Store(entries, ++count, name + "\\");
    FindNext(c, dta, result);
  }
  return found;
}
