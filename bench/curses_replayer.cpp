// The curses replayer: a pty in raw mode, newterm on its slave, every cell through add_wch,
// and the bytes read back from the master up to a marker written after each refresh.
#include "curses_replayer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/core/codepage.h"

#include <curses.h>

namespace {

// Turns frames of text cells into the byte stream curses would send a terminal. The constructor
// sets up the terminal pair and the colour pairs, and Draw puts a whole frame into stdscr and
// refreshes, so that curses itself works out the difference from the last frame. Both end in
// Collect, which empties the master, so each result holds only the bytes written since the
// previous call.
constexpr char kMarker[] = "\x05\x05\x05\x05";  // ENQ: curses never writes it
// Swaps the red and blue bits: DOS 1 (blue) becomes ANSI 4, DOS 4 (red) becomes 1.
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CursesReplayer::CursesReplayer(const std::string& term) {
  std::setlocale(LC_ALL, "C.UTF-8");
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
  // Curses would take these variables over the 80 x 25 window size set above.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  // Each stream owns a duplicate, so fclose leaves slave_ open for the markers and for its own
  // close.
  FILE* out = fdopen(dup(slave_), "w");
  FILE* in = fdopen(dup(slave_), "r");
  out_ = out;
  in_ = in;
  SCREEN* s = newterm(term.c_str(), out, in);
  if (!s) return;
  screen_ = s;
  set_term(s);
  raw();
  noecho();
  nonl();
  // Without this, curses may break off a refresh when input is waiting.
  typeahead(-1);
  start_color();
  colors_ = COLORS >= 16 ? 16 : 8;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  // Pair bg * 16 + fg + 1 (16 colours), or bg * 8 + fg with white on black as pair 0 (8 colours).
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < (colors_ == 16 ? 16 : 8); ++fg) {
      if (colors_ == 16) {
        init_pair(short(bg * 16 + fg + 1), short(fg < 8 ? kAnsiOfDos[fg] : kAnsiOfDos[fg - 8] + 8), short(kAnsiOfDos[bg]));
      } else {
        int pair = bg * 8 + fg;
        // White on black is already pair 0, so slot 7 is free for black on black, whose own number
        // would be 0.
        if (pair == 7) continue;
        if (pair == 0) pair = 7;
        init_pair(short(pair), short(kAnsiOfDos[fg]), short(kAnsiOfDos[bg]));
      }
    }
  start_ = Collect();
}

CursesReplayer::~CursesReplayer() {
  if (screen_) {
    endwin();
    Collect();
    // The screen still uses both streams, so it goes before they are closed.
    delscreen(static_cast<SCREEN*>(screen_));
  }
  if (out_) std::fclose(static_cast<FILE*>(out_));
  if (in_) std::fclose(static_cast<FILE*>(in_));
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

// Everything curses has written so far: a marker goes after it, and the master is read up to it.
std::string CursesReplayer::Collect() {
  // The marker bypasses the stream's buffer, so buffered output must reach the slave first.
  std::fflush(static_cast<FILE*>(out_));
  if (write(slave_, kMarker, sizeof kMarker - 1) < 0) return {};
  std::string got;
  char buf[65536];
  for (;;) {
    size_t at = got.find(kMarker);
    if (at != std::string::npos) {
      got.resize(at);
      return got;
    }
    pollfd p{master_, POLLIN, 0};
    // After two seconds without data, what has arrived is returned without a marker.
    if (poll(&p, 1, 2000) <= 0) return got;
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return got;
    got.append(buf, size_t(n));
  }
}

std::string CursesReplayer::Draw(const pc::term::Frame& f, std::span<const pc::ScrollEvent> scrolls) {
  if (!screen_) return {};
  for (const pc::ScrollEvent& s : scrolls) {
    int height = s.bottom - s.top + 1, n = s.lines < 0 ? -s.lines : s.lines;
    // Skipped scrolls cost only bytes: the loop below writes every cell anyway.
    if (s.left != 0 || s.right != 79 || n >= height) continue;
    scrollok(stdscr, TRUE);
    wsetscrreg(stdscr, s.top, s.bottom);
    wscrl(stdscr, s.lines);
    wsetscrreg(stdscr, 0, 24);
    scrollok(stdscr, FALSE);
  }
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      // Attribute 0x1E is bg 1, fg 14: pair 31 with 16 colours, or bold with pair 14 with 8.
      uint8_t ch = f.cells[size_t(r * 80 + c) * 2], attr = f.cells[size_t(r * 80 + c) * 2 + 1];
      int fg = attr & 0x0F, bg = (attr >> 4) & 7;
      attr_t a = (attr & 0x80) ? A_BLINK : A_NORMAL;
      short pair;
      if (colors_ == 16) {
        pair = short(bg * 16 + fg + 1);
      } else {
        if (fg >= 8) a |= A_BOLD;
        int p = bg * 8 + (fg & 7);
        pair = short(p == 7 ? 0 : p == 0 ? 7 : p);
      }
      wchar_t wc[2] = {wchar_t(pc::Cp437ToUnicode(ch)), 0};
      cchar_t cc;
      setcchar(&cc, wc, a, pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cc);
    }
  int want = f.cursor_visible ? 1 : 0;
  // cursor_ starts at -1, so the first frame always sets the visibility.
  if (want != cursor_) {
    curs_set(want);
    cursor_ = want;
  }
  wmove(stdscr, f.cursor_row, f.cursor_col);
  wrefresh(stdscr);
  return Collect();
}
