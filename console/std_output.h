// A program's stdout as a stream that remembers why a write failed, so the run can say so.
#pragma once
#include <streambuf>
#include <string>

class StdOutput : public std::streambuf {
 public:
  // On a terminal every line is written as it ends; elsewhere up to 64 KiB are gathered.
  explicit StdOutput(int fd);
  ~StdOutput() override { sync(); }
  StdOutput(const StdOutput&) = delete;
  StdOutput& operator=(const StdOutput&) = delete;

  // The errno of the first write that failed; 0 while every write went through.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  bool line_buffered_ = false;
  int error_ = 0;
  std::string held_;  // bytes not written yet
};
