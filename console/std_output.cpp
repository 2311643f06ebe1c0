// A program's stdout: bytes gathered and written to the descriptor; after a failed write the
// rest is dropped and the failure kept.
#include "console/std_output.h"

#include <unistd.h>

#include <cerrno>

bool StdOutput::Drain() {
  const char* at = pbase();
  while (at < pptr() && error_ == 0) {
    ssize_t n = write(fd_, at, size_t(pptr() - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    at += n;
  }
  setp(buffer_, buffer_ + sizeof buffer_);
  return error_ == 0;
}

StdOutput::int_type StdOutput::overflow(int_type ch) {
  Drain();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int StdOutput::sync() { return Drain() ? 0 : -1; }
