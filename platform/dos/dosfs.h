// The DOS view of one host directory tree: drive C:, the current directory, 8.3 names through
// the host names, searches, and the files it opens.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_codes.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_rules.h"

namespace pc {

struct DiskSpace {
  uint64_t total = 0;
  uint64_t free = 0;
};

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
  // error (2 no match, 3 no such directory, 5 a directory that may not be read, 15 another drive).
  int Find(std::string_view spec, uint8_t mask, std::vector<DosEntry>& found) const;
  // The host path of an existing regular file or directory: 0 or a DOS error.
  int Resolve(std::string_view path, std::string& host) const;
  // The DOS full path ("C:\DIR\NAME.EXT", "C:\" at the root) of an existing regular file or
  // directory, with its host path: 0 or a DOS error (2, 3, 15).
  int FullName(std::string_view path, std::string& dos, std::string& host, bool& is_dir) const;

  // File handles (the handle table of platform/dos/dos_handles.h). access: 0 read, 1 write, 2
  // both. Every call returns 0 or a DOS error.
  int Open(std::string_view path, int access, uint16_t& handle);
  int Create(std::string_view path, uint16_t& handle);  // creates or truncates, read and write
  int Read(uint16_t handle, char* buffer, size_t count, size_t& got) {
    return handles_.Read(handle, buffer, count, got);
  }
  int Write(uint16_t handle, const char* bytes, size_t count, size_t& put) {
    return handles_.Write(handle, bytes, count, put);
  }
  int Seek(uint16_t handle, int64_t offset, int whence, int64_t& position) {
    return handles_.Seek(handle, offset, whence, position);
  }
  int Close(uint16_t handle) { return handles_.Close(handle); }
  void CloseAll() { handles_.CloseAll(); }
  // Writes what is held back (see DosHandles::FlushAll).
  void FlushAll() { handles_.FlushAll(); }

  // Size and free space of the host file system of C:.
  std::optional<DiskSpace> Disk() const;

 private:
  using Dir = std::vector<std::string>;  // host names from the root
  struct Located {
    Dir dir;           // the directory the last component is in
    std::string leaf;  // the last component as given
  };
  int Locate(std::string_view path, Located& where) const;
  // The directories from the root down to what path names ("." and ".." taken): 0 or an error.
  int Walk(std::string_view path, Dir& dir) const;
  std::string HostPath(const Dir& dir) const;
  // The DOS names of the directories from the root, joined by backslashes ("" at the root).
  std::string DosPathOf(const Dir& dir) const;
  std::string root_;  // host path of C:\ without a trailing slash ("" for "/")
  Dir cwd_;
  DosHandles handles_;
};


}  // namespace pc
