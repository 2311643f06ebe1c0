// A file a run writes for the user (the screen dump or picture, a recording): every failure,
// in the open, any write, the cut or the close, and a signal that ends a wait in them, is kept
// as the reason, so the end of the run can report it.
#pragma once
#include <string>
#include <string_view>

namespace pc {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the file for writing, creating it. A file that is there keeps its bytes until they
  // are written over, and is cut to what was written at the close (emptying it first would wait
  // for the file system's journal). A FIFO is waited for until a reader opens it, as the user
  // named it. False when it cannot be opened (reason() says why).
  bool Open(const std::string& path);
  // Writes the bytes whole; after a failure nothing more is written.
  void Write(std::string_view bytes);
  // Cuts a regular file to what was written and closes it. True when every byte reached it.
  bool Close();

  const std::string& path() const { return path_; }
  bool is_open() const { return fd_ >= 0; }
  // Why the file could not be written ("" while nothing failed): "No space left on device", or
  // the signal that ended a wait.
  const std::string& reason() const { return reason_; }

 private:
  void Fail(int error);

  std::string path_;
  int fd_ = -1;
  unsigned long long written_ = 0;
  std::string reason_;
};

// Writes a whole file; the reason it could not be written, or "".
std::string WriteOutputFile(const std::string& path, std::string_view bytes);

}  // namespace pc
