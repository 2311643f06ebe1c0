// A CUPS scheduler of a test's own: cupsd in the foreground with its configuration in a
// temporary folder, listening on a free loopback port, stopped by its process id at the end.
// The shell's lpadmin, lpstat, cancel, cupsdisable and cupsreject reach it through Sh().
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/command.h"

// POSIX leaves it to the program to declare this; posix_spawn needs it to hand the environment on.
extern char** environ;

namespace cupstest {

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

class Scheduler {
 public:
  // A failure does not throw: it leaves pid_ at -1, so ok() is false, and puts the reason in why_.
  // The folders must exist before the configuration names them, and the configuration before cupsd
  // reads it.
  Scheduler() {
    std::string t = (std::filesystem::temp_directory_path() / "cupsd.XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in t. dir_ is set only after that succeeds, so
    // the destructor has nothing to remove otherwise.
    if (!mkdtemp(t.data())) {
      why_ = "no temporary folder";
      return;
    }
    dir_ = t;
    if (!FindCupsd()) return;
    port_ = FreePort();
    for (const char* d : {"spool", "tmp", "cache", "state", "log", "home"})
      std::filesystem::create_directories(dir_ + "/" + d);
    std::filesystem::permissions(dir_ + "/spool", std::filesystem::perms::owner_all);
    WriteConfiguration();
    Start();
  }
  ~Scheduler() {
    // cupsd must be gone before its folder is removed, or it could still be writing there. The
    // error code keeps remove_all from throwing out of a destructor.
    Stop();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  bool ok() const { return pid_ > 0; }
  // Why the scheduler could not start.
  const std::string& why() const { return why_; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  // A HOME without ~/.cups/lpoptions.
  std::string home() const { return dir_ + "/home"; }

  // Runs a shell command against this scheduler; its exit status, its stdout and stderr in out.
  int Sh(const std::string& command, std::string* out = nullptr) const {
    // The variables stand before the command, so in a pipeline just the first program would get
    // them; pass one simple command. LANG=C keeps the messages in English, which Start() relies on
    // when it searches the output.
    return RunCommand("CUPS_SERVER=" + server() + " HOME=" + Quote(home()) + " LANG=C " + command + " 2>&1", out);
  }

  // A destination that prints to /dev/null, made the server's default, disabled so jobs stay.
  bool AddHeldDestination(const std::string& name) const {
    // The -E after the printer's name enables it and lets it accept jobs. cupsdisable then stops
    // the printing but not the accepting, so jobs queue up. The file: device depends on FileDevice
    // Yes in the configuration.
    return Sh("lpadmin -p " + name + " -v file:///dev/null -E") == 0 && Sh("lpadmin -d " + name) == 0 &&
           Sh("cupsdisable " + name) == 0;
  }

  // The job ids `lpstat -o` lists for a destination, in its order.
  std::vector<std::string> Jobs(const std::string& name) const {
    std::string out;
    Sh("lpstat -o " + name, &out);
    std::vector<std::string> ids;
    size_t pos = 0;
    while (pos < out.size()) {
      size_t end = out.find('\n', pos);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(pos, end - pos);
      // A line starts with the job id, such as name-12, and the id ends at the first space. The
      // test for the name plus "-" skips other lines, including error messages, since Sh() mixes
      // stderr into the output.
      if (line.compare(0, name.size() + 1, name + "-") == 0) ids.push_back(line.substr(0, line.find(' ')));
      pos = end + 1;
    }
    return ids;
  }

  void Stop() {
    // Makes a second call harmless: Start() calls this after a failed start and the destructor
    // calls it again.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits until cupsd has really ended and collects its status, so no zombie is left behind.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  bool FindCupsd() {
    for (const char* p : {"/usr/sbin/cupsd", "/sbin/cupsd", "/usr/local/sbin/cupsd"})
      if (access(p, X_OK) == 0) {
        cupsd_ = p;
        return true;
      }
    why_ = "cupsd is not installed (Debian: cups-daemon)";
    return false;
  }
  // Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
  // result is 0 when either call fails.
  static int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(fd);
    return port;
  }
  void WriteConfiguration() const {
    // Every operation allowed without authentication, on the loopback port only.
    std::ofstream(dir_ + "/cupsd.conf") << "Listen 127.0.0.1:" << port_ << "\n"
                                        << "LogLevel warn\nBrowsing Off\nWebInterface No\n"
                                        << "DefaultAuthType None\n"
                                        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        << "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                                        << "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                                        << "  <Limit All>\n    AuthType None\n    Order allow,deny\n"
                                        << "    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream files(dir_ + "/cups-files.conf");
    files << "FileDevice Yes\nServerRoot " << dir_ << "\nRequestRoot " << dir_ << "/spool\nTempDir " << dir_
          << "/tmp\nCacheDir " << dir_ << "/cache\nStateDir " << dir_ << "/state\n"
          << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
          << "AccessLog " << dir_ << "/log/access_log\nErrorLog " << dir_ << "/log/error_log\n"
          << "PageLog " << dir_ << "/log/page_log\n";
    if (geteuid() != 0) {
      // A scheduler run by a user runs its filters as that user.
      const passwd* pw = getpwuid(geteuid());
      const group* gr = getgrgid(getegid());
      if (pw) files << "User " << pw->pw_name << "\n";
      if (gr) files << "Group " << gr->gr_name << "\nSystemGroup " << gr->gr_name << "\n";
    }
  }
  void Start() {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string log = dir_ + "/log/cupsd.out";
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order they were added: stdout must already be the log when stderr is
    // made a copy of it.
    posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    const std::string conf = dir_ + "/cupsd.conf", files = dir_ + "/cups-files.conf";
    // -f keeps cupsd in the foreground, so the process id from posix_spawn stays the daemon's own
    // and Stop() can signal and wait for it. -c and -s name the two files written above.
    char* argv[] = {const_cast<char*>(cupsd_.c_str()), const_cast<char*>("-f"), const_cast<char*>("-c"),
                    const_cast<char*>(conf.c_str()), const_cast<char*>("-s"), const_cast<char*>(files.c_str()),
                    nullptr};
    pid_t pid = 0;
    int e = posix_spawn(&pid, cupsd_.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns the error number itself. pid_ is still -1 here, so there is no process
    // to stop.
    if (e != 0) {
      why_ = "cupsd cannot be started";
      return;
    }
    pid_ = pid;
    // Up to 15 seconds, asking about every 50 ms. The steady clock is not moved by changes to the
    // system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string out;
      // The text is checked as well as the exit status; "scheduler is not running" does not
      // contain the words searched for.
      if (Sh("lpstat -r", &out) == 0 && out.find("scheduler is running") != std::string::npos) return;
      int status = 0;
      // WNOHANG only looks: if cupsd has already exited, this collects it and ends the wait early.
      // pid_ must then be cleared, because the system may give that number to another process and
      // Stop() would signal it.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(log);
    std::string said((std::istreambuf_iterator<char>(in)), {});
    std::ifstream el(dir_ + "/log/error_log");
    said += std::string((std::istreambuf_iterator<char>(el)), {});
    why_ = "cupsd did not start: " + said;
    // After a timeout cupsd may still be running; this ends it and resets pid_, so ok() reports
    // the failure. After an early exit it does nothing.
    Stop();
  }

  std::string dir_;
  std::string cupsd_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string why_;
};

}  // namespace cupstest
