// Host directories as DOS sees them: listing, look-up by the names DOS gives, attributes, and
// opening the regular files among them.
#include "platform/dos/host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc {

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
    if (!StatUsable(Join(dir, name), he.st)) continue;
    he.dir = S_ISDIR(he.st.st_mode);
    out.push_back(std::move(he));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const HostEntry& a, const HostEntry& b) { return a.host < b.host; });
  std::vector<std::string> hosts;
  hosts.reserve(out.size());
  for (const HostEntry& e : out) hosts.push_back(e.host);
  std::vector<std::string> names = DosNames(hosts);
  for (size_t i = 0; i < out.size(); ++i) out[i].dos = std::move(names[i]);
  return true;
}

bool AllDots(std::string_view s) { return !s.empty() && s.find_first_not_of('.') == std::string_view::npos; }

// The entry a name given to DOS stands for: its host name exactly, its DOS name, or its host
// name in another case (the first in sorted order).
const HostEntry* MatchName(const std::vector<HostEntry>& list, std::string_view given) {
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
  if (given.empty() || AllDots(given)) return false;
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
  uint8_t a = S_ISDIR(st.st_mode) ? dosattr::kDirectory : dosattr::kArchive;
  if (!(st.st_mode & S_IWUSR)) a |= dosattr::kReadOnly;
  if (!host.empty() && host[0] == '.') a |= dosattr::kHidden;
  return a;
}


// Opens a regular file without ever waiting on a FIFO or a device.
int OpenRegular(const std::string& path, int flags, int& fd) {
  fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    if (errno == ENOENT) return doserr::kFileNotFound;
    if (errno == EMFILE || errno == ENFILE) return doserr::kTooManyFiles;
    return doserr::kAccessDenied;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return doserr::kFileNotFound;
  }
  // Reads and writes wait as for any file; a descriptor that cannot be switched back is no use.
  const int flags_now = fcntl(fd, F_GETFL);
  if (flags_now < 0 || fcntl(fd, F_SETFL, flags_now & ~O_NONBLOCK) < 0) {
    close(fd);
    fd = -1;
    return doserr::kAccessDenied;
  }
  return 0;
}

}  // namespace pc
