// The print queue kept in a per-user state file: its text format, its lock and its safe rewrite.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/settings.h"
#include "platform/print/print_queue.h"

namespace pc {

// The format's first line. A reader takes files of its own version or older; a newer one is
// left alone.
constexpr std::string_view kQueueFileHeader = "textsuite print queue, format ";
constexpr int kQueueFileVersion = 1;

// The state file's text: the first line, then one line per file: the DOS full path, a tab, the
// host path. Backslash, tab, line ends and other control bytes of a host path are written as
// \\, \t, \n, \r and \xHH, so every entry stays on one line.
std::string FormatQueueFile(const std::vector<QueuedFile>& files);
// Reads the state file's text: true, or false with `why` saying what is wrong ("line 3: ...",
// "written in format 2, newer than this program's 1"); `future` is set for a newer format.
bool ParseQueueFile(std::string_view text, std::vector<QueuedFile>& files, std::string& why, bool& future);

// The folder of the suite's state: $XDG_STATE_HOME/textsuite, else ~/.local/state/textsuite;
// "" when neither is known.
std::string StateDirectory(const Settings& settings);

// The queue in <dir>/print-queue. Every call takes an exclusive lock on <dir>/print-queue.lock
// (the state file itself is replaced by each change, so a lock on it would not hold), reads the
// file, and writes a change to <dir>/print-queue.new, flushed to disk and renamed over the old
// file. A damaged file, or one of a newer format, is never overwritten: every call refuses.
class QueueFile : public PrintQueue {
 public:
  // lock_wait_seconds: how long a call waits for another program's lock before it gives up.
  explicit QueueFile(std::string dir, double lock_wait_seconds = 5);

  bool Usable(std::string& why) override;
  int List(std::vector<QueuedFile>& files, std::string& why) override;
  int Add(const QueuedFile& file, int capacity, std::string& why) override;
  int Remove(const std::function<bool(const QueuedFile&)>& match, std::string& why) override;
  int Clear(std::string& why) override;

  const std::string& path() const { return path_; }

 private:
  // Runs change on the queue read under the lock and writes the queue back when it says so.
  int Locked(const std::function<int(std::vector<QueuedFile>&, bool& changed)>& change, std::string& why);

  std::string dir_;
  std::string path_;
  double lock_wait_;
};

}  // namespace pc
