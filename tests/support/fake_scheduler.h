// A print scheduler that fails on purpose: it takes connections on a free loopback port, passes
// the first requests on to a real scheduler, and from then on never answers or closes the
// connection at each request, so that a test sees the print service stop answering midway; or
// it goes on passing everything on, but takes what the client sends slowly, as over a slow
// link, or stops taking a document midway.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cupstest {

class FakeScheduler {
 public:
  // Silent: never answers. Close: closes the connection. Slow: passes everything on, taking
  // the client's bytes a piece at a time. Stall: passes everything on, but takes no more of a
  // request once a piece of it is taken (only a document is that large).
  enum class Then { Silent, Close, Slow, Stall };
  // How Slow takes the client's bytes: at most this many, then a pause of kSlowPause. A pause
  // is longer than the client library's wait between two looks at its clock.
  static constexpr size_t kSlowPiece = 64 * 1024;
  static constexpr std::chrono::milliseconds kSlowPause{300};

  // Passes the first `pass` requests (counted over every connection) to the scheduler at
  // 127.0.0.1:real_port; then does what `then` says.
  explicit FakeScheduler(Then then, int pass = 0, int real_port = 0)
      : then_(then), pass_(pass), real_port_(real_port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A slow link holds little: what the client sends waits on its side until it is taken.
    const int hold = int(2 * kSlowPiece);
    if (then == Then::Slow || then == Then::Stall) setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &hold, sizeof hold);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~FakeScheduler() {
    done_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard<std::mutex> hold(mutex_);
    for (std::thread& t : connections_) t.join();
  }
  FakeScheduler(const FakeScheduler&) = delete;
  FakeScheduler& operator=(const FakeScheduler&) = delete;

  bool ok() const { return port_ != 0; }
  // The requests that have begun so far.
  int requests() const { return requests_; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
  }

  void Accept() {
    for (;;) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::lock_guard<std::mutex> hold(mutex_);
      connections_.emplace_back([this, client] { Serve(client); });
    }
  }

  // One connection: bytes relayed both ways until the request that fails begins.
  void Serve(int client) {
    const bool relays = then_ == Then::Slow || then_ == Then::Stall;
    int real = -1;
    if (real_port_ != 0 && (requests_ < pass_ || relays)) {
      real = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a = Loopback(real_port_);
      if (connect(real, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(real);
        real = -1;
      }
    }
    bool failing = real < 0;
    if (failing && then_ == Then::Close) {
      close(client);
      return;
    }
    bool beyond = false, stalled = false;  // past the requests that pass; taking no more
    size_t taken = 0;  // of the request being sent
    std::vector<char> buffer(kSlowPiece);
    char* buf = buffer.data();
    while (!done_) {
      pollfd p[2] = {{client, short(stalled ? 0 : POLLIN), 0}, {real, POLLIN, 0}};
      if (poll(p, failing ? 1 : 2, 100) <= 0) continue;
      if (stalled && (p[0].revents & (POLLHUP | POLLERR))) break;
      if (p[0].revents) {
        const ssize_t n = read(client, buf, buffer.size());
        if (n <= 0) break;
        // A client waits for each answer before its next request, so a request starts a read.
        if (std::string_view(buf, size_t(n)).starts_with("POST ")) {
          taken = 0;
          if (++requests_ > pass_ && !failing) {
            beyond = relays;
            failing = !relays;
            if (then_ == Then::Close) break;
          }
        }
        taken += size_t(n);
        if (!failing && write(real, buf, size_t(n)) != n) break;
        if (beyond && then_ == Then::Slow) std::this_thread::sleep_for(kSlowPause);
        stalled = beyond && then_ == Then::Stall && taken >= kSlowPiece;
      }
      if (!failing && p[1].revents) {
        const ssize_t n = read(real, buf, buffer.size());
        if (n <= 0 || write(client, buf, size_t(n)) != n) break;
      }
    }
    if (real >= 0) close(real);
    close(client);
  }

  Then then_;
  int pass_;
  int real_port_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<bool> done_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace cupstest
