// What the benchmarks that measure a program under tmux share: a tmux server of their own with
// one 80 x 25 pane running this benchmark executable as a child program, a control-mode client
// that sees the pane's output as it comes, and the CPU time a process has used.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace benchtmux {

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Runs a shell command; what it wrote on stdout.
inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline std::string SelfPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// CPU time a process has used, in seconds (scheduler statistics, nanoseconds).
inline double CpuSeconds(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  f >> ns;
  return ns / 1e9;
}

// The share of one core that a process uses over the seconds given, in percent.
inline double CpuPercentOver(int pid, double seconds) {
  const double cpu0 = CpuSeconds(pid);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return (CpuSeconds(pid) - cpu0) / wall * 100;
}

// The pane runs this executable with the environment assignments given (which tell it what
// child program to be), after the shell commands of before when there are any; when the child
// ends the pane stays.
class Tmux {
 public:
  explicit Tmux(const std::string& environment, const std::string& before = "") {
    socket_ = "/tmp/suite-bench-tmux-" + std::to_string(getpid());
    std::string cmd = before + environment + " " + Quote(SelfPath()) + "; sleep 600";
    Run("LANG=C.UTF-8 tmux -u -S " + Quote(socket_) + " -f /dev/null new-session -d -s t -x 80 -y 25 " +
        Quote(cmd) + " \\; set -g status off \\; set -g escape-time 10 \\; set -g default-terminal tmux-256color");
  }
  ~Tmux() { Cmd("kill-server"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string Cmd(const std::string& args) { return Run("tmux -S " + Quote(socket_) + " " + args + " 2>/dev/null"); }
  // Waits up to 5 s until the pane shows the text (or, with present false, no longer shows it).
  bool WaitFor(const std::string& text, bool present = true) {
    for (int i = 0; i < 250; ++i) {
      if ((Cmd("capture-pane -p -t t").find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The child program's process: the one child of the pane's shell.
  int ProgramPid() {
    std::string shell = Cmd("display -p -t t '#{pane_pid}'");
    std::string kids = Run("cat /proc/" + std::to_string(std::atoi(shell.c_str())) + "/task/*/children");
    return std::atoi(kids.c_str());
  }
  const std::string& socket() const { return socket_; }

 private:
  std::string socket_;
};

// A tmux control-mode client: commands in, notifications (%output ...) out.
class ControlClient {
 public:
  explicit ControlClient(const std::string& socket) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(in[1]);
      close(out[0]);
      execlp("tmux", "tmux", "-C", "-S", socket.c_str(), "attach", "-t", "t", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~ControlClient() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Send(const std::string& command) {
    std::string line = command + "\n";
    if (write(to_, line.data(), line.size()) < 0) return;
  }
  // The next line that starts with prefix, or "" after timeout_ms.
  std::string Expect(const std::string& prefix, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      size_t nl;
      while ((nl = buf_.find('\n')) != std::string::npos) {
        std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) return "";
      pollfd p{from_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return "";
      char chunk[65536];
      ssize_t n = read(from_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buf_.append(chunk, size_t(n));
    }
  }
  void Drain() {
    while (!Expect("\x01", 50).empty()) {
    }
    buf_.clear();
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buf_;
};

}  // namespace benchtmux
