// Output files: written over in place and cut at the close, every failure kept.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Fail(int error) {
  if (reason_.empty()) reason_ = std::strerror(error);
}

// The file is written over and cut to its length at the end, rather than emptied first:
// emptying a file waits for the file system's journal, which takes ten milliseconds or more
// just after a program wrote and closed a large file.
bool OutputFile::Open(const std::string& path) {
  path_ = path;
  reason_.clear();
  written_ = 0;
  for (;;) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EINTR) break;
  }
  if (fd_ < 0) Fail(errno);
  return fd_ >= 0;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !reason_.empty()) return;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(errno);
    if (n == 0) return Fail(ENOSPC);
    bytes.remove_prefix(size_t(n));
    written_ += size_t(n);
  }
}

bool OutputFile::Close() {
  if (fd_ < 0) return reason_.empty();
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && (unsigned long long)(st.st_size) != written_ &&
      ::ftruncate(fd_, off_t(written_)) != 0)
    Fail(errno);
  if (::close(fd_) != 0 && errno != EINTR) Fail(errno);
  fd_ = -1;
  return reason_.empty();
}

std::string WriteOutputFile(const std::string& path, std::string_view bytes) {
  OutputFile f;
  if (f.Open(path)) {
    f.Write(bytes);
    f.Close();
  }
  return f.reason();
}

}  // namespace pc
