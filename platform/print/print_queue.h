// The print queue behind the resident PRINT spooler: the jobs it holds and where they are kept.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pc {

// The spooler's error codes, as INT 2Fh AH=01h returns them in AL with the carry flag.
namespace spoolerr {
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;  // no such file, or nothing queued by that name
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;  // the queue cannot be read or written now
constexpr int kQueueFull = 8;
constexpr int kNameTooLong = 12;  // a full path longer than kMaxDosPath characters
}  // namespace spoolerr

// A queue entry is 64 bytes with its NUL: a DOS full path of at most 63 characters.
constexpr size_t kMaxDosPath = 63;
constexpr int kMaxQueue = 32;

// One queued file: the DOS full path it shows ("C:\REPORTS\JAN.TXT") and its host path, which
// a later run needs to find the file.
struct QueuedFile {
  std::string dos;
  std::string host;
  bool operator==(const QueuedFile&) const = default;
};

// Where the jobs are kept. Every call works on the queue as it is at that moment: nothing is
// kept between calls. Each returns 0 or a spooler error code; when the queue cannot be used,
// kAccessDenied, with `why` saying what is wrong in one line that names the place.
class PrintQueue {
 public:
  virtual ~PrintQueue() = default;
  // Whether the queue can be used at all (the installation check).
  virtual bool Usable(std::string& why) = 0;
  // The queued files in queue order.
  virtual int List(std::vector<QueuedFile>& files, std::string& why) = 0;
  // Queues a file at the end; kQueueFull when `capacity` files are queued already.
  virtual int Add(const QueuedFile& file, int capacity, std::string& why) = 0;
  // Removes every queued file that `match` accepts; kFileNotFound when none was.
  virtual int Remove(const std::function<bool(const QueuedFile&)>& match, std::string& why) = 0;
  // Removes every queued file.
  virtual int Clear(std::string& why) = 0;
};

}  // namespace pc
