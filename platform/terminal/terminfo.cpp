// Reading terminfo through ncursesw: colours, the character set, cursor and mode strings, keys.
#include "platform/terminal/terminfo.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/core/bios_key.h"

// Last: term.h defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace pc::term {
namespace {

std::string Str(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

// A terminfo string with one number filled in (tparm's own padding markers are left out).
std::string WithParam(const std::string& cap, int n) {
  if (cap.empty()) return {};
  char* s = tparm(cap.c_str(), long(n), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? std::string(s) : std::string();
}

// Removes "$<...>" delays, which only matter to real serial terminals.
std::string NoPadding(std::string s) {
  for (size_t at; (at = s.find("$<")) != std::string::npos;) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

// A string with numbers filled in by tparm (nullptr: not of that form).
std::string Filled(const std::string& cap, long a, long b = 0) {
  char* s = tparm(cap.c_str(), a, b, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? NoPadding(s) : std::string();
}

// The form of a string that takes one number (two when two is set): the text before, between
// and after the numbers and what is added to them, checked against tparm for every number
// the screen needs. Not present when the string is missing or not of that form.
NumberCap NumberForm(const std::function<std::string(int, int)>& fill, bool two, const std::string& lead = {}) {
  NumberCap form;
  std::string probe = fill(1000, 3000);
  if (probe.compare(0, lead.size(), lead) != 0) return form;
  probe.erase(0, lead.size());
  size_t at = probe.find_first_of("0123456789");
  if (at == std::string::npos) return form;
  size_t end = probe.find_first_not_of("0123456789", at);
  if (end == std::string::npos) end = probe.size();
  form.before = probe.substr(0, at);
  form.add = std::atoi(probe.substr(at, end - at).c_str()) - 1000;
  std::string rest = probe.substr(end);
  if (two) {
    size_t at2 = rest.find_first_of("0123456789");
    if (at2 == std::string::npos) return NumberCap{};
    size_t end2 = rest.find_first_not_of("0123456789", at2);
    if (end2 == std::string::npos) end2 = rest.size();
    if (std::atoi(rest.substr(at2, end2 - at2).c_str()) - 3000 != form.add) return NumberCap{};
    form.between = rest.substr(0, at2);
    rest = rest.substr(end2);
  }
  form.after = rest;
  for (int a = two ? 0 : 1; a <= (two ? kRows - 1 : kCols); ++a)
    for (int b = two ? a : 0; b <= (two ? kRows - 1 : 0); ++b) {
      std::string want = lead + (two ? form.With(a, b) : form.With(a));
      if (fill(a, b) != want) return NumberCap{};
    }
  form.present = true;
  return form;
}

NumberCap NumberForm(const std::string& cap, bool two) {
  if (cap.empty()) return {};
  return NumberForm([&](int a, int b) { return Filled(cap, a, b); }, two);
}

bool DirectColour(const Settings& settings) {
  if (settings.colorterm && (*settings.colorterm == "truecolor" || *settings.colorterm == "24bit")) return true;
  return Flag("RGB") || Flag("Tc") || tigetnum("colors") >= (1 << 24);
}

}  // namespace

std::optional<TerminalInfo> ReadTerminalInfo(int fd, const Settings& settings, bool utf8) {
  int err = 0;
  // The terminal type comes from the settings (TERM), never from the environment behind them.
  if (!settings.term || settings.term->empty()) return std::nullopt;
  if (setupterm(settings.term->c_str(), fd, &err) != OK) return std::nullopt;
  TerminalInfo info;
  std::string cup = Str("cup");
  if (cup.empty() || Flag("hc")) {
    del_curterm(cur_term);
    return std::nullopt;
  }

  TermCaps& caps = info.caps;
  int colors = tigetnum("colors");
  caps.colors = settings.no_color ? 0 : colors >= 16 ? 16 : colors >= 8 ? 8 : 0;
  caps.vga_rgb = !settings.no_color && settings.palette_vga && DirectColour(settings);
  caps.utf8 = utf8;
  std::string acsc = Str("acsc");
  for (size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (uint8_t(acsc[i]) < 128) caps.acs[uint8_t(acsc[i])] = acsc[i + 1];
  if (std::string on = Str("smacs"), off = Str("rmacs"); !on.empty() && !off.empty()) {
    caps.acs_on = NoPadding(on);
    caps.acs_off = NoPadding(off);
  } else {
    caps.acs = {};
  }
  caps.whole_frame_bytes = 1024;  // well within one read of a pseudo-terminal or a serial line buffer
  caps.bce = Flag("bce");
  caps.clear = NoPadding(Str("clear"));
  caps.erase_line = NoPadding(Str("el"));
  caps.erase_cells = NumberForm(Str("ech"), false);
  // rep takes the character and how many: the form kept is what follows the character, with
  // the number of repeats after it (the character itself is written just before).
  if (std::string rep = Str("rep"); !rep.empty() && Filled(rep, 'X', 1).starts_with("X")) {
    caps.repeat = NumberForm([&](int n, int) { return Filled(rep, 'X', n); }, false, "X");
    caps.repeat.add += 1;  // k more of the character is a count of k + 1
  }
  caps.scroll_region = NumberForm(Str("csr"), true);
  caps.scroll_up = NoPadding(Str("ind"));
  caps.scroll_down = NoPadding(Str("ri"));
  caps.scroll_up_n = NumberForm(Str("indn"), false);
  caps.scroll_down_n = NumberForm(Str("rin"), false);
  caps.delete_row = NoPadding(Str("dl1"));
  caps.insert_row = NoPadding(Str("il1"));
  caps.delete_rows = NumberForm(Str("dl"), false);
  caps.insert_rows = NumberForm(Str("il"), false);
  if (std::string s = Str("civis"); !s.empty()) caps.cursor_hide = NoPadding(s);
  if (std::string s = Str("cnorm"); !s.empty()) caps.cursor_show = NoPadding(s);
  std::string reset_shape;
  const std::string& term = *settings.term;
  if (std::string ss = Str("Ss"); !ss.empty()) {
    caps.cursor_block = WithParam(ss, 1);      // blinking block, as the PC's cursor blinks
    caps.cursor_underline = WithParam(ss, 3);  // blinking underline
    reset_shape = Str("Se");
    if (reset_shape.empty()) reset_shape = "\x1b[0 q";
  } else if (term.starts_with("linux")) {
    caps.cursor_block = "\x1b[?6c";
    caps.cursor_underline = "\x1b[?2c";
    reset_shape = "\x1b[?0c";
  }

  std::string smcup = NoPadding(Str("smcup")), rmcup = NoPadding(Str("rmcup"));
  info.alternate_screen = !smcup.empty();
  std::string rmam = Str("rmam"), smam = Str("smam");
  if (Flag("am")) {
    if (rmam.empty()) rmam = "\x1b[?7l";
    if (smam.empty()) smam = "\x1b[?7h";
  }
  // xterm sends Alt+key as an 8-bit character unless told to send Esc and the key; its
  // own settings are saved and put back at the end.
  std::string alt_on, alt_back;
  if (term.starts_with("xterm")) {
    alt_on = "\x1b[?1036;1039s\x1b[?1036;1039h";
    alt_back = "\x1b[?1036;1039r";
  }
  info.enter = smcup + NoPadding(Str("enacs")) + NoPadding(Str("smkx")) + alt_on + rmam + caps.cursor_hide;
  info.leave = std::string(kMouseOff) + "\x1b[0m" + (caps.utf8 ? "" : caps.acs_off) + reset_shape +
               smam + alt_back + NoPadding(Str("rmkx")) + caps.cursor_show + rmcup;
  if (std::string bel = Str("bel"); !bel.empty()) info.beep = NoPadding(bel);
  info.reports_mouse = !Str("kmous").empty();

  struct Cap {
    const char* cap;
    const char* key;
  };
  static constexpr Cap kKeyCaps[] = {
      {"kcuu1", "Up"},    {"kcud1", "Down"},  {"kcub1", "Left"},  {"kcuf1", "Right"},
      {"khome", "Home"},  {"kend", "End"},    {"kpp", "PgUp"},    {"knp", "PgDn"},
      {"kich1", "Ins"},   {"kdch1", "Del"},   {"kcbt", "Shift+Tab"},
      {"kf1", "F1"},      {"kf2", "F2"},      {"kf3", "F3"},      {"kf4", "F4"},
      {"kf5", "F5"},      {"kf6", "F6"},      {"kf7", "F7"},      {"kf8", "F8"},
      {"kf9", "F9"},      {"kf10", "F10"},    {"kf11", "F11"},    {"kf12", "F12"},
      {"kLFT5", "Ctrl+Left"}, {"kRIT5", "Ctrl+Right"}, {"kHOM5", "Ctrl+Home"},
      {"kEND5", "Ctrl+End"},  {"kPRV5", "Ctrl+PgUp"},  {"kNXT5", "Ctrl+PgDn"},
  };
  for (const Cap& c : kKeyCaps) {
    std::string seq = Str(c.cap);
    if (auto k = KeyForName(c.key); k && !seq.empty()) info.keys.emplace_back(seq, *k);
  }
  del_curterm(cur_term);
  return info;
}

}  // namespace pc::term
