// The host file system as DOS sees it: drive C:, the current directory, 8.3 names, searches, handles.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// DOS error numbers.
namespace doserr {
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidAccess = 12;
constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kDiskFull = 39;  // insufficient disk space
}  // namespace doserr

// DOS file attributes.
namespace dosattr {
constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10, kArchive = 0x20;
}  // namespace dosattr

// ---- The pure rules: names, wild cards, time stamps ----

// Upper case, ASCII letters only (other bytes stay as they are).
std::string DosUpper(std::string_view s);
bool HasWildCards(std::string_view name);
// A character DOS allows in a name part or extension.
bool IsDosNameChar(unsigned char ch);
// Whether the name, upper-cased, is a valid 8.3 name as it stands.
bool IsShortName(std::string_view name);
// The 11-character template of a wild-card pattern or a name: 8 name positions, 3 extension
// positions, blank-padded and upper-cased ("." and ".." keep their dots in the name positions).
std::string DosTemplate(std::string_view pattern);
// Whether a name's template matches a pattern's template ('?' matches anything, a blank too).
bool TemplateMatches(std::string_view pattern_template, std::string_view name_template);
// Whether the DOS name (NAME.EXT) matches the wild-card pattern.
bool DosWildMatch(std::string_view pattern, std::string_view name);
// The DOS names of one directory's host names: result[i] belongs to hosts[i]. Valid 8.3 names
// without a case twin stay as they are; the others get NAME~N.EXT, numbered in sorted order.
std::vector<std::string> DosNames(const std::vector<std::string>& hosts);
// A name with the blanks that pad its name part and extension part removed ("README  .TXT").
std::string StripPadding(std::string_view name);

// DOS time and date words.
struct DosStamp {
  uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  bool operator==(const DosStamp&) const = default;
};
// Packs a local date and time, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
DosStamp DosStampOf(int year, int month, int day, int hour, int minute, int second);
// The stamp of a host time (seconds since the epoch), in local time.
DosStamp DosStampOfHostTime(int64_t seconds);

// ---- The DOS view of one host directory tree ----

// One entry of a search, as find first and find next report it.
struct DosEntry {
  std::string name;  // as DOS shows it: NAME.EXT, "." or ".."
  std::string host;  // the host name of the entry
  uint8_t attr = 0;
  DosStamp stamp;
  uint32_t size = 0;
};

struct DiskSpace {
  uint64_t total = 0;
  uint64_t free = 0;
};

// The disk as INT 21h function 36h describes it: clusters large enough that the 16-bit cluster
// counts carry the whole disk (more sectors a cluster first, then sectors up to 32 KiB).
struct DiskGeometry {
  uint16_t sectors_per_cluster = 1;
  uint16_t bytes_per_sector = 512;
  uint16_t free_clusters = 0;
  uint16_t total_clusters = 0;
};
DiskGeometry DiskGeometryOf(const DiskSpace& d);

class DosFs {
 public:
  // root: the host directory that is C:\; host_cwd: the host working directory (C:\ when it
  // lies outside the root).
  DosFs(const std::string& root, const std::string& host_cwd);
  ~DosFs();
  DosFs(const DosFs&) = delete;
  DosFs& operator=(const DosFs&) = delete;

  // The host path of C:\.
  std::string RootHostPath() const { return HostPath({}); }
  // The current directory as DOS shows it, without drive and leading backslash ("" at the root).
  std::string CurrentDir() const;
  std::string CurrentHostDir() const { return HostPath(cwd_); }
  // Makes a directory current: 0 or a DOS error (3, 15).
  int ChangeDir(std::string_view path);

  // The entries a search for spec with the attribute mask returns, in DOS order: 0 or a DOS
  // error (2 no match, 3 no such directory, 15 another drive).
  int Find(std::string_view spec, uint8_t mask, std::vector<DosEntry>& found) const;
  // The host path of an existing regular file or directory: 0 or a DOS error.
  int Resolve(std::string_view path, std::string& host) const;
  // The DOS full path ("C:\DIR\NAME.EXT", "C:\" at the root) of an existing regular file or
  // directory, with its host path: 0 or a DOS error (2, 3, 15).
  int FullName(std::string_view path, std::string& dos, std::string& host, bool& is_dir) const;

  // File handles. access: 0 read, 1 write, 2 both. Every call returns 0 or a DOS error.
  int Open(std::string_view path, int access, uint16_t& handle);
  int Create(std::string_view path, uint16_t& handle);  // creates or truncates, read and write
  int Read(uint16_t handle, char* buffer, size_t count, size_t& got);
  int Write(uint16_t handle, const char* bytes, size_t count, size_t& put);
  int Seek(uint16_t handle, int64_t offset, int whence, int64_t& position);
  int Close(uint16_t handle);
  void CloseAll();
  // Writes what is held back. Small writes to one handle are gathered and handed to the host
  // when 64 KiB are held, when a write comes 50 ms after the first one held, when another
  // handle is used or a file opened, and when the program waits. A write that then fails is
  // reported by the next write on that handle and by its close.
  void FlushAll();

  // Size and free space of the host file system of C:.
  std::optional<DiskSpace> Disk() const;

  // Searches kept between find first and find next (the newest few are kept).
  uint32_t KeepSearch(std::vector<DosEntry> entries);
  // Entry `index` of a kept search, or null past its end (the search is then dropped) or when
  // the search is no longer kept.
  const DosEntry* SearchEntry(uint32_t id, size_t index);

 private:
  using Dir = std::vector<std::string>;  // host names from the root
  struct Located {
    Dir dir;           // the directory the last component is in
    std::string leaf;  // the last component as given
  };
  int Locate(std::string_view path, Located& where) const;
  std::string HostPath(const Dir& dir) const;
  // The DOS names of the directories from the root, joined by backslashes ("" at the root).
  std::string DosPathOf(const Dir& dir) const;
  int NewHandle(int fd, uint16_t& handle);


  std::string root_;  // host path of C:\ without a trailing slash ("" for "/")
  Dir cwd_;
  std::map<uint16_t, int> handles_;  // DOS handle -> host file descriptor
  // Bytes written to one handle but not yet handed to the host.
  uint16_t pending_handle_ = 0;
  std::string pending_;
  std::chrono::steady_clock::time_point pending_since_;
  std::map<uint16_t, int> failed_;  // handles whose held bytes could not be written: the error
  std::map<uint32_t, std::vector<DosEntry>> searches_;
  uint32_t next_search_ = 1;
};

// The DOS view of root with the process's working directory as the current directory.
std::unique_ptr<DosFs> MakeDosFs(const std::string& root);

}  // namespace pc
