// A program's stdout as a stream that remembers why a write failed, so the run can say so.
#pragma once
#include <streambuf>
#include <string>

class StdOutput : public std::streambuf {
 public:
  explicit StdOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~StdOutput() override { sync(); }
  StdOutput(const StdOutput&) = delete;
  StdOutput& operator=(const StdOutput&) = delete;

  // The errno of the first write that failed; 0 while every write went through.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  int error_ = 0;
  char buffer_[1 << 16];
};
