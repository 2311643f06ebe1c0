// Writing a named output file whole: every failed step, and a signal that ends a wait, said.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/signals.h"

namespace pc {
namespace {

// Why a step failed: its errno, or the signal that ended its wait.
std::string Failure(int e) {
  if (e == EINTR) {
    const int sig = StopSignal();
    return std::string("a signal ended the wait (") + (sig ? strsignal(sig) : "interrupted") + ")";
  }
  return std::strerror(e);
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& why) {
  int fd = -1;
  while ((fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)) < 0) {
    if (errno == EINTR && !EndingMarked()) continue;
    why = Failure(errno);
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A signal cuts a write short, or makes it fail when nothing went.
    if (n > 0) {
      done += size_t(n);
      if (done == bytes.size() || !EndingMarked()) continue;
    } else if (n < 0 && errno == EINTR && !EndingMarked()) {
      continue;
    }
    why = Failure(n < 0 ? errno : n == 0 ? EIO : EINTR);
    ok = false;
    break;
  }
  // What is left of the old bytes goes, after a failed write too: the file never ends in the
  // bytes of an older one.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size != off_t(done) &&
      ftruncate(fd, off_t(done)) != 0 && ok) {
    why = Failure(errno);
    ok = false;
  }
  // A close that a signal interrupts has closed the file all the same.
  if (close(fd) != 0 && errno != EINTR && ok) {
    why = Failure(errno);
    ok = false;
  }
  return ok;
}

}  // namespace pc
