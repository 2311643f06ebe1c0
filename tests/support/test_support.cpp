// Shared test fixtures.
#include "support/test_support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/headless/screen_dump.h"

// Sets up a headless machine for a test and gives helpers to inspect what it did. Settings are
// looked up in env, then the machine is built from them, and the scripted presenter is attached
// and started before the console is created on top. Row, Attr and Char read the resulting screen,
// while the free functions run a callable or shell command and return its outcome as plain values.
Rig::Rig(const std::string& script, std::map<std::string, std::string> env) {
  settings = pc::Settings::Read([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  machine = std::make_unique<pc::Machine>(settings, pc::MakeVirtualClock());
  presenter = std::make_unique<pc::HeadlessPresenter>(pc::ParseKeyScript(script), out);
  machine->SetPresenter(presenter.get());
  presenter->Start(*machine);
  console = std::make_unique<Console>(*machine);
}

Rig::~Rig() {
  console.reset();
  // Members are destroyed in reverse order, presenter before machine, so detaching it here keeps
  // the machine from holding a dangling pointer.
  machine->SetPresenter(nullptr);
}

std::string Rig::Row(int r) const {
  std::string s = pc::ScreenRow(*machine, r - 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Each cell takes two bytes, character then attribute: row 7, column 55 has its attribute at (6 *
// 80 + 54) * 2 + 1 = 1069.
int Rig::Attr(int r, int col) const { return machine->Text()[((r - 1) * 80 + col - 1) * 2 + 1]; }
int Rig::Char(int r, int col) const { return machine->Text()[((r - 1) * 80 + col - 1) * 2]; }

void WithFileSizeLimit(size_t bytes, const std::function<void()>& f) {
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit drops; the hard one stays, so an unprivileged process can raise it back.
  small.rlim_cur = rlim_t(bytes);
  setrlimit(RLIMIT_FSIZE, &small);
  try {
    f();
  } catch (...) {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
    throw;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
}

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ConError& e) {
    return e.number();
  }
  return 0;
}

std::string Shown(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    uint8_t b = uint8_t(ch);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string LineOf(const std::string& text, int r) {
  size_t start = 0;
  for (int i = 1; i < r; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CommandResult RunCommandApart(const std::string& command) {
  CommandResult r;
  char err_path[] = "/tmp/command-err.XXXXXX";
  int fd = mkstemp(err_path);
  if (fd < 0) return r;
  close(fd);
  // The braces make the redirections cover the whole command, and the newline ends a trailing
  // shell comment before the closing brace.
  r.status = RunCommand("{ " + command + "\n} </dev/null 2>" + err_path, &r.out);
  std::ifstream in(err_path, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  unlink(err_path);
  return r;
}
