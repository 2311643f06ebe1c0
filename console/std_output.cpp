// A program's stdout: bytes gathered and written to the descriptor; after a failed write the
// rest is dropped and the failure kept.
#include "console/std_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/signals.h"

namespace {
constexpr size_t kGathered = 1 << 16;
}  // namespace

StdOutput::StdOutput(int fd) : fd_(fd), line_buffered_(isatty(fd) == 1) {}

bool StdOutput::Drain() {
  size_t at = 0;
  while (at < held_.size() && error_ == 0) {
    ssize_t n = write(fd_, held_.data() + at, held_.size() - at);
    // A reader that takes nothing holds the write until a signal asks the run to end; the
    // signal cuts the write short, or makes it fail when nothing went.
    if (n > 0) {
      at += size_t(n);
      if (at < held_.size() && pc::EndingMarked()) error_ = EINTR;
      continue;
    }
    if (n < 0 && errno == EINTR && !pc::EndingMarked()) continue;
    error_ = n < 0 ? errno : EIO;
  }
  held_.clear();
  return error_ == 0;
}

StdOutput::int_type StdOutput::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  held_ += traits_type::to_char_type(ch);
  if (held_.size() >= kGathered || (line_buffered_ && ch == '\n')) Drain();
  return ch;
}

std::streamsize StdOutput::xsputn(const char* s, std::streamsize n) {
  held_.append(s, size_t(n));
  if (held_.size() >= kGathered || (line_buffered_ && std::memchr(s, '\n', size_t(n)))) Drain();
  return n;
}

int StdOutput::sync() { return Drain() ? 0 : -1; }
