// The print queue on CUPS through its client library: jobs listed, printed and cancelled on one destination.
#include "platform/print/cups_queue.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/core/signals.h"
#include "platform/dos/dos_rules.h"
#include "platform/print/cups_library.h"

namespace pc {
namespace {

constexpr std::chrono::milliseconds kConnectFor{5000};
constexpr std::chrono::seconds kQuietFor{5};  // of silence on the connection before a request is given up
constexpr double kWaitStep = 0.25;  // how often a wait for an answer looks at the clock and the signals

// No password is ever asked for: a scheduler that wants one refuses the call.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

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

// How a connect to one address fails by `until`: 0 when it is taken, else its errno.
int ConnectError(const CupsLibrary& cups, const http_addr_t& addr, std::chrono::steady_clock::time_point until) {
  const int fd = socket(addr.addr.sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  int e = connect(fd, &addr.addr, socklen_t(cups.httpAddrLength(&addr))) == 0 ? 0 : errno;
  if (e == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      ready = poll(&p, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR && !EndingMarked());
    socklen_t len = sizeof e;
    if (ready <= 0) e = ready == 0 ? ETIMEDOUT : errno;
    else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &len) != 0) e = errno;
  }
  close(fd);
  return e;
}

// A failure in the service's terms, from the errno of a connection.
std::string ConnectionTerms(int e) {
  switch (e) {
    case ECONNREFUSED: return "connection refused";
    case ETIMEDOUT: return "no answer within 5 seconds";
    case EPIPE:
    case ECONNRESET: return "the scheduler closed the connection";
    case EINTR: return "a signal ended the wait";
    default: return std::strerror(e);
  }
}

// One call's connection to the scheduler and its destination, given up when it goes. Every
// line it says names the scheduler and the destination, and says what failed in the service's
// terms: the scheduler's own status text when it answered, else what became of the connection.
class Session {
 public:
  Session(const CupsLibrary& cups, const std::string& destination, const std::string& server) : cups_(cups) {
    cups_.cupsSetPasswordCB2(NoPassword, nullptr);
    if (!server.empty()) cups_.cupsSetServer(server.c_str());
    const std::string host = cups_.cupsServer();
    const int port = cups_.ippPort();
    where_ = host[0] == '/' ? host : host + ":" + std::to_string(port);
    name_ = destination;
    const std::string to = name_.empty() ? "the default destination" : Quoted(name_);
    // Made without connecting, so that a failed connection keeps its reason.
    http_ = cups_.httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cups_.cupsEncryption(), 1, 0, nullptr);
    if (!http_) {
      why_ = "print service: cannot find the scheduler " + where_ + " for " + to + ": no such host";
      return;
    }
    // The connect gives up at once when a signal asks the run to end.
    const auto until = std::chrono::steady_clock::now() + kConnectFor;
    if (cups_.httpReconnect2(http_, int(kConnectFor.count()), StopFlag()) != 0) {
      why_ = "print service: cannot reach the scheduler at " + where_ + " for " + to + ": " +
             ConnectFailure(host, port, until);
      return;
    }
    cups_.httpSetTimeout(http_, kWaitStep, KeepWaiting, this);
    if (name_.empty()) {
      const char* d = cups_.cupsGetDefault2(http_);  // LPDEST, PRINTER, else the scheduler's default
      if (!d) {
        why_ = Unanswered() ? Failed("cannot find the default destination at " + where_)
                            : "print service: no default destination at " + where_;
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
    cups_.ippDelete(cups_.cupsDoRequest(http_, request, "/"));
    if (cups_.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
      found_ = true;
    } else if (!Unanswered() && cups_.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      why_ = "print service: destination " + Quoted(name_) + " not found at " + where_;
    } else {
      why_ = Failed("cannot look up " + Quoted(name_) + " at " + where_);
    }
  }
  ~Session() {
    if (http_) cups_.httpClose(http_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return found_; }
  const std::string& why() const { return why_; }
  const char* name() const { return name_.c_str(); }
  // The destination as a line names it: "LASER" at 127.0.0.1:631.
  std::string Destination() const { return Quoted(name_) + " at " + where_; }

  // The line of a request that failed: "print service: WHAT: REASON".
  std::string Failed(const std::string& what) const { return "print service: " + what + ": " + Reason(); }

  // This user's jobs of the destination that have not completed, in job order.
  bool Jobs(std::vector<cups_job_t>& out, std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>>& keep,
            std::string& why) {
    cups_job_t* jobs = nullptr;
    int n = cups_.cupsGetJobs2(http_, &jobs, name(), 1, CUPS_WHICHJOBS_ACTIVE);
    if (n < 0) {
      why = Failed("cannot list the jobs of " + Destination());
      return false;
    }
    keep = std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>>(
        jobs, [n, release = cups_.cupsFreeJobs](cups_job_t* j) { release(n, j); });
    out.assign(jobs, jobs + n);
    std::sort(out.begin(), out.end(), [](const cups_job_t& a, const cups_job_t& b) { return a.id < b.id; });
    return true;
  }

  // Sends the host file `host` as a job titled `title`: 0 once the scheduler has all of it.
  // Else `why` says what failed, and the answer is kQueueFull for a destination that rejects
  // jobs, kAccessDenied otherwise. The client library hands back the job made for the file
  // even when the file did not arrive whole (the connection failed midway): that job is
  // cancelled, so that nothing half sent stays queued.
  int Print(const std::string& host, const std::string& title, std::string& why) {
    const int id = cups_.cupsPrintFile2(http_, name(), host.c_str(), title.c_str(), 0, nullptr);
    if (id > 0 && cups_.httpError(http_) == 0) return 0;
    why = Failed(Destination() + " did not take " + title);
    if (id > 0) {
      Cancel(id);
      return spoolerr::kAccessDenied;
    }
    return cups_.cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? spoolerr::kQueueFull
                                                                        : spoolerr::kAccessDenied;
  }

  // Cancels job `id`: true once it is gone, also when it completed or went meanwhile.
  bool Cancel(int id) {
    return cups_.cupsCancelJob2(http_, name(), id, 0) <= IPP_STATUS_OK_EVENTS_COMPLETE ||
           cups_.cupsLastError() == IPP_STATUS_ERROR_NOT_POSSIBLE ||
           cups_.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
  }

 private:
  static std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

  // Called while a request waits to send or for its answer, every kWaitStep seconds in which
  // nothing could be sent and nothing came (the first time a second later): 1 waits on, 0
  // gives up.
  static int KeepWaiting(http_t*, void* data) { return !EndingMarked() && !static_cast<Session*>(data)->Silent(); }

  // Whether the connection has been silent for kQuietFor: the client library has read and
  // written nothing, and the scheduler has taken nothing of what the system still holds of
  // ours (a large document sits there while a slow link carries it). The client library notes
  // its last read or write in whole seconds, so a second more is waited for that.
  bool Silent() {
    const auto now = std::chrono::steady_clock::now();
    int held = 0;
    if (ioctl(cups_.httpGetFd(http_), SIOCOUTQ, &held) == 0 && held != held_) {
      held_ = held;
      held_since_ = now;
    }
    return now - held_since_ >= kQuietFor && std::time(nullptr) - cups_.httpGetActivity(http_) > kQuietFor.count();
  }

  // The request failed on the connection, not by the scheduler's own answer. A status of
  // success there is an earlier request's: the failed one's never came.
  bool Unanswered() const {
    const ipp_status_t e = cups_.cupsLastError();
    return cups_.httpError(http_) != 0 && (e == IPP_STATUS_ERROR_INTERNAL || e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
                                           e <= IPP_STATUS_OK_EVENTS_COMPLETE);
  }

  // Why the last request failed: what became of the connection, or the scheduler's status text
  // (its own message, else the status's name). The client library's message of a failed
  // connection is the errno of some later call ("Success"), so it is never shown.
  std::string Reason() const {
    if (Unanswered()) return ConnectionTerms(cups_.httpError(http_));
    const ipp_status_t status = cups_.cupsLastError();
    if (status == IPP_STATUS_ERROR_INTERNAL) {
      const char* said = cups_.cupsLastErrorString();
      if (!said || !*said || std::strcmp(said, std::strerror(0)) == 0) return "no answer the client library could read";
      return said;
    }
    const char* said = cups_.cupsLastErrorString();
    return said && *said ? said : cups_.ippErrorString(status);
  }

  // Why the connect failed. The client library says only that every address failed
  // (EHOSTDOWN, "Host is down"), so the first address is tried once more for its own reason,
  // within what is left of the connect's time by `until`.
  std::string ConnectFailure(const std::string& host, int port, std::chrono::steady_clock::time_point until) const {
    const int e = cups_.httpError(http_);
    if (e != EHOSTDOWN) return e ? ConnectionTerms(e) : "the connection failed";
    http_addrlist_t* list = cups_.httpAddrGetList(host.c_str(), AF_UNSPEC, std::to_string(port).c_str());
    const int first = list ? ConnectError(cups_, list->addr, until) : 0;
    cups_.httpAddrFreeList(list);
    return first ? ConnectionTerms(first) : "the connection failed";
  }

  const CupsLibrary& cups_;
  http_t* http_ = nullptr;
  std::string name_;
  bool found_ = false;
  std::string where_;
  std::string why_;
  int held_ = 0;  // what the system held of ours at the last look, and since when
  std::chrono::steady_clock::time_point held_since_{};
};

using JobsHeld = std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>>;

// A call that failed: when a signal ended its wait, the run ends here instead (the session is
// closed on the way); otherwise the queue cannot be used.
int Refused() {
  CheckStop();
  return spoolerr::kAccessDenied;
}

// The start of a call on the jobs: a session on the destination and this user's jobs there,
// handed to use, whose answer is the call's. Without the library, the session or the list,
// the call is refused with why said.
int WithJobs(const CupsLibrary* cups, const std::string& destination, const std::string& server, std::string& why,
             const std::function<int(Session&, const std::vector<cups_job_t>&)>& use) {
  if (!cups) return spoolerr::kAccessDenied;
  Session s(*cups, destination, server);
  if (!s.ok()) {
    why = s.why();
    return Refused();
  }
  std::vector<cups_job_t> jobs;
  JobsHeld keep;
  if (!s.Jobs(jobs, keep, why)) return Refused();
  return use(s, jobs);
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
  if (!s.ok()) {
    Refused();
    why = s.why();
  }
  return s.ok();
}

int CupsQueue::List(std::vector<QueuedFile>& files, std::string& why) {
  files.clear();
  return WithJobs(Library(why), destination_, server_, why, [&](Session& s, const std::vector<cups_job_t>& jobs) {
    for (const cups_job_t& j : jobs) files.push_back({ShownJobTitle(j.title ? j.title : "", s.name(), j.id), ""});
    return 0;
  });
}

int CupsQueue::Add(const QueuedFile& file, int capacity, std::string& why) {
  const CupsLibrary* cups = Library(why);
  return WithJobs(cups, destination_, server_, why, [&](Session& s, const std::vector<cups_job_t>& jobs) {
    if (int(jobs.size()) >= capacity) return spoolerr::kQueueFull;
    // A destination that rejects jobs is a full queue to DOS.
    const int e = s.Print(file.host, file.dos, why);
    return e == spoolerr::kAccessDenied ? Refused() : e;
  });
}

int CupsQueue::Remove(const std::function<bool(const QueuedFile&)>& match, std::string& why) {
  const CupsLibrary* cups = Library(why);
  return WithJobs(cups, destination_, server_, why, [&](Session& s, const std::vector<cups_job_t>& jobs) {
    bool matched = false;
    for (const cups_job_t& j : jobs) {
      if (!match({ShownJobTitle(j.title ? j.title : "", s.name(), j.id), ""})) continue;
      matched = true;
      // A job that completed meanwhile is gone already; a scheduler that went away is a failure.
      if (!s.Cancel(j.id)) {
        why = s.Failed("cannot cancel job " + std::to_string(j.id) + " of " + s.Destination());
        return Refused();
      }
    }
    return matched ? 0 : spoolerr::kFileNotFound;
  });
}

int CupsQueue::Clear(std::string& why) {
  int e = Remove([](const QueuedFile&) { return true; }, why);
  return e == spoolerr::kFileNotFound ? 0 : e;
}

}  // namespace pc
