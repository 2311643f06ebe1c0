// The pure DOS name rules and time stamps.
#include "platform/dos/dos_rules.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

namespace pc {

std::string DosUpper(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return out;
}

bool HasWildCards(std::string_view name) { return name.find_first_of("?*") != std::string_view::npos; }

bool IsDosNameChar(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z') return true;
  if (ch >= 'a' && ch <= 'z') return true;
  if (ch >= '0' && ch <= '9') return true;
  // Bytes from 80h on are left out: host names are UTF-8, which code page 437 would garble.
  return std::string_view("!#$%&'()-@^_`{}~").find(char(ch)) != std::string_view::npos;
}

bool IsShortName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." is no 8.3 name
  for (unsigned char ch : base)
    if (!IsDosNameChar(ch)) return false;
  for (unsigned char ch : ext)
    if (!IsDosNameChar(ch)) return false;  // a second dot lands here too
  return true;
}

std::string DosTemplate(std::string_view pattern) {
  if (pattern == "." || pattern == "..") {
    std::string t(11, ' ');
    t.replace(0, pattern.size(), pattern);
    return t;
  }
  std::string t(11, ' ');
  size_t pos = 0, end = 8;  // the part being filled: name [0, 8) or extension [8, 11)
  bool skipping = false;    // after '*', until the next '.'
  for (char ch : pattern) {
    if (ch == '.') {
      std::fill(t.begin() + 8, t.end(), ' ');
      pos = 8;
      end = 11;
      skipping = false;
      continue;
    }
    if (skipping) continue;
    if (ch == '*') {
      std::fill(t.begin() + long(pos), t.end(), '?');
      skipping = true;
      continue;
    }
    if (pos < end) t[pos++] = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
  }
  return t;
}

bool TemplateMatches(std::string_view pattern_template, std::string_view name_template) {
  if (pattern_template.size() != 11 || name_template.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i)
    if (pattern_template[i] != '?' && pattern_template[i] != name_template[i]) return false;
  return true;
}

bool DosWildMatch(std::string_view pattern, std::string_view name) {
  return TemplateMatches(DosTemplate(pattern), DosTemplate(name));
}

std::string StripPadding(std::string_view name) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
  };
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return trim(name);
  std::string ext = trim(name.substr(dot + 1));
  return trim(name.substr(0, dot)) + (ext.empty() ? "" : "." + ext);
}

namespace {

// The first valid characters of a name part, upper-cased.
std::string ValidPrefix(std::string_view part, size_t count) {
  std::string out;
  for (char ch : part) {
    if (out.size() == count) break;
    if (!IsDosNameChar(static_cast<unsigned char>(ch))) continue;
    out += ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
  }
  return out;
}

}  // namespace

std::vector<std::string> DosNames(const std::vector<std::string>& hosts) {
  std::vector<std::string> names(hosts.size());
  std::map<std::string, int> uppers;  // how many host names upper-case to each text
  for (const std::string& h : hosts) ++uppers[DosUpper(h)];
  std::set<std::string> taken;
  std::vector<size_t> mangled;
  for (size_t i = 0; i < hosts.size(); ++i) {
    std::string up = DosUpper(hosts[i]);
    if (IsShortName(hosts[i]) && uppers[up] == 1) {
      names[i] = up;
      taken.insert(up);
    } else {
      mangled.push_back(i);
    }
  }
  // Numbers follow the host names' sorted order, so a directory always gives the same names.
  std::sort(mangled.begin(), mangled.end(), [&](size_t a, size_t b) { return hosts[a] < hosts[b]; });
  // The number to try first for each base and extension: every lower one is taken already, so
  // a directory of many long names with one prefix is named in one pass, not one per name.
  std::map<std::pair<std::string, std::string>, unsigned> next;
  for (size_t i : mangled) {
    std::string_view h = hosts[i];
    size_t dot = h.rfind('.');
    if (dot == 0) dot = std::string_view::npos;  // a leading dot starts no extension
    std::string base = ValidPrefix(h.substr(0, dot), 6);
    std::string ext = dot == std::string_view::npos ? "" : ValidPrefix(h.substr(dot + 1), 3);
    unsigned& first = next.try_emplace({base, ext}, 1u).first->second;
    for (unsigned n = first;; ++n) {
      std::string tail = "~" + std::to_string(n);
      std::string name = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail;
      if (!ext.empty()) name += "." + ext;
      if (taken.insert(name).second) {
        names[i] = name;
        first = n + 1;
        break;
      }
    }
  }
  return names;
}

DosStamp DosStampOf(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1980) return {0, uint16_t(1 << 5 | 1)};
  if (year > 2107) return {uint16_t(23 << 11 | 59 << 5 | 29), uint16_t(127 << 9 | 12 << 5 | 31)};
  DosStamp s;
  s.time = uint16_t(hour << 11 | minute << 5 | (second / 2));
  s.date = uint16_t((year - 1980) << 9 | month << 5 | day);
  return s;
}

DosStamp DosStampOfHostTime(int64_t seconds) {
  time_t t = time_t(seconds);
  struct tm tm {};
  if (!localtime_r(&t, &tm)) return DosStampOf(seconds < 0 ? 1970 : 9999, 1, 1, 0, 0, 0);
  return DosStampOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    std::min(tm.tm_sec, 59));
}

}  // namespace pc
