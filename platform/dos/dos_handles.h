// The DOS handle table: host file descriptors by DOS handle, and the gathering of small writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/dos/dos_codes.h"

namespace pc {

class DosHandles {
 public:
  DosHandles() = default;
  ~DosHandles() { CloseAll(); }
  DosHandles(const DosHandles&) = delete;
  DosHandles& operator=(const DosHandles&) = delete;

  // Takes over an open host file with its DOS access (0 read, 1 write, 2 both): 0 and the new
  // handle (from 5 up), or 4 too many files (fd is closed then).
  int Add(int fd, int access, uint16_t& handle);
  // Every call returns 0 or a DOS error. A write through a handle opened for reading is access
  // denied at once.
  int Read(uint16_t handle, char* buffer, size_t count, size_t& got);
  int Write(uint16_t handle, const char* bytes, size_t count, size_t& put);
  int Seek(uint16_t handle, int64_t offset, int whence, int64_t& position);
  int Close(uint16_t handle);
  void CloseAll();
  // Writes what is held back. Small writes to one handle are gathered and handed to the host
  // when 64 KiB are held, when a write comes 50 ms after the first one held, when another
  // handle is used, and when the program opens a file or waits. A write that then fails is
  // reported by the next write on that handle and by its close.
  void FlushAll();

 private:
  struct Host {
    int fd = -1;
    int access = 0;
  };
  std::map<uint16_t, Host> handles_;
  // Bytes written to one handle but not yet handed to the host.
  uint16_t pending_handle_ = 0;
  std::string pending_;
  int64_t pending_since_ns_ = 0;  // when the first of them was written (monotonic)
  std::map<uint16_t, int> failed_;  // handles whose held bytes could not be written: the error
};

}  // namespace pc
