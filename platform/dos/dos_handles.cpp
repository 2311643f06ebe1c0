// The DOS handle table and its write gathering.
#include "platform/dos/dos_handles.h"

#include <unistd.h>

#include <cerrno>

#include "platform/core/clock.h"
#include "platform/core/signals.h"

namespace pc {

int DosHandles::Add(int fd, int access, uint16_t& handle) {
  // 0-4 are the standard devices; DOS numbers files from 5.
  for (uint16_t h = 5; h < 260; ++h) {
    if (!handles_.count(h)) {
      handles_[h] = Host{fd, access};
      handle = h;
      return 0;
    }
  }
  close(fd);
  return doserr::kTooManyFiles;
}

int DosHandles::Read(uint16_t handle, char* buffer, size_t count, size_t& got) {
  got = 0;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return doserr::kInvalidHandle;
  FlushAll();  // another handle on the same file reads what was written
  while (got < count) {
    ssize_t n = read(it->second.fd, buffer + got, count - got);
    if (n < 0 && errno == EINTR && !EndingMarked()) continue;
    if (n < 0) return got ? 0 : doserr::kReadFault;
    if (n == 0) break;
    got += size_t(n);
  }
  return 0;
}

namespace {

// Hands bytes to a host file: 0, a DOS error, or a short count when the disk is full.
int WriteAll(int fd, const char* bytes, size_t count, size_t& put) {
  put = 0;
  while (put < count) {
    ssize_t n = write(fd, bytes + put, count - put);
    if (n < 0 && errno == EINTR && !EndingMarked()) continue;
    if (n < 0 && errno == ENOSPC) return 0;  // DOS reports a full disk as a short write
    if (n < 0) return doserr::kWriteFault;
    put += size_t(n);
  }
  return 0;
}

constexpr size_t kHoldBytes = 64 * 1024;
constexpr int64_t kHoldNs = 50'000'000;


}  // namespace

int DosHandles::Write(uint16_t handle, const char* bytes, size_t count, size_t& put) {
  if (handle == pending_handle_ && !pending_.empty()) {  // more for the handle held now: it was checked
    pending_.append(bytes, count);
    put = count;
    if (pending_.size() < kHoldBytes && CoarseMonotonicNs() - pending_since_ns_ < kHoldNs) return 0;
    FlushAll();
    if (auto f = failed_.find(handle); f != failed_.end()) {
      put = 0;
      return f->second == doserr::kDiskFull ? 0 : f->second;
    }
    return 0;
  }
  put = 0;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return doserr::kInvalidHandle;
  if (it->second.access == 0) return doserr::kAccessDenied;
  if (handle != pending_handle_) FlushAll();  // bytes reach the file in the order written
  if (!failed_.empty()) {
    if (auto f = failed_.find(handle); f != failed_.end()) {
      // An earlier write of this handle failed: a full disk is a short write, as DOS reports it.
      return f->second == doserr::kDiskFull ? 0 : f->second;
    }
  }
  const int64_t now = CoarseMonotonicNs();
  if (pending_.empty()) {
    pending_handle_ = handle;
    pending_since_ns_ = now;
  }
  pending_.append(bytes, count);
  put = count;
  if (pending_.size() >= kHoldBytes || now - pending_since_ns_ >= kHoldNs) {
    FlushAll();
    if (auto f = failed_.find(handle); f != failed_.end()) {
      put = 0;
      return f->second == doserr::kDiskFull ? 0 : f->second;
    }
  }
  return 0;
}

void DosHandles::FlushAll() {
  if (pending_.empty()) return;
  const uint16_t handle = pending_handle_;
  pending_handle_ = 0;
  auto h = handles_.find(handle);
  if (h == handles_.end()) {
    pending_.clear();
    return;
  }
  size_t done = 0;
  int e = WriteAll(h->second.fd, pending_.data(), pending_.size(), done);
  if (e == 0 && done < pending_.size()) e = doserr::kDiskFull;
  pending_.clear();  // the buffer keeps its room for the next bytes
  if (e != 0) failed_.emplace(handle, e);
}

int DosHandles::Seek(uint16_t handle, int64_t offset, int whence, int64_t& position) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return doserr::kInvalidHandle;
  if (whence < 0 || whence > 2) return doserr::kInvalidFunction;
  FlushAll();
  const int how[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t p = lseek(it->second.fd, off_t(offset), how[whence]);
  if (p < 0) return doserr::kInvalidFunction;
  position = int64_t(p);
  return 0;
}

int DosHandles::Close(uint16_t handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return doserr::kInvalidHandle;
  FlushAll();
  int flushed = 0;
  if (auto f = failed_.find(handle); f != failed_.end()) {
    flushed = f->second;
    failed_.erase(f);
  }
  int r = close(it->second.fd);
  handles_.erase(it);
  if (flushed) return flushed;
  return r == 0 ? 0 : doserr::kWriteFault;
}

void DosHandles::CloseAll() {
  FlushAll();
  for (auto& [h, host] : handles_) close(host.fd);
  handles_.clear();
  failed_.clear();
}

}  // namespace pc
