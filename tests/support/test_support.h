// Shared test fixtures: a fresh headless machine and console, and screen-dump helpers.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "support/command.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"

// A fresh machine with a headless presenter on a virtual clock, and a console on it.
struct Rig {
  explicit Rig(const std::string& script = "", std::map<std::string, std::string> env = {});
  ~Rig();
  std::ostringstream out;
  pc::Settings settings;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::HeadlessPresenter> presenter;
  std::unique_ptr<Console> console;
  pc::Machine& m() { return *machine; }
  Console& c() { return *console; }
  // Row r (1-based) of the screen as UTF-8, right-trimmed.
  std::string Row(int r) const;
  // Attribute of the cell at (r, col), 1-based.
  int Attr(int r, int col) const;
  int Char(int r, int col) const;
};

// The number of the run-time error the call raises, 0 when it raises none.
int ErrorOf(const std::function<void()>& f);

// Runs f while the host takes at most bytes of any file this process writes (SIGXFSZ ignored
// meanwhile), so that a write fails as on a full disk.
void WithFileSizeLimit(size_t bytes, const std::function<void()>& f);

// Bytes as a test shows them: Esc as \e, the other control codes and the bytes from 7Fh up
// as \xNN, the rest as they are.
std::string Shown(std::string_view bytes);

// Line r (1-based) of a text, without its newline.
std::string LineOf(const std::string& text, int r);

// What a shell command wrote to stdout and to stderr, each apart, and its exit status.
struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs a shell command with stdin from /dev/null.
CommandResult RunCommandApart(const std::string& command);
