// Output files: written over in place and cut at the close, every failure and ending signal kept.
#include "platform/core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/signals.h"

namespace pc {

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Why a step failed: its errno, or the signal that ended its wait.
void OutputFile::Fail(int error) {
  if (!reason_.empty()) return;
  if (error == EINTR) {
    const int sig = StopSignal();
    reason_ = std::string("a signal ended the wait (") + (sig ? strsignal(sig) : "interrupted") + ")";
  } else {
    reason_ = std::strerror(error);
  }
}

bool OutputFile::Open(const std::string& path) {
  path_ = path;
  reason_.clear();
  written_ = 0;
  while ((fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)) < 0) {
    if (errno == EINTR && !EndingMarked()) continue;
    Fail(errno);
    return false;
  }
  return true;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !reason_.empty()) return;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    // A signal cuts a write short, or makes it fail when nothing went.
    if (n > 0) {
      bytes.remove_prefix(size_t(n));
      written_ += size_t(n);
      if (bytes.empty() || !EndingMarked()) continue;
      return Fail(EINTR);
    }
    if (n < 0 && errno == EINTR && !EndingMarked()) continue;
    return Fail(n < 0 ? errno : ENOSPC);
  }
}

bool OutputFile::Close() {
  if (fd_ < 0) return reason_.empty();
  // What is left of the old bytes goes, after a failed write too: the file never ends in the
  // bytes of an older one.
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && (unsigned long long)(st.st_size) != written_ &&
      ::ftruncate(fd_, off_t(written_)) != 0)
    Fail(errno);
  // A close that a signal interrupts has closed the file all the same.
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
