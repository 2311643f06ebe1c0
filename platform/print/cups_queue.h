// The print queue on the system's print service (CUPS): this user's pending jobs of one destination.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/print/print_queue.h"

namespace pc {

struct CupsLibrary;

// The queue as the scheduler has it: the jobs of this user on the destination that have not
// completed, in job order. A submitted file becomes a job of its own, titled with its DOS full
// path and sent without options (the service types the document). Nothing is kept between
// calls: every call connects afresh (giving up after 5 seconds) and finds the destination
// again, so jobs printed or cancelled outside the program are gone from the next read. When
// the scheduler cannot be reached or the destination is missing, every call fails with
// kAccessDenied; a destination that rejects jobs refuses a submit with kQueueFull. Each
// failure says why, with the service's own message. The client library is loaded by the first
// call; while it cannot be, every call fails with kAccessDenied, saying so.
class CupsQueue : public PrintQueue {
 public:
  // destination: "" for the default destination. server: the scheduler (as CUPS_SERVER names
  // it), "" for the one the client library finds itself.
  CupsQueue(std::string destination, std::string server);
  // The same on the client library `library_file` (a file name or path) instead of the system's.
  CupsQueue(std::string destination, std::string server, std::string library_file);
  ~CupsQueue() override;

  bool Usable(std::string& why) override;
  int List(std::vector<QueuedFile>& files, std::string& why) override;
  int Add(const QueuedFile& file, int capacity, std::string& why) override;
  int Remove(const std::function<bool(const QueuedFile&)>& match, std::string& why) override;
  int Clear(std::string& why) override;

 private:
  // The client library's functions, loaded on the first call; null, with why said, while the
  // library cannot be loaded.
  const CupsLibrary* Library(std::string& why);

  std::string destination_;
  std::string server_;
  std::string library_file_;
  std::unique_ptr<CupsLibrary> library_;
};

// A job title as the queue shows it: a DOS full path made by the spooler as it is; any other
// title cut to 63 characters, with every character DOS does not allow in a name shown as "_"
// ("|" would split the toolkit's name list); an empty one as the job's name ("LASER-7").
std::string ShownJobTitle(const std::string& title, const std::string& destination, int job_id);

}  // namespace pc
