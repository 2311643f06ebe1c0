// A tmux server of a test's own: a detached 80 x 25 pane (or as many rows as asked) running a
// command, keys and mouse reports typed into it as a terminal sends them, its screen captured
// with colours, and the modes the pane's program left switched on.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/codepage.h"
#include "support/test_support.h"

namespace tmuxtest {

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char ch : s) {
    if (ch == '\'') out += "'\\''";
    else out += ch;
  }
  return out + "'";
}

inline bool TmuxInstalled() { return RunCommand("command -v tmux >/dev/null 2>&1") == 0; }

inline std::string ScreenDemoPath() { return std::string(SUITE_BINARY_DIR) + "/tests/screendemo"; }

inline std::string SelfPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// One cell of a captured screen: its character and its DOS attribute.
struct Cell {
  char32_t ch = U' ';
  int attr = 0x07;
  bool reverse = false;  // reverse video, as a terminal without colours shows a light background
};
using Screen = std::vector<std::vector<Cell>>;  // 25 rows of 80 cells

class Session {
 public:
  // Runs command in a pane of an 80 x rows window with TERM=term inside it. When the command
  // ends the pane says "exit N" and stays.
  explicit Session(const std::string& command, const std::string& term = "tmux-256color", int rows = 25) {
    static int serial = 0;
    dir_ = testing::TempDir() + "tmux-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    RunCommand("mkdir -p " + Quote(dir_));
    socket_ = dir_ + "/socket";
    std::ofstream conf(dir_ + "/tmux.conf");
    conf << "set -g default-terminal " << term << "\n"
         << "set -g status off\n"
         << "set -g escape-time 10\n"
         << "set -g history-limit 100\n";
    conf.close();
    std::string wrapped = command + "; echo \"exit $?\"; exec sleep 600";
    ok_ = RunCommand("LANG=C.UTF-8 tmux -u -S " + Quote(socket_) + " -f " + Quote(dir_ + "/tmux.conf") +
                     " new-session -d -s t -x 80 -y " + std::to_string(rows) + " " + Quote("sh -c " + Quote(wrapped)) +
                     " >/dev/null 2>&1") == 0;
  }
  ~Session() {
    viewer_.reset();
    Tmux("kill-server");
    RunCommand("rm -rf " + Quote(dir_));
  }
  bool ok() const { return ok_; }

  std::string Tmux(const std::string& args) {
    std::string out;
    RunCommand("tmux -u -S " + Quote(socket_) + " " + args + " 2>/dev/null", &out);
    return out;
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t t " + keys); }
  // Bytes typed into the pane exactly as given (mouse reports, escape sequences).
  void Bytes(const std::string& bytes) {
    std::string hex;
    char buf[4];
    for (char ch : bytes) {
      std::snprintf(buf, sizeof buf, "%02x ", uint8_t(ch));
      hex += buf;
    }
    Tmux("send-keys -t t -H " + hex);
  }
  // A click as a terminal sends it: the press and, gap_ms later, the release, in writes of
  // their own (SGR form; button 0 left, 2 right; column and row 1-based).
  void Click(int button, int col, int row, int gap_ms = 120) {
    Bytes(MouseReport(button, col, row, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    Bytes(MouseReport(button, col, row, false));
  }
  // An SGR mouse report: a press (or motion, button + 32) or a release.
  static std::string MouseReport(int button, int col, int row, bool press) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
           (press ? "M" : "m");
  }
  // Text pasted into the pane: all of it in one write, as a terminal sends a paste.
  void Paste(const std::string& text) {
    Tmux("set-buffer -b paste -- " + Quote(text));
    Tmux("paste-buffer -d -b paste -t t");
  }
  std::string Format(const std::string& format) {
    std::string out = Tmux("display-message -p -t t " + Quote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::string Text() { return Tmux("capture-pane -p -t t"); }
  // The pane's text with the lines that scrolled off its top.
  std::string TextWithHistory() { return Tmux("capture-pane -p -S -100 -t t"); }
  // Waits until the pane's text has what; false after seconds.
  bool WaitFor(const std::string& what, double seconds = 5) { return WaitUntil(what, true, seconds); }
  // Waits until the pane no longer shows the text; false after the time (a window closing in a
  // small terminal can take a while to be redrawn away).
  bool WaitGone(const std::string& what, double seconds = 10) { return WaitUntil(what, false, seconds); }
  // The process the pane's shell runs (the program under test).
  int ProgramPid() {
    int shell = std::stoi(Format("#{pane_pid}"));
    DIR* d = opendir("/proc");
    int found = -1;
    while (dirent* e = d ? readdir(d) : nullptr) {
      int pid = std::atoi(e->d_name);
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      std::string state;
      int ppid = 0;
      rest >> state >> ppid;
      if (ppid == shell) found = pid;
    }
    if (d) closedir(d);
    return found;
  }

  // The pane's screen as tmux keeps it: characters, and colours turned back into DOS
  // attributes. tmux leaves out the colour of erased cells at the end of a row.
  Screen CaptureGrid() { return ParseCapture(Tmux("capture-pane -p -e -N -t t")); }
  // The pane's screen as a terminal attached to it shows it: a client of this server runs in a
  // pane of a second server whose terminal erases in no colour, so that every cell is written
  // there, erased ones included. The client is new each time, so it draws the whole screen
  // (tmux's own updates of a client can differ). Waits until it shows the pane's text.
  Screen Capture() {
    viewer_.reset();
    viewer_ = std::make_unique<Session>("env -u TMUX tmux -u -S " + Quote(socket_) + " attach -t t", "screen");
    std::string want = Text(), shown;
    for (int i = 0; i < 250; ++i) {
      shown = viewer_->Text();
      if (shown == want) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      want = Text();
    }
    return ParseCapture(viewer_->Tmux("capture-pane -p -e -N -t t"));
  }

  static Screen ParseCapture(const std::string& text) {
    static constexpr int kDosOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    Screen screen;
    int fg = 7, bg = 0;
    bool bold = false, blink = false, reverse = false;
    std::vector<Cell> row;
    for (size_t i = 0; i < text.size();) {
      uint8_t b = uint8_t(text[i]);
      if (b == '\n') {
        screen.push_back(row);
        row.clear();
        ++i;
      } else if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
        size_t end = text.find_first_of("ABCDEFGHJKLMSTfmhlr", i + 2);
        if (end == std::string::npos) break;
        if (text[end] == 'm') {
          std::vector<int> p;
          std::stringstream ps(text.substr(i + 2, end - i - 2));
          std::string n;
          while (std::getline(ps, n, ';')) p.push_back(n.empty() ? 0 : std::stoi(n));
          if (p.empty()) p.push_back(0);
          for (size_t k = 0; k < p.size(); ++k) {
            int v = p[k];
            if (v == 0) { fg = 7; bg = 0; bold = blink = reverse = false; }
            else if (v == 1) bold = true;
            else if (v == 7) reverse = true;
            else if (v == 27) reverse = false;
            else if (v == 22) bold = false;
            else if (v == 5) blink = true;
            else if (v == 25) blink = false;
            else if (v >= 30 && v <= 37) fg = kDosOfAnsi[v - 30];
            else if (v == 39) fg = 7;
            else if (v >= 40 && v <= 47) bg = kDosOfAnsi[v - 40];
            else if (v == 49) bg = 0;
            else if (v >= 90 && v <= 97) fg = kDosOfAnsi[v - 90] + 8;
            else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
              int c = p[k + 2];
              int dos = c < 8 ? kDosOfAnsi[c] : c < 16 ? kDosOfAnsi[c - 8] + 8 : 7;
              (v == 38 ? fg : bg) = v == 38 ? dos : dos & 7;
              k += 2;
            }
          }
        }
        i = end + 1;
      } else {
        int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        char32_t c = len == 1 ? b : char32_t(b & (0x7F >> len));
        for (int k = 1; k < len && i + size_t(k) < text.size(); ++k) c = c << 6 | (uint8_t(text[i + size_t(k)]) & 0x3F);
        i += size_t(len);
        Cell cell;
        cell.ch = c;
        cell.attr = (bold && fg < 8 ? fg + 8 : fg) | bg << 4 | (blink ? 0x80 : 0);
        cell.reverse = reverse;
        row.push_back(cell);
      }
    }
    if (!row.empty()) screen.push_back(row);
    return screen;
  }

 private:
  bool WaitUntil(const std::string& what, bool shown, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if ((Text().find(what) != std::string::npos) == shown) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::string dir_, socket_;
  bool ok_ = false;
  std::unique_ptr<Session> viewer_;
};

// The headless screen dump (PC_SCREEN) of the program at path after the keys of script.
inline std::string HeadlessDump(const std::string& path, const std::string& script) {
  std::string file = testing::TempDir() + "headless-dump-" + std::to_string(getpid());
  RunCommand("PC_KEYS=" + Quote(script) + " PC_SCREEN=" + Quote(file) + " " + Quote(path) +
             " </dev/null >/dev/null 2>&1");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(file.c_str());
  return text.str();
}

// "cursor ROW COL" of a dump, as tmux's 0-based "COL,ROW".
inline std::string DumpCursor(const std::string& dump) {
  size_t at = dump.find("\ncursor ");
  int row = 0, col = 0;
  if (at != std::string::npos) std::sscanf(dump.c_str() + at, "\ncursor %d %d", &row, &col);
  return std::to_string(col - 1) + "," + std::to_string(row - 1);
}

// A headless screen dump (PC_SCREEN) as cells.
inline Screen ParseDump(const std::string& dump) {
  Screen screen;
  std::istringstream in(dump);
  std::string line;
  std::vector<std::string> text, attrs;
  while (std::getline(in, line) && line != "--") text.push_back(line);
  for (int r = 0; r < 25 && std::getline(in, line); ++r) attrs.push_back(line);
  for (size_t r = 0; r < text.size() && r < attrs.size(); ++r) {
    Screen::value_type row;
    const std::string& t = text[r];
    size_t col = 0;
    for (size_t i = 0; i < t.size(); ++col) {
      uint8_t b = uint8_t(t[i]);
      int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      char32_t c = len == 1 ? b : char32_t(b & (0x7F >> len));
      for (int k = 1; k < len; ++k) c = c << 6 | (uint8_t(t[i + size_t(k)]) & 0x3F);
      i += size_t(len);
      Cell cell;
      cell.ch = c;
      cell.attr = std::stoi(attrs[r].substr(col * 2, 2), nullptr, 16);
      row.push_back(cell);
    }
    screen.push_back(row);
  }
  return screen;
}

// Whether a captured cell shows what the wanted one does: a blank is a blank whatever code
// stands for it, and shows only its background (a terminal erases with the background alone).
inline bool SameCell(const Cell& got, const Cell& want) {
  auto blank = [](char32_t ch) { return ch == U' ' || ch == U'\u00A0' || ch == 0; };
  if (blank(got.ch) && blank(want.ch)) return (got.attr & 0x70) == (want.attr & 0x70);
  return got.ch == want.ch && got.attr == want.attr;
}

// Compares two screens cell by cell; the failures name the first differing cells.
inline void ExpectSameScreen(const Screen& got, const Screen& want, const std::string& what) {
  ASSERT_EQ(want.size(), 25u) << what;
  ASSERT_GE(got.size(), 25u) << what;
  int differ = 0;
  for (size_t r = 0; r < 25; ++r) {
    ASSERT_EQ(want[r].size(), 80u) << what << " row " << r + 1;
    for (size_t c = 0; c < 80; ++c) {
      Cell g = c < got[r].size() ? got[r][c] : Cell{};
      const Cell& w = want[r][c];
      if (!SameCell(g, w) && ++differ <= 5)
        ADD_FAILURE() << what << ": row " << r + 1 << " col " << c + 1 << ": got U+" << std::hex << uint32_t(g.ch)
                      << " attr " << g.attr << ", want U+" << uint32_t(w.ch) << " attr " << w.attr;
    }
  }
  EXPECT_EQ(differ, 0) << what;
}

}  // namespace tmuxtest
