// The DOS view of the host file system: name rules, wild cards, resolution, searches, handles.
#include "platform/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>

namespace pc {

// ---- Pure rules ----

std::string DosUpper(std::string_view s) {
  // The range test is done by hand, so the result does not depend on the locale and UTF-8 bytes
  // pass through untouched.
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return out;
}

bool HasWildCards(std::string_view name) { return name.find_first_of("?*") != std::string_view::npos; }

// Blank, dot, '?' and '*' are not in the set. IsShortName therefore rejects names that hold them,
// and ValidPrefix drops them when it builds a mangled name.
bool IsDosNameChar(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z') return true;
  if (ch >= 'a' && ch <= 'z') return true;
  if (ch >= '0' && ch <= '9') return true;
  // Bytes from 80h on are left out: host names are UTF-8, which code page 437 would garble.
  return std::string_view("!#$%&'()-@^_`{}~").find(char(ch)) != std::string_view::npos;
}

// Splits at the first dot, so "A.B.C" has the extension "B.C" and fails on its dot. ".profile"
// fails on its empty name part. Lower case is accepted; the caller upper-cases.
bool IsShortName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." is no 8.3 name
  for (unsigned char ch : base)
    if (!IsDosNameChar(ch)) return false;
  for (unsigned char ch : ext)
    if (!IsDosNameChar(ch)) return false;  // a second dot lands here too
  return true;
}

std::string DosTemplate(std::string_view pattern) {
  if (pattern == "." || pattern == "..") {
    std::string t(11, ' ');
    t.replace(0, pattern.size(), pattern);
    return t;
  }
  // Characters beyond a part's width are dropped, so "LONGFILENAME.TEXT" becomes "LONGFILETEX".
  std::string t(11, ' ');
  size_t pos = 0, end = 8;  // the part being filled: name [0, 8) or extension [8, 11)
  bool skipping = false;    // after '*', until the next '.'
  for (char ch : pattern) {
    if (ch == '.') {
      std::fill(t.begin() + 8, t.end(), ' ');
      pos = 8;
      end = 11;
      skipping = false;
      continue;
    }
    if (skipping) continue;
    if (ch == '*') {
      // Fills through to the end of the template, not just the current part, which is what lets a
      // bare "*" match names with an extension. Text after the '*' is ignored up to the next dot,
      // so "A*B" equals "A*".
      std::fill(t.begin() + long(pos), t.end(), '?');
      skipping = true;
      continue;
    }
    if (pos < end) t[pos++] = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
  }
  return t;
}

// Only the pattern side is wild; a '?' in the name template matches nothing but '?' in the
// pattern. Templates that are not 11 long never match.
bool TemplateMatches(std::string_view pattern_template, std::string_view name_template) {
  if (pattern_template.size() != 11 || name_template.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i)
    if (pattern_template[i] != '?' && pattern_template[i] != name_template[i]) return false;
  return true;
}

bool DosWildMatch(std::string_view pattern, std::string_view name) {
  return TemplateMatches(DosTemplate(pattern), DosTemplate(name));
}

std::string StripPadding(std::string_view name) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
  };
  // The last dot divides the name, so "A.B  .TXT" becomes "A.B.TXT". A name whose only dot leads
  // is trimmed as a whole, and "NAME." loses its dot because the extension is empty.
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return trim(name);
  std::string ext = trim(name.substr(dot + 1));
  return trim(name.substr(0, dot)) + (ext.empty() ? "" : "." + ext);
}

namespace {

// The first valid characters of a name part, upper-cased.
std::string ValidPrefix(std::string_view part, size_t count) {
  // Invalid characters are skipped, not replaced, and do not count: "long name" cut to 6 gives
  // "LONGNA". The result may be empty.
  std::string out;
  for (char ch : part) {
    if (out.size() == count) break;
    if (!IsDosNameChar(static_cast<unsigned char>(ch))) continue;
    out += ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
  }
  return out;
}

}  // namespace

std::vector<std::string> DosNames(const std::vector<std::string>& hosts) {
  std::vector<std::string> names(hosts.size());
  // Finds case twins: "README.TXT" and "ReadMe.txt" both count under README.TXT, so neither keeps
  // it and they become README~1.TXT and README~2.TXT, in host name order.
  std::map<std::string, int> uppers;  // how many host names upper-case to each text
  for (const std::string& h : hosts) ++uppers[DosUpper(h)];
  std::set<std::string> taken;
  std::vector<size_t> mangled;
  // Names that can stay are all reserved before any number is given out. A host file LONGNA~1.TXT
  // thus keeps its name, and "long name.txt" moves on to LONGNA~2.TXT.
  for (size_t i = 0; i < hosts.size(); ++i) {
    std::string up = DosUpper(hosts[i]);
    if (IsShortName(hosts[i]) && uppers[up] == 1) {
      names[i] = up;
      taken.insert(up);
    } else {
      mangled.push_back(i);
    }
  }
  // Numbers follow the host names' sorted order, so a directory always gives the same names.
  std::sort(mangled.begin(), mangled.end(), [&](size_t a, size_t b) { return hosts[a] < hosts[b]; });
  for (size_t i : mangled) {
    std::string_view h = hosts[i];
    size_t dot = h.rfind('.');
    // ".bashrc" is treated as all name part and becomes BASHRC~1.
    if (dot == 0) dot = std::string_view::npos;  // a leading dot starts no extension
    std::string base = ValidPrefix(h.substr(0, dot), 6);
    std::string ext = dot == std::string_view::npos ? "" : ValidPrefix(h.substr(dot + 1), 3);
    for (unsigned n = 1;; ++n) {
      std::string tail = "~" + std::to_string(n);
      // The base shrinks as the number grows, keeping the part within 8 characters: LONGNA~9 is
      // followed by LONGN~10. A name with no valid characters is just "~1".
      std::string name = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail;
      if (!ext.empty()) name += "." + ext;
      // insert reports false when the name is already taken, and the loop tries the next number.
      if (taken.insert(name).second) {
        names[i] = name;
        break;
      }
    }
  }
  return names;
}

DosStamp DosStampOf(int year, int month, int day, int hour, int minute, int second) {
  // The words here are 1980-01-01 at midnight; the upper limit stores 29 two-second units, that is
  // 58 seconds. Both keep year - 1980 within its 7 bits, 0..127.
  if (year < 1980) return {0, uint16_t(1 << 5 | 1)};
  if (year > 2107) return {uint16_t(23 << 11 | 59 << 5 | 29), uint16_t(127 << 9 | 12 << 5 | 31)};
  DosStamp s;
  // For 2001-09-09 13:46:41 the time is 13<<11 | 46<<5 | 20 = 28116 and the date 21<<9 | 9<<5 | 9
  // = 11049. The odd second is lost. Month, day and time are not checked, so they must be in
  // range.
  s.time = uint16_t(hour << 11 | minute << 5 | (second / 2));
  s.date = uint16_t((year - 1980) << 9 | month << 5 | day);
  return s;
}

DosStamp DosStampOfHostTime(int64_t seconds) {
  time_t t = time_t(seconds);
  struct tm tm {};
  // localtime_r fails when the year does not fit its field. The sign of seconds then picks a year
  // outside the DOS range, which DosStampOf clamps to the near end.
  if (!localtime_r(&t, &tm)) return DosStampOf(seconds < 0 ? 1970 : 9999, 1, 1, 0, 0, 0);
  // A leap second of 60 is lowered to 59, so the stamp never holds 30 two-second units.
  return DosStampOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    std::min(tm.tm_sec, 59));
}

// ---- Host directories ----

namespace {

// ListHostDir fills every field. LookUp leaves dos alone when it finds the exact host name, so
// only take dos from a listing.
struct HostEntry {
  std::string host;
  std::string dos;
  bool dir = false;
  struct stat st {};
};

// A regular file or a directory, following links; anything else does not exist for DOS.
bool StatUsable(const std::string& path, struct stat& st) {
  if (stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The usable entries of a host directory, sorted by host name, with their DOS names.
bool ListHostDir(const std::string& dir, std::vector<HostEntry>& out) {
  out.clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    HostEntry he;
    he.host = name;
    // stat follows links, so a link to a file is listed while a dangling link, a FIFO or a device
    // is passed over.
    if (!StatUsable(Join(dir, name), he.st)) continue;
    he.dir = S_ISDIR(he.st.st_mode);
    out.push_back(std::move(he));
  }
  closedir(d);
  // readdir gives no fixed order. Sorting makes listings repeatable and decides which entry
  // MatchName takes when several differ only in case.
  std::sort(out.begin(), out.end(), [](const HostEntry& a, const HostEntry& b) { return a.host < b.host; });
  std::vector<std::string> hosts;
  hosts.reserve(out.size());
  for (const HostEntry& e : out) hosts.push_back(e.host);
  std::vector<std::string> names = DosNames(hosts);
  // DosNames answers by position, so hosts must be in the same order as out.
  for (size_t i = 0; i < out.size(); ++i) out[i].dos = std::move(names[i]);
  return true;
}

bool AllDots(std::string_view s) { return !s.empty() && s.find_first_not_of('.') == std::string_view::npos; }

// The entry a name given to DOS stands for: its host name exactly, its DOS name, or its host
// name in another case (the first in sorted order).
const HostEntry* MatchName(const std::vector<HostEntry>& list, std::string_view given) {
  // Three full passes rather than one with three tests: an exact host name late in the list must
  // win over a DOS name earlier on. The result points into list and lives no longer than it.
  for (const HostEntry& e : list)
    if (e.host == given) return &e;
  std::string stripped = StripPadding(given);
  std::string up = DosUpper(stripped);
  for (const HostEntry& e : list)
    if (e.dos == up) return &e;
  for (const HostEntry& e : list)
    if (DosUpper(e.host) == up) return &e;
  return nullptr;
}

// Finds one name in a host directory; the exact host name is tried first without a listing.
bool LookUp(const std::string& dir, std::string_view given, HostEntry& found) {
  // Dots would reach the directory itself or its parent through Join. Callers deal with "." and
  // ".." themselves before coming here.
  if (given.empty() || AllDots(given)) return false;
  // c_str() ends at a NUL, so a name holding one would be tested as a shorter, different name.
  if (given.find('\0') == std::string_view::npos) {
    std::string exact(given);
    if (StatUsable(Join(dir, exact), found.st)) {
      found.host = exact;
      found.dir = S_ISDIR(found.st.st_mode);
      return true;
    }
  }
  std::vector<HostEntry> list;
  if (!ListHostDir(dir, list)) return false;
  const HostEntry* e = MatchName(list, given);
  if (!e) return false;
  found = *e;
  return true;
}

uint8_t AttrOf(const std::string& host, const struct stat& st) {
  // Write permission is judged by the owner's bit alone, not by the rights of this process; open()
  // has the final say on those. The system attribute is never set.
  uint8_t a = S_ISDIR(st.st_mode) ? dosattr::kDirectory : dosattr::kArchive;
  if (!(st.st_mode & S_IWUSR)) a |= dosattr::kReadOnly;
  if (!host.empty() && host[0] == '.') a |= dosattr::kHidden;
  return a;
}

DosEntry EntryOf(const std::string& name, const std::string& host, const struct stat& st, uint8_t attr) {
  DosEntry e;
  e.name = name;
  e.host = host;
  e.attr = attr;
  e.stamp = DosStampOfHostTime(int64_t(st.st_mtime));
  // Directories keep size 0, and larger files stop at 4 GiB - 1, the most the field can hold.
  if (!S_ISDIR(st.st_mode))
    e.size = uint64_t(st.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(st.st_size);
  return e;
}

// Find first's rule: hidden, system and directory entries only when the mask has their bit.
bool MaskAdmits(uint8_t mask, uint8_t attr) {
  const uint8_t special = dosattr::kHidden | dosattr::kSystem | dosattr::kDirectory;
  // What remains is each special bit the entry has but the mask lacks. With mask 0 only plain
  // files pass, read-only ones included.
  return (attr & special & ~mask) == 0;
}

// PATH_MAX is the buffer size realpath requires. The loop stops at one character, so "/" survives.
std::string Normalized(const std::string& path) {
  char buf[PATH_MAX];
  std::string p = realpath(path.c_str(), buf) ? std::string(buf) : path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

// ---- DosFs ----

DosFs::DosFs(const std::string& root, const std::string& host_cwd) {
  std::string r = Normalized(root.empty() ? "/" : root);
  root_ = r == "/" ? "" : r;
  std::string cwd = Normalized(host_cwd.empty() ? "/" : host_cwd);
  std::string rest;
  if (root_.empty() && cwd.size() > 1) rest = cwd.substr(1);
  else if (!root_.empty() && cwd.size() > root_.size() && cwd.compare(0, root_.size(), root_) == 0 &&
           cwd[root_.size()] == '/')
    rest = cwd.substr(root_.size() + 1);
  size_t start = 0;
  while (start < rest.size()) {
    size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    if (slash > start) cwd_.push_back(rest.substr(start, slash - start));
    start = slash + 1;
  }
}

// Held bytes are written out before the descriptors close. An error in that last flush reaches no
// caller; Close is the call that returns one.
DosFs::~DosFs() { CloseAll(); }

std::string DosFs::HostPath(const Dir& dir) const {
  std::string p = root_;
  for (const std::string& d : dir) p += "/" + d;
  return p.empty() ? "/" : p;
}

std::string DosFs::CurrentDir() const { return DosPathOf(cwd_); }

// Walks down from the root, listing each parent to find the name DOS gives the next directory.
// "/My Documents/src" below the root shows as MYDOCU~1\SRC, if no sibling takes that number first.
std::string DosFs::DosPathOf(const Dir& dir) const {
  std::string out;
  Dir walked;
  for (const std::string& d : dir) {
    std::vector<HostEntry> list;
    std::string shown = DosUpper(d);
    if (ListHostDir(HostPath(walked), list))
      for (const HostEntry& e : list)
        if (e.host == d) shown = e.dos;
    out += (out.empty() ? "" : "\\") + shown;
    walked.push_back(d);
  }
  return out;
}

int DosFs::Locate(std::string_view path, Located& where) const {
  if (path.size() >= 2 && path[1] == ':') {
    if (DosUpper(path.substr(0, 1)) != "C") return doserr::kInvalidDrive;
    path.remove_prefix(2);
  }
  auto is_sep = [](char ch) { return ch == '\\' || ch == '/'; };
  // A path without a leading separator starts from a copy of cwd_, so the walk below never alters
  // the current directory.
  Dir dir = !path.empty() && is_sep(path[0]) ? Dir{} : cwd_;
  std::vector<std::string> parts;
  size_t start = 0;
  // The extra turn at i == path.size() closes the last part. Even an empty path yields one empty
  // part, which parts.back() relies on.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_sep(path[i])) {
      parts.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  where.leaf = parts.back();
  parts.pop_back();
  for (const std::string& p : parts) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!dir.empty()) dir.pop_back();  // ".." at the root stays at the root
      continue;
    }
    HostEntry e;
    // A regular file in the middle of a path counts as a missing directory.
    if (!LookUp(HostPath(dir), p, e) || !e.dir) return doserr::kPathNotFound;
    dir.push_back(e.host);
  }
  where.dir = std::move(dir);
  return 0;
}

int DosFs::ChangeDir(std::string_view path) {
  Located where;
  if (int e = Locate(path, where)) return e;
  Dir dir = where.dir;
  const std::string& leaf = where.leaf;
  if (leaf == "..") {
    if (!dir.empty()) dir.pop_back();
  } else if (!leaf.empty() && leaf != ".") {
    HostEntry e;
    if (!LookUp(HostPath(dir), leaf, e) || !e.dir) return doserr::kPathNotFound;
    dir.push_back(e.host);
  } else if (leaf.empty() && path.empty()) {
    return doserr::kPathNotFound;
  }
  struct stat st {};
  if (stat(HostPath(dir).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return doserr::kPathNotFound;
  // The only assignment to cwd_ here, made once the new directory is known to exist.
  cwd_ = std::move(dir);
  return 0;
}

int DosFs::Find(std::string_view spec, uint8_t mask, std::vector<DosEntry>& found) const {
  found.clear();
  Located where;
  if (int e = Locate(spec, where)) return e;
  const std::string dir_path = HostPath(where.dir);
  std::vector<HostEntry> list;
  if (!ListHostDir(dir_path, list)) return doserr::kPathNotFound;
  // An empty leaf, as in "C:\DIR\", names no entry to search for, so the result is no match rather
  // than the directory's contents.
  if (mask == dosattr::kVolume || where.leaf.empty()) return doserr::kFileNotFound;

  std::vector<DosEntry> dots;  // "." and "..", in every directory but the root
  if (!where.dir.empty()) {
    struct stat st {};
    if (stat(dir_path.c_str(), &st) == 0) dots.push_back(EntryOf(".", ".", st, dosattr::kDirectory));
    // One level up from where.dir, which is not empty here, so end() - 1 is valid.
    Dir parent(where.dir.begin(), where.dir.end() - 1);
    if (stat(HostPath(parent).c_str(), &st) == 0) dots.push_back(EntryOf("..", "..", st, dosattr::kDirectory));
  }
  auto admit = [&](const HostEntry& h) {
    uint8_t a = AttrOf(h.host, h.st);
    if (MaskAdmits(mask, a)) found.push_back(EntryOf(h.dos, h.host, h.st, a));
  };

  const std::string& leaf = where.leaf;
  if (leaf == "." || leaf == "..") {
    for (const DosEntry& d : dots)
      if (d.name == leaf && MaskAdmits(mask, d.attr)) found.push_back(d);
  } else if (const HostEntry* named = HasWildCards(leaf) ? nullptr : MatchName(list, leaf)) {
    admit(*named);  // a plain name finds what it opens, long and lower-case host names too
  } else {
    // The pattern is turned into a template once; each entry is then compared by its DOS name, so
    // "*~1.*" behaves like "*.*" because text after '*' is ignored.
    const std::string t = DosTemplate(leaf);
    for (const DosEntry& d : dots)
      if (MaskAdmits(mask, d.attr) && TemplateMatches(t, DosTemplate(d.name))) found.push_back(d);
    for (const HostEntry& h : list)
      if (TemplateMatches(t, DosTemplate(h.dos))) admit(h);
  }
  // DOS order: "." and ".." first, then by the names as DOS shows them.
  std::stable_sort(found.begin(), found.end(), [](const DosEntry& a, const DosEntry& b) {
    bool ad = a.name == "." || a.name == "..", bd = b.name == "." || b.name == "..";
    // Dot entries sort ahead of everything; between them the shorter "." comes first. Plain byte
    // order alone would put names starting with '!' or '#' before them.
    if (ad != bd) return ad;
    if (ad) return a.name.size() < b.name.size();
    return a.name < b.name;
  });
  return found.empty() ? doserr::kFileNotFound : 0;
}

int DosFs::Resolve(std::string_view path, std::string& host) const {
  Located where;
  if (int e = Locate(path, where)) return e;
  Dir dir = where.dir;
  if (where.leaf == "..") {
    if (!dir.empty()) dir.pop_back();
  } else if (!where.leaf.empty() && where.leaf != ".") {
    HostEntry e;
    // Only the last component gives file not found; Locate has already reported missing
    // directories as path not found.
    if (!LookUp(HostPath(dir), where.leaf, e)) return doserr::kFileNotFound;
    dir.push_back(e.host);
  }
  host = HostPath(dir);
  return 0;
}

int DosFs::FullName(std::string_view path, std::string& dos, std::string& host, bool& is_dir) const {
  Located where;
  if (int e = Locate(path, where)) return e;
  Dir dir = where.dir;
  if (where.leaf == "..") {
    if (!dir.empty()) dir.pop_back();
  } else if (!where.leaf.empty() && where.leaf != ".") {
    HostEntry e;
    if (!LookUp(HostPath(dir), where.leaf, e)) return doserr::kFileNotFound;
    dir.push_back(e.host);
  }
  struct stat st {};
  host = HostPath(dir);
  // Needed for paths ending in a separator, "." or "..", where no look-up proved that the
  // directory is still there.
  if (!StatUsable(host, st)) return doserr::kFileNotFound;
  is_dir = S_ISDIR(st.st_mode);
  dos = "C:\\" + DosPathOf(dir);
  return 0;
}

// ---- Handles ----

int DosFs::NewHandle(int fd, uint16_t& handle) {
  // 0-4 are the standard devices; DOS numbers files from 5.
  for (uint16_t h = 5; h < 260; ++h) {
    if (!handles_.count(h)) {
      handles_[h] = fd;
      handle = h;
      return 0;
    }
  }
  close(fd);
  return doserr::kTooManyFiles;
}

namespace {

// Opens a regular file without ever waiting on a FIFO or a device.
int OpenRegular(const std::string& path, int flags, int& fd) {
  // O_NONBLOCK keeps open() from waiting for the other end of a FIFO. It is cleared again below
  // once the file proves regular.
  fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    if (errno == ENOENT) return doserr::kFileNotFound;
    if (errno == EMFILE || errno == ENFILE) return doserr::kTooManyFiles;
    return doserr::kAccessDenied;
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the answer holds for the very file that will be
  // used. On every failure fd ends as -1.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return doserr::kFileNotFound;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

}  // namespace

int DosFs::Open(std::string_view path, int access, uint16_t& handle) {
  if (access < 0 || access > 2) return doserr::kInvalidAccess;
  FlushAll();  // a file opened again sees what was written to it
  Located where;
  if (int e = Locate(path, where)) return e;
  HostEntry h;
  if (!LookUp(HostPath(where.dir), where.leaf, h)) return doserr::kFileNotFound;
  if (h.dir) return doserr::kAccessDenied;
  // Reading a read-only file is allowed; either kind of write access is refused before the file is
  // opened.
  if (access != 0 && (AttrOf(h.host, h.st) & dosattr::kReadOnly)) return doserr::kAccessDenied;
  const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = -1;
  if (int e = OpenRegular(Join(HostPath(where.dir), h.host), flags[access], fd)) return e;
  return NewHandle(fd, handle);
}

int DosFs::Create(std::string_view path, uint16_t& handle) {
  FlushAll();
  Located where;
  if (int e = Locate(path, where)) return e;
  std::string name;
  HostEntry h;
  const std::string dir = HostPath(where.dir);
  // An existing file is found by any name DOS accepts and keeps its host name, so creating
  // README.TXT can empty a host file named readme.txt.
  if (LookUp(dir, where.leaf, h)) {
    if (h.dir || (AttrOf(h.host, h.st) & dosattr::kReadOnly)) return doserr::kAccessDenied;
    name = h.host;
  } else {
    // A new file keeps the name as it was given, without its padding blanks.
    name = StripPadding(where.leaf);
    if (name.empty() || AllDots(name) || HasWildCards(name)) return doserr::kPathNotFound;
    for (unsigned char ch : name)
      if (ch < 32) return doserr::kPathNotFound;
    struct stat st {};
    // A FIFO, a socket, a device or a dangling link is no file for DOS, and is never written
    // through (a dangling link could lead out of C:).
    if (lstat(Join(dir, name).c_str(), &st) == 0) return doserr::kFileNotFound;
  }
  int fd = -1;
  if (int e = OpenRegular(Join(dir, name), O_RDWR | O_CREAT | O_TRUNC, fd))
    return e == doserr::kFileNotFound ? doserr::kPathNotFound : e;
  return NewHandle(fd, handle);
}

int DosFs::Read(uint16_t handle, char* buffer, size_t count, size_t& got) {
  got = 0;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return doserr::kInvalidHandle;
  FlushAll();  // another handle on the same file reads what was written
  // Short reads are repeated until count or end of file, so got below count normally means the
  // end. An error after some bytes still returns them as success; only an error with nothing read
  // is a fault.
  while (got < count) {
    ssize_t n = read(it->second, buffer + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return got ? 0 : doserr::kReadFault;
    if (n == 0) break;
    got += size_t(n);
  }
  return 0;
}

namespace {

// Hands bytes to a host file: 0, a DOS error, or a short count when the disk is full.
int WriteAll(int fd, const char* bytes, size_t count, size_t& put) {
  // A full disk also returns 0, with put below count. FlushAll tells that from success by
  // comparing the two.
  put = 0;
  while (put < count) {
    ssize_t n = write(fd, bytes + put, count - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ENOSPC) return 0;  // DOS reports a full disk as a short write
    if (n < 0) return doserr::kWriteFault;
    put += size_t(n);
  }
  return 0;
}

// Limits for held-back writes: reaching either one in Write sends the bytes out.
constexpr size_t kHoldBytes = 64 * 1024;
constexpr auto kHoldTime = std::chrono::milliseconds(50);

}  // namespace

int DosFs::Write(uint16_t handle, const char* bytes, size_t count, size_t& put) {
  put = 0;
  if (handles_.find(handle) == handles_.end()) return doserr::kInvalidHandle;
  // There is one buffer for all handles, and it holds bytes of one handle at a time. Switching
  // handles empties it first.
  if (handle != pending_handle_) FlushAll();  // bytes reach the file in the order written
  // Errors stay in failed_ until the handle is closed, so every later Write fails the same way and
  // adds nothing to the buffer.
  if (auto f = failed_.find(handle); f != failed_.end()) {
    // An earlier write of this handle failed: a full disk is a short write, as DOS reports it.
    return f->second == doserr::kDiskFull ? 0 : f->second;
  }
  const auto now = std::chrono::steady_clock::now();
  if (pending_.empty()) {
    pending_handle_ = handle;
    // The clock starts with the first held bytes and is not moved by later ones, so a steady
    // trickle of small writes still goes out.
    pending_since_ = now;
  }
  pending_.append(bytes, count);
  put = count;
  // Age is checked only here, so held bytes otherwise wait for another call that flushes. Writing
  // 100 bytes to an empty buffer just holds them; writing 65536 goes straight through.
  if (pending_.size() >= kHoldBytes || now - pending_since_ >= kHoldTime) {
    FlushAll();
    if (auto f = failed_.find(handle); f != failed_.end()) {
      // Zero is reported for this call's bytes, though some held ones may have reached the file.
      put = 0;
      return f->second == doserr::kDiskFull ? 0 : f->second;
    }
  }
  return 0;
}

void DosFs::FlushAll() {
  if (pending_.empty()) return;
  const uint16_t handle = pending_handle_;
  std::string bytes;
  // The buffer is emptied before writing, so bytes that fail are not tried again by the next
  // flush.
  bytes.swap(pending_);
  pending_handle_ = 0;
  auto h = handles_.find(handle);
  if (h == handles_.end()) return;
  size_t done = 0;
  int e = WriteAll(h->second, bytes.data(), bytes.size(), done);
  if (e == 0 && done < bytes.size()) e = doserr::kDiskFull;
  // The result is recorded, not returned, because the flush may have been set off by a call on
  // another handle. emplace keeps the first error if one is already there.
  if (e != 0) failed_.emplace(handle, e);
}

int DosFs::Seek(uint16_t handle, int64_t offset, int whence, int64_t& position) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return doserr::kInvalidHandle;
  if (whence < 0 || whence > 2) return doserr::kInvalidFunction;
  // Held bytes belong at the old position, and offsets from the current position or the end are
  // only right once they are in the file.
  FlushAll();
  const int how[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t p = lseek(it->second, off_t(offset), how[whence]);
  if (p < 0) return doserr::kInvalidFunction;
  position = int64_t(p);
  return 0;
}

int DosFs::Close(uint16_t handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return doserr::kInvalidHandle;
  // Must run while the handle is still in handles_, or FlushAll would find no descriptor and drop
  // the bytes.
  FlushAll();
  int flushed = 0;
  if (auto f = failed_.find(handle); f != failed_.end()) {
    flushed = f->second;
    failed_.erase(f);
  }
  int r = close(it->second);
  handles_.erase(it);
  // The handle is gone by now whatever happened. A held write's error takes precedence over the
  // result of close().
  if (flushed) return flushed;
  return r == 0 ? 0 : doserr::kWriteFault;
}

void DosFs::CloseAll() {
  FlushAll();
  for (auto& [h, fd] : handles_) close(fd);
  handles_.clear();
  failed_.clear();
}

std::optional<DiskSpace> DosFs::Disk() const {
  struct statvfs v {};
  // An empty directory list means the root, so the figures are for the host file system that holds
  // C:\.
  if (statvfs(HostPath({}).c_str(), &v) != 0) return std::nullopt;
  uint64_t unit = v.f_frsize ? v.f_frsize : v.f_bsize;
  return DiskSpace{uint64_t(v.f_blocks) * unit, uint64_t(v.f_bavail) * unit};
}

DiskGeometry DiskGeometryOf(const DiskSpace& d) {
  uint64_t sector = 512, per_cluster = 1;
  // Doubles the cluster until its count fits 16 bits. For 1 GiB, 32 sectors of 512 bytes give
  // 65536 clusters, one too many, so it stops at 64 sectors and 32768 clusters. Sectors grow only
  // after sectors per cluster reach 0x8000; beyond that the counts are capped.
  while (d.total / (sector * per_cluster) > 0xFFFF) {
    if (per_cluster < 0x8000) per_cluster *= 2;
    else if (sector < 0x8000) sector *= 2;
    else break;
  }
  const uint64_t cluster = sector * per_cluster;
  return {uint16_t(per_cluster), uint16_t(sector), uint16_t(std::min<uint64_t>(d.free / cluster, 0xFFFF)),
          uint16_t(std::min<uint64_t>(d.total / cluster, 0xFFFF))};
}

std::unique_ptr<DosFs> MakeDosFs(const std::string& root) {
  char buf[PATH_MAX];
  const char* cwd = getcwd(buf, sizeof buf);
  return std::make_unique<DosFs>(root, cwd ? cwd : "/");
}

// ---- Searches ----

uint32_t DosFs::KeepSearch(std::vector<DosEntry> entries) {
  constexpr size_t kKept = 64;  // searches a program abandons are dropped, oldest first
  while (searches_.size() >= kKept) searches_.erase(searches_.begin());
  uint32_t id = next_search_++;
  // When the counter wraps it skips 0.
  if (next_search_ == 0) next_search_ = 1;
  searches_[id] = std::move(entries);
  return id;
}

const DosEntry* DosFs::SearchEntry(uint32_t id, size_t index) {
  auto it = searches_.find(id);
  if (it == searches_.end()) return nullptr;
  // Asking past the last entry also ends the search, so its id is unknown from then on. A returned
  // pointer lies inside the kept list and must not be used once that search is dropped, here or by
  // KeepSearch.
  if (index >= it->second.size()) {
    searches_.erase(it);
    return nullptr;
  }
  return &it->second[index];
}

}  // namespace pc
