// The print-queue toolkit's rules on texts: completion, cancel names, packets, name lists.
#include "spooler/queue_rules.h"

#include <algorithm>

// Turns typed names into the forms the spooler calls take, and entries read back into names, with
// no state beyond the arguments. Letters are compared by ASCII range, so the locale plays no part
// and other bytes pass unchanged. QueueEntryText keeps the "|" that TakeListName later splits on,
// so entries joined end to end form one list.
std::string QueueSpecText(std::string_view spec) {
  std::string s(spec);
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    else if (ch == '/') ch = '\\';
  }
  return s;
}

bool NeedsCurrentDir(std::string_view text) { return !(text.size() >= 2 && text[1] == ':'); }

std::string CompletePath(std::string_view text, std::string_view current_dir) {
  if (!NeedsCurrentDir(text)) return std::string(text);
  if (!text.empty() && text[0] == '\\') return std::string(current_dir.substr(0, 2)) + std::string(text);
  std::string out(current_dir);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out + std::string(text);
}

std::string DirectoryPart(std::string_view path) {
  size_t last = path.find_last_of(":\\");
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string NamePart(std::string_view path) {
  size_t last = path.find_last_of(":\\");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

namespace {

// One part of the eight-plus-three form: blanks and "*" removed, filled with "?", cut.
std::string WildPart(std::string_view part, size_t width) {
  std::string out;
  for (char ch : part)
    if (ch != ' ' && ch != '*') out += ch;
  out += std::string(width, '?');
  return out.substr(0, width);
}

}  // namespace

std::string CancelName(std::string_view name) {
  std::string s(name);
  if (s.find('.') == std::string::npos) s += ".*";
  if (s[0] == '.') s = "*" + s;
  if (s.find('*') == std::string::npos) return s;
  size_t dot = s.find('.');
  return WildPart(std::string_view(s).substr(0, dot), 8) + "." + WildPart(std::string_view(s).substr(dot + 1), 3);
}

std::string SubmitPacket(ConAddress name) {
  std::string p(5, '\0');
  // Low byte first, as the 8086 stores words: offset 1234h gives 34h, then 12h. p[0] keeps its
  // zero, the level.
  p[1] = char(name.offset & 0xFF);
  p[2] = char((name.offset >> 8) & 0xFF);
  p[3] = char(name.segment & 0xFF);
  p[4] = char((name.segment >> 8) & 0xFF);
  return p;
}

std::string QueueEntryText(std::string_view entry) {
  std::string e(entry);
  std::replace(e.begin(), e.end(), '\0', '|');
  size_t bar = e.find('|');
  return bar == std::string::npos ? std::string() : e.substr(0, bar + 1);
}

std::string TakeListName(std::string& list) {
  size_t p = list.find('|');
  std::string name;
  if (p != std::string::npos && p > 0) {
    // Copied out before the erase: "A|B|" gives "A" and leaves "B|".
    name = list.substr(0, p);
    list.erase(0, p + 1);
  } else {
    name = list;
    list.clear();
  }
  return name;
}
