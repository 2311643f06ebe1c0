// The print queue's state file: text format, lock file, write to a new file and rename.
#include "platform/print/queue_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/signals.h"

namespace pc {
namespace {

constexpr size_t kMaxFileBytes = 1 << 20;  // far beyond 32 entries; a bigger file is not ours

std::string Escaped(std::string_view host) {
  std::string out;
  for (unsigned char ch : host) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (ch < 0x20 || ch == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", ch);
          out += buf;
        } else {
          out += char(ch);
        }
    }
  }
  return out;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool Unescaped(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch != '\\') {
      out += ch;
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// A DOS full path as the spooler queues it: drive, colon, backslash, at most 63 characters,
// no control characters.
bool IsQueuedDosPath(std::string_view dos) {
  if (dos.size() < 3 || dos.size() > kMaxDosPath) return false;
  if (!(dos[0] >= 'A' && dos[0] <= 'Z') || dos[1] != ':' || dos[2] != '\\') return false;
  for (unsigned char ch : dos)
    if (ch < 0x20 || ch == 0x7F) return false;
  return true;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Makes dir and its missing parents, owner-only as a state folder is.
bool MakeDirs(const std::string& dir, std::string& why) {
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    why = dir + " is not a directory";
    return false;
  }
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash), why)) return false;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    why = Errno("cannot make the directory " + dir);
    return false;
  }
  return true;
}

// Holds the exclusive lock on the lock file while it lives.
class Lock {
 public:
  ~Lock() {
    if (fd_ >= 0) close(fd_);  // closing lets go of the lock
  }
  bool Take(const std::string& dir, double wait_seconds, std::string& why) {
    if (!MakeDirs(dir, why)) return false;
    const std::string path = dir + "/print-queue.lock";
    // Without waiting: whatever stands there (a device, a FIFO) is opened at once or refused.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
      why = Errno("cannot open the lock file " + path);
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait_seconds);
    for (;;) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
      // A signal that asks the run to end ends the wait for another program's lock.
      if (EndingMarked()) {
        CheckStop();
        why = path + " was not locked: a signal ended the wait";
        return false;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        why = Errno("cannot lock " + path);
        return false;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        why = path + " stays locked by another program";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

 private:
  int fd_ = -1;
};

// Reads the state file: 0, or kAccessDenied with why. A missing file is an empty queue.
int ReadQueue(const std::string& path, std::vector<QueuedFile>& files, std::string& why) {
  files.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    why = Errno("cannot read " + path);
    return spoolerr::kAccessDenied;
  }
  struct stat st {};
  std::string text;
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    close(fd);
    why = path + " is not a regular file; it is left as it is";
    return spoolerr::kAccessDenied;
  }
  if (ok && size_t(st.st_size) > kMaxFileBytes) {
    close(fd);
    why = path + " is larger than a print queue can be; it is left as it is";
    return spoolerr::kAccessDenied;
  }
  char buf[8192];
  while (ok) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR && !EndingMarked()) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text.append(buf, size_t(n));
    if (text.size() > kMaxFileBytes) break;
  }
  if (!ok) {
    why = Errno("cannot read " + path);
    close(fd);
    return spoolerr::kAccessDenied;
  }
  close(fd);
  std::string what;
  bool future = false;
  if (!ParseQueueFile(text, files, what, future)) {
    files.clear();
    why = path + ": " + what + "; it is left as it is";
    return spoolerr::kAccessDenied;
  }
  return 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR && !EndingMarked()) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// Writes the queue to a new file, flushes it to disk and renames it over the old one: the file
// is always the old queue or the new one, whole. The folder is not flushed (a second flush that
// doubles the cost of a change): after a power loss the last change may be missing, never half
// there.
int WriteQueue(const std::string& path, const std::vector<QueuedFile>& files,
               std::string& why) {
  const std::string fresh = path + ".new";
  const std::string not_regular = fresh + " is not a regular file; it is left as it is";
  // Opened without waiting (a FIFO there would hold the lock for good) and without emptying
  // it, so that something else found there is refused untouched.
  int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int e = errno;
    struct stat st {};
    if (lstat(fresh.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      why = not_regular;
    } else {
      errno = e;
      why = Errno("cannot write " + fresh);
    }
    return spoolerr::kAccessDenied;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    why = not_regular;
    return spoolerr::kAccessDenied;
  }
  bool ok = ftruncate(fd, 0) == 0 && fchmod(fd, 0600) == 0 && WriteAll(fd, FormatQueueFile(files)) &&
            fsync(fd) == 0;
  if (!ok) why = Errno("cannot write " + fresh);
  if (close(fd) != 0 && ok) {
    ok = false;
    why = Errno("cannot write " + fresh);
  }
  if (ok && rename(fresh.c_str(), path.c_str()) != 0) {
    ok = false;
    why = Errno("cannot replace " + path);
  }
  if (!ok) {
    unlink(fresh.c_str());
    return spoolerr::kAccessDenied;
  }
  return 0;
}

}  // namespace

std::string FormatQueueFile(const std::vector<QueuedFile>& files) {
  std::string out = std::string(kQueueFileHeader) + std::to_string(kQueueFileVersion) + "\n";
  for (const QueuedFile& f : files) out += f.dos + "\t" + Escaped(f.host) + "\n";
  return out;
}

bool ParseQueueFile(std::string_view text, std::vector<QueuedFile>& files, std::string& why, bool& future) {
  files.clear();
  future = false;
  size_t eol = text.find('\n');
  std::string_view first = text.substr(0, eol);
  if (first.substr(0, kQueueFileHeader.size()) != kQueueFileHeader) {
    why = "the first line does not name the print-queue format";
    return false;
  }
  std::string_view version = first.substr(kQueueFileHeader.size());
  if (version.empty() || version.size() > 9 || version.find_first_not_of("0123456789") != std::string_view::npos) {
    why = "the first line names no format version";
    return false;
  }
  int v = std::stoi(std::string(version));
  if (v > kQueueFileVersion) {
    future = true;
    why = "written in format " + std::to_string(v) + ", newer than this program's " +
          std::to_string(kQueueFileVersion);
    return false;
  }
  int line = 1;
  size_t pos = eol == std::string_view::npos ? text.size() : eol + 1;
  while (pos < text.size()) {
    ++line;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    pos = end + 1;
    if (l.empty()) continue;
    size_t tab = l.find('\t');
    QueuedFile f;
    if (tab == std::string_view::npos) {
      why = "line " + std::to_string(line) + " has no tab between the DOS name and the host path";
      return false;
    }
    f.dos = std::string(l.substr(0, tab));
    if (!IsQueuedDosPath(f.dos)) {
      why = "line " + std::to_string(line) + " does not begin with a DOS full path of at most 63 characters";
      return false;
    }
    if (!Unescaped(l.substr(tab + 1), f.host) || f.host.empty() || f.host[0] != '/' ||
        f.host.find('\0') != std::string::npos) {
      why = "line " + std::to_string(line) + " does not end with a host path";
      return false;
    }
    files.push_back(std::move(f));
  }
  return true;
}

std::string StateDirectory(const Settings& s) {
  // A relative XDG_STATE_HOME is not valid and is passed over, as the base directory rules say.
  if (s.state_home && !s.state_home->empty() && (*s.state_home)[0] == '/') return *s.state_home + "/textsuite";
  if (s.home && !s.home->empty() && (*s.home)[0] == '/') return *s.home + "/.local/state/textsuite";
  return "";
}

QueueFile::QueueFile(std::string dir, double lock_wait_seconds)
    : dir_(std::move(dir)), path_(dir_ + "/print-queue"), lock_wait_(lock_wait_seconds) {}

int QueueFile::Locked(const std::function<int(std::vector<QueuedFile>&, bool& changed)>& change,
                      std::string& why) {
  Lock lock;
  if (!lock.Take(dir_, lock_wait_, why)) return spoolerr::kAccessDenied;
  std::vector<QueuedFile> files;
  if (int e = ReadQueue(path_, files, why)) return e;
  bool changed = false;
  int result = change(files, changed);
  if (changed)
    if (int e = WriteQueue(path_, files, why)) return e;
  return result;
}

bool QueueFile::Usable(std::string& why) {
  return Locked([](std::vector<QueuedFile>&, bool&) { return 0; }, why) == 0;
}

int QueueFile::List(std::vector<QueuedFile>& files, std::string& why) {
  return Locked(
      [&](std::vector<QueuedFile>& queued, bool&) {
        files = queued;
        return 0;
      },
      why);
}

int QueueFile::Add(const QueuedFile& file, int capacity, std::string& why) {
  return Locked(
      [&](std::vector<QueuedFile>& queued, bool& changed) {
        if (int(queued.size()) >= capacity) return spoolerr::kQueueFull;
        queued.push_back(file);
        changed = true;
        return 0;
      },
      why);
}

int QueueFile::Remove(const std::function<bool(const QueuedFile&)>& match, std::string& why) {
  return Locked(
      [&](std::vector<QueuedFile>& queued, bool& changed) {
        size_t before = queued.size();
        std::erase_if(queued, match);
        changed = queued.size() != before;
        return changed ? 0 : spoolerr::kFileNotFound;
      },
      why);
}

int QueueFile::Clear(std::string& why) {
  return Locked(
      [](std::vector<QueuedFile>& queued, bool& changed) {
        changed = !queued.empty();
        queued.clear();
        return 0;
      },
      why);
}

}  // namespace pc
