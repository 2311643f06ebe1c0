// The print queue on CUPS through its client library: jobs listed, printed and cancelled on one destination.
#include "platform/cups_queue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/cups_library.h"
#include "platform/dos_rules.h"

namespace pc {
namespace {

constexpr int kConnectMs = 5000;
constexpr double kReplySeconds = 4;  // the client library adds about a second to it

// No password is ever asked for: a scheduler that wants one refuses the call.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

std::string ServiceError(const CupsLibrary& cups, const std::string& what) {
  const char* said = cups.cupsLastErrorString();
  return "print service: " + what + (said && *said ? ": " + std::string(said) : std::string());
}

// A scheduler that takes the connection but does not answer within kReplySeconds is given up.
int GiveUp(http_t*, void*) { return 0; }

// A DOS full path as the spooler titles its jobs.
bool IsSpoolerTitle(const std::string& t) {
  if (t.size() < 3 || t.size() > kMaxDosPath || !(t[0] >= 'A' && t[0] <= 'Z') || t[1] != ':' || t[2] != '\\')
    return false;
  for (size_t i = 3; i < t.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(t[i]);
    if (ch != '\\' && ch != '.' && !IsDosNameChar(ch)) return false;
  }
  return true;
}

// One call's connection to the scheduler and its destination, given up when it goes.
class Session {
 public:
  Session(const CupsLibrary& cups, const std::string& destination, const std::string& server) : cups_(cups) {
    cups_.cupsSetPasswordCB2(NoPassword, nullptr);
    if (!server.empty()) cups_.cupsSetServer(server.c_str());
    const char* host = cups_.cupsServer();
    where_ = host[0] == '/' ? std::string(host) : std::string(host) + ":" + std::to_string(cups_.ippPort());
    // Made without connecting, so that a failed connection keeps its reason.
    http_ = cups_.httpConnect2(host, cups_.ippPort(), nullptr, AF_UNSPEC, cups_.cupsEncryption(), 1, 0, nullptr);
    if (!http_) {
      why_ = "print service: cannot find the scheduler " + where_;
      return;
    }
    if (cups_.httpReconnect2(http_, kConnectMs, nullptr) != 0) {
      const int e = cups_.httpError(http_);
      why_ = "print service: cannot reach the scheduler at " + where_ + ": " +
             (e == ETIMEDOUT || e == 0 ? std::string("no answer within 5 seconds") : std::string(std::strerror(e)));
      return;
    }
    cups_.httpSetTimeout(http_, kReplySeconds, GiveUp, nullptr);
    // Every request goes over this connection, so none waits longer than it allows.
    name_ = destination;
    if (name_.empty()) {
      const char* d = cups_.cupsGetDefault2(http_);  // LPDEST, PRINTER, else the scheduler's default
      if (!d) {
        why_ = Unanswered() ? ServiceError(cups_, "the scheduler at " + where_ + " does not answer")
                            : "print service: no default destination";
        return;
      }
      name_ = d;
    }
    char uri[1024];
    cups_.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name_.c_str());
    ipp_t* request = cups_.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = cups_.cupsDoRequest(http_, request, "/");
    cups_.ippDelete(response);
    if (cups_.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
      found_ = true;
    } else if (Unanswered()) {
      why_ = ServiceError(cups_, "the scheduler at " + where_ + " does not answer");
    } else {
      why_ = "print service: destination \"" + name_ + "\" not found";
    }
  }
  ~Session() {
    if (http_) cups_.httpClose(http_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return found_; }
  const std::string& why() const { return why_; }
  http_t* http() { return http_; }
  const char* name() const { return name_.c_str(); }

  // This user's jobs of the destination that have not completed, in job order.
  bool Jobs(std::vector<cups_job_t>& out, std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>>& keep,
            std::string& why) {
    cups_job_t* jobs = nullptr;
    int n = cups_.cupsGetJobs2(http_, &jobs, name(), 1, CUPS_WHICHJOBS_ACTIVE);
    if (n < 0) {
      why = ServiceError(cups_, "cannot list the jobs of \"" + std::string(name()) + "\"");
      return false;
    }
    keep = std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>>(
        jobs, [n, release = cups_.cupsFreeJobs](cups_job_t* j) { release(n, j); });
    out.assign(jobs, jobs + n);
    std::sort(out.begin(), out.end(), [](const cups_job_t& a, const cups_job_t& b) { return a.id < b.id; });
    return true;
  }

 private:
  // The request failed for want of an answer rather than by the scheduler's own reply.
  bool Unanswered() const {
    const ipp_status_t e = cups_.cupsLastError();
    return e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || e == IPP_STATUS_ERROR_INTERNAL;
  }

  const CupsLibrary& cups_;
  http_t* http_ = nullptr;
  std::string name_;
  bool found_ = false;
  std::string where_;
  std::string why_;
};

using JobsHeld = std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>>;

// The destination's jobs over the session; false, with why said, when the session or the list
// cannot be had.
bool JobsOf(Session& s, std::vector<cups_job_t>& jobs, JobsHeld& keep, std::string& why) {
  if (!s.ok()) {
    why = s.why();
    return false;
  }
  return s.Jobs(jobs, keep, why);
}

}  // namespace

std::string ShownJobTitle(const std::string& title, const std::string& destination, int job_id) {
  if (title.empty()) return destination + "-" + std::to_string(job_id);
  if (IsSpoolerTitle(title)) return title;
  std::string shown = title.substr(0, kMaxDosPath);
  for (char& ch : shown)
    if (ch != '.' && !IsDosNameChar(static_cast<unsigned char>(ch))) ch = '_';
  return shown;
}

CupsQueue::CupsQueue(std::string destination, std::string server)
    : CupsQueue(std::move(destination), std::move(server), kCupsLibraryFile) {}

CupsQueue::CupsQueue(std::string destination, std::string server, std::string library_file)
    : destination_(std::move(destination)), server_(std::move(server)), library_file_(std::move(library_file)) {}

CupsQueue::~CupsQueue() = default;

const CupsLibrary* CupsQueue::Library(std::string& why) {
  if (!library_) {
    auto loaded = std::make_unique<CupsLibrary>();
    if (!LoadCupsLibrary(library_file_, *loaded, why)) return nullptr;
    library_ = std::move(loaded);
  }
  return library_.get();
}

bool CupsQueue::Usable(std::string& why) {
  const CupsLibrary* cups = Library(why);
  if (!cups) return false;
  Session s(*cups, destination_, server_);
  if (!s.ok()) why = s.why();
  return s.ok();
}

int CupsQueue::List(std::vector<QueuedFile>& files, std::string& why) {
  files.clear();
  const CupsLibrary* cups = Library(why);
  if (!cups) return spoolerr::kAccessDenied;
  Session s(*cups, destination_, server_);
  std::vector<cups_job_t> jobs;
  JobsHeld keep;
  if (!JobsOf(s, jobs, keep, why)) return spoolerr::kAccessDenied;
  for (const cups_job_t& j : jobs) files.push_back({ShownJobTitle(j.title ? j.title : "", s.name(), j.id), ""});
  return 0;
}

int CupsQueue::Add(const QueuedFile& file, int capacity, std::string& why) {
  const CupsLibrary* cups = Library(why);
  if (!cups) return spoolerr::kAccessDenied;
  Session s(*cups, destination_, server_);
  std::vector<cups_job_t> jobs;
  JobsHeld keep;
  if (!JobsOf(s, jobs, keep, why)) return spoolerr::kAccessDenied;
  if (int(jobs.size()) >= capacity) return spoolerr::kQueueFull;
  if (cups->cupsPrintFile2(s.http(), s.name(), file.host.c_str(), file.dos.c_str(), 0, nullptr) > 0) return 0;
  // The service did not take the job: a destination that rejects jobs is a full queue to DOS.
  const ipp_status_t status = cups->cupsLastError();
  why = ServiceError(*cups, "\"" + std::string(s.name()) + "\" did not take " + file.dos);
  return status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? spoolerr::kQueueFull : spoolerr::kAccessDenied;
}

int CupsQueue::Remove(const std::function<bool(const QueuedFile&)>& match, std::string& why) {
  const CupsLibrary* cups = Library(why);
  if (!cups) return spoolerr::kAccessDenied;
  Session s(*cups, destination_, server_);
  std::vector<cups_job_t> jobs;
  JobsHeld keep;
  if (!JobsOf(s, jobs, keep, why)) return spoolerr::kAccessDenied;
  bool matched = false;
  for (const cups_job_t& j : jobs) {
    if (!match({ShownJobTitle(j.title ? j.title : "", s.name(), j.id), ""})) continue;
    matched = true;
    // A job that completed meanwhile is gone already; a scheduler that went away is a failure.
    if (cups->cupsCancelJob2(s.http(), s.name(), j.id, 0) > IPP_STATUS_OK_EVENTS_COMPLETE &&
        cups->cupsLastError() != IPP_STATUS_ERROR_NOT_POSSIBLE && cups->cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
      why = ServiceError(*cups, "cannot cancel job " + std::to_string(j.id) + " of \"" + std::string(s.name()) + "\"");
      return spoolerr::kAccessDenied;
    }
  }
  return matched ? 0 : spoolerr::kFileNotFound;
}

int CupsQueue::Clear(std::string& why) {
  int e = Remove([](const QueuedFile&) { return true; }, why);
  return e == spoolerr::kFileNotFound ? 0 : e;
}

}  // namespace pc
