// The DOS view of one host directory tree: drive C:, the current directory, path look-up,
// searches, and the files it opens.
#include "platform/dos/dosfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/dos/host_dir.h"

namespace pc {
namespace {

// A directory keeps size 0. A file too big for the 32-bit field shows 0xFFFFFFFF instead of
// wrapping: 5 GiB would otherwise read as 1 GiB.
DosEntry EntryOf(const std::string& name, const std::string& host, const struct stat& st, uint8_t attr) {
  DosEntry e;
  e.name = name;
  e.host = host;
  e.attr = attr;
  e.stamp = DosStampOfHostTime(int64_t(st.st_mtime));
  if (!S_ISDIR(st.st_mode))
    e.size = uint64_t(st.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(st.st_size);
  return e;
}

// Find first's rule: hidden, system and directory entries only when the mask has their bit.
bool MaskAdmits(uint8_t mask, uint8_t attr) {
  const uint8_t special = dosattr::kHidden | dosattr::kSystem | dosattr::kDirectory;
  // Read-only and archive bits never keep an entry out. A hidden directory needs both bits in the
  // mask: with kDirectory alone the hidden bit is left over and it is refused.
  return (attr & special & ~mask) == 0;
}

// Resolving links on both the root and the working directory lets the constructor compare them as
// plain text. A path that cannot be resolved is used as given.
std::string Normalized(const std::string& path) {
  char buf[PATH_MAX];
  std::string p = realpath(path.c_str(), buf) ? std::string(buf) : path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

DosFs::DosFs(const std::string& root, const std::string& host_cwd) {
  std::string r = Normalized(root.empty() ? "/" : root);
  // The root "/" is kept as "", so HostPath can append "/" and a name without doubling the slash.
  root_ = r == "/" ? "" : r;
  std::string cwd = Normalized(host_cwd.empty() ? "/" : host_cwd);
  std::string rest;
  // The part of cwd below the root becomes the current directory. The slash test after the prefix
  // keeps a root /data/c from claiming /data/cd; a cwd elsewhere leaves rest empty, which means
  // C:\.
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

DosFs::~DosFs() = default;

std::string DosFs::HostPath(const Dir& dir) const {
  std::string p = root_;
  for (const std::string& d : dir) p += "/" + d;
  // Only the root "/" with no directories below it gets here as an empty string.
  return p.empty() ? "/" : p;
}

std::string DosFs::CurrentDir() const { return DosPathOf(cwd_); }

std::string DosFs::DosPathOf(const Dir& dir) const {
  std::string out;
  Dir walked;
  // Each level is listed anew, because a NAME~N form depends on the other names in that directory.
  // If the listing fails or lacks the name, the upper-cased host name is shown instead.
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

// Resolves every component but the last; the leaf is handed back unchecked, so each caller decides
// what a missing one means. where.dir is set only on success.
int DosFs::Locate(std::string_view path, Located& where) const {
  if (path.size() >= 2 && path[1] == ':') {
    if (DosUpper(path.substr(0, 1)) != "C") return doserr::kInvalidDrive;
    path.remove_prefix(2);
  }
  auto is_sep = [](char ch) { return ch == '\\' || ch == '/'; };
  // With the drive already cut off, "C:NAME" starts from the current directory and "C:\NAME" from
  // the root.
  Dir dir = !path.empty() && is_sep(path[0]) ? Dir{} : cwd_;
  std::vector<std::string> parts;
  size_t start = 0;
  // Going one step past the end stores the last part too, so parts is never empty and parts.back()
  // is valid even for an empty path. "\A\B.TXT" gives "", "A", "B.TXT"; a trailing separator gives
  // an empty leaf.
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
    if (!LookUp(HostPath(dir), p, e) || !e.dir) return doserr::kPathNotFound;
    // The host name is kept, not the spelling given, since HostPath builds real host paths from
    // these parts.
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
    // Nothing is stored in cwd_ yet: a failure at any step leaves the current directory as it was.
    dir.push_back(e.host);
  } else if (leaf.empty() && path.empty()) {
    // Locate works on its own copy of the view, so path still holds any drive here: "C:" and "\"
    // pass with an empty leaf, and only a wholly empty path is refused.
    return doserr::kPathNotFound;
  }
  struct stat st {};
  // An empty leaf, "." and ".." were never looked up, so this is where a directory that has since
  // vanished is noticed.
  if (stat(HostPath(dir).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return doserr::kPathNotFound;
  cwd_ = std::move(dir);
  return 0;
}

int DosFs::Find(std::string_view spec, uint8_t mask, std::vector<DosEntry>& found) const {
  found.clear();
  Located where;
  if (int e = Locate(spec, where)) return e;
  const std::string dir_path = HostPath(where.dir);
  std::vector<HostEntry> list;
  // A directory that is there but may not be read is an access error, not a missing path.
  if (!ListHostDir(dir_path, list)) return errno == EACCES ? doserr::kAccessDenied : doserr::kPathNotFound;
  // This comes after the listing, so a bad directory is reported ahead of a mere lack of matches.
  // A mask with other bits besides kVolume searches as usual.
  if (mask == dosattr::kVolume || where.leaf.empty()) return doserr::kFileNotFound;

  std::vector<DosEntry> dots;  // "." and "..", in every directory but the root
  if (!where.dir.empty()) {
    struct stat st {};
    if (stat(dir_path.c_str(), &st) == 0) dots.push_back(EntryOf(".", ".", st, dosattr::kDirectory));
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
    // If the mask refuses the named entry, the search ends empty; templates are not tried as a
    // second chance.
    admit(*named);  // a plain name finds what it opens, long and lower-case host names too
  } else {
    // Patterns land here, and so do plain names MatchName did not find. A template cuts long
    // parts, so "README12345.TXT" can still match README12.TXT.
    const std::string t = DosTemplate(leaf);
    for (const DosEntry& d : dots)
      if (MaskAdmits(mask, d.attr) && TemplateMatches(t, DosTemplate(d.name))) found.push_back(d);
    for (const HostEntry& h : list)
      if (TemplateMatches(t, DosTemplate(h.dos))) admit(h);
  }
  // DOS order: "." and ".." first, then by the names as DOS shows them.
  std::stable_sort(found.begin(), found.end(), [](const DosEntry& a, const DosEntry& b) {
    bool ad = a.name == "." || a.name == "..", bd = b.name == "." || b.name == "..";
    if (ad != bd) return ad;
    if (ad) return a.name.size() < b.name.size();
    return a.name < b.name;
  });
  return found.empty() ? doserr::kFileNotFound : 0;
}

// Unlike Locate, this resolves the leaf too: a missing leaf is file not found, a missing directory
// before it path not found. An empty leaf or "." names the directory itself.
int DosFs::Walk(std::string_view path, Dir& dir) const {
  Located where;
  if (int e = Locate(path, where)) return e;
  dir = std::move(where.dir);
  if (where.leaf == "..") {
    if (!dir.empty()) dir.pop_back();
  } else if (!where.leaf.empty() && where.leaf != ".") {
    HostEntry e;
    if (!LookUp(HostPath(dir), where.leaf, e)) return doserr::kFileNotFound;
    dir.push_back(e.host);
  }
  return 0;
}

int DosFs::Resolve(std::string_view path, std::string& host) const {
  Dir dir;
  if (int e = Walk(path, dir)) return e;
  host = HostPath(dir);
  return 0;
}

int DosFs::FullName(std::string_view path, std::string& dos, std::string& host, bool& is_dir) const {
  Dir dir;
  if (int e = Walk(path, dir)) return e;
  struct stat st {};
  host = HostPath(dir);
  // Walk does not check paths that end in an empty leaf, "." or "..", so existence is settled
  // here. host is already set when this fails.
  if (!StatUsable(host, st)) return doserr::kFileNotFound;
  is_dir = S_ISDIR(st.st_mode);
  dos = "C:\\" + DosPathOf(dir);
  return 0;
}

int DosFs::Open(std::string_view path, int access, uint16_t& handle) {
  if (access < 0 || access > 2) return doserr::kInvalidAccess;
  FlushAll();  // a file opened again sees what was written to it
  Located where;
  if (int e = Locate(path, where)) return e;
  HostEntry h;
  if (!LookUp(HostPath(where.dir), where.leaf, h)) return doserr::kFileNotFound;
  if (h.dir) return doserr::kAccessDenied;
  if (access != 0 && (AttrOf(h.host, h.st) & dosattr::kReadOnly)) return doserr::kAccessDenied;
  // Indexed by access, which the range check at the top has limited to 0..2.
  const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = -1;
  if (int e = OpenRegular(Join(HostPath(where.dir), h.host), flags[access], fd)) return e;
  return handles_.Add(fd, access, handle);
}

int DosFs::Create(std::string_view path, uint16_t& handle) {
  FlushAll();
  Located where;
  if (int e = Locate(path, where)) return e;
  std::string name;
  HostEntry h;
  const std::string dir = HostPath(where.dir);
  // This result also picks the open flags below: truncate what exists, or insist on making a new
  // file.
  const bool existing = LookUp(dir, where.leaf, h);
  if (existing) {
    if (h.dir || (AttrOf(h.host, h.st) & dosattr::kReadOnly)) return doserr::kAccessDenied;
    name = h.host;
  } else {
    // A new file keeps the name as it was given, without its padding blanks.
    name = StripPadding(where.leaf);
    // LookUp refuses empty and all-dot names, so they arrive here as if new and must be turned
    // away.
    if (name.empty() || AllDots(name) || HasWildCards(name)) return doserr::kPathNotFound;
    for (unsigned char ch : name)
      if (ch < 32) return doserr::kPathNotFound;
    struct stat st {};
    // A FIFO, a socket, a device or a dangling link is no file for DOS, and is never written
    // through (a dangling link could lead out of C:).
    if (lstat(Join(dir, name).c_str(), &st) == 0) return doserr::kFileNotFound;
  }
  // A name that was not there is made new: one that appeared since the look is never truncated.
  const int flags = existing ? O_RDWR | O_TRUNC : O_RDWR | O_CREAT | O_EXCL;
  int fd = -1;
  // OpenRegular's file not found becomes path not found, as a missing file is no obstacle to
  // creating one.
  if (int e = OpenRegular(Join(dir, name), flags, fd))
    return e == doserr::kFileNotFound ? doserr::kPathNotFound : e;
  return handles_.Add(fd, 2, handle);
}

std::optional<DiskSpace> DosFs::Disk() const {
  struct statvfs v {};
  if (statvfs(HostPath({}).c_str(), &v) != 0) return std::nullopt;
  // Block counts are in f_frsize units; f_bsize stands in when that is 0. f_bavail counts the
  // blocks open to ordinary users, so reserved space is not shown as free.
  uint64_t unit = v.f_frsize ? v.f_frsize : v.f_bsize;
  return DiskSpace{uint64_t(v.f_blocks) * unit, uint64_t(v.f_bavail) * unit};
}

}  // namespace pc
