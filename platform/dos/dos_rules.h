// The pure DOS name rules: upper case, the 8.3 test, wild-card templates and matching,
// short-name mangling, padding, and the time stamps of directory entries.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_codes.h"

namespace pc {

// Upper case, ASCII letters only (other bytes stay as they are).
std::string DosUpper(std::string_view s);
bool HasWildCards(std::string_view name);
// A character DOS allows in a name part or extension.
bool IsDosNameChar(unsigned char ch);
// Whether the name, upper-cased, is a valid 8.3 name as it stands.
bool IsShortName(std::string_view name);
// The 11-character template of a wild-card pattern or a name: 8 name positions, 3 extension
// positions, blank-padded and upper-cased ("." and ".." keep their dots in the name positions).
std::string DosTemplate(std::string_view pattern);
// Whether a name's template matches a pattern's template ('?' matches anything, a blank too).
bool TemplateMatches(std::string_view pattern_template, std::string_view name_template);
// Whether the DOS name (NAME.EXT) matches the wild-card pattern.
bool DosWildMatch(std::string_view pattern, std::string_view name);
// The DOS names of one directory's host names: result[i] belongs to hosts[i]. Valid 8.3 names
// without a case twin stay as they are; the others get NAME~N.EXT, numbered in sorted order.
std::vector<std::string> DosNames(const std::vector<std::string>& hosts);
// A name with the blanks that pad its name part and extension part removed ("README  .TXT").
std::string StripPadding(std::string_view name);

// DOS time and date words.
struct DosStamp {
  uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  bool operator==(const DosStamp&) const = default;
};
// Packs a local date and time, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
DosStamp DosStampOf(int year, int month, int day, int hour, int minute, int second);
// The stamp of a host time (seconds since the epoch), in local time.
DosStamp DosStampOfHostTime(int64_t seconds);

// One entry of a search, as find first and find next report it.
struct DosEntry {
  std::string name;  // as DOS shows it: NAME.EXT, "." or ".."
  std::string host;  // the host name of the entry
  uint8_t attr = 0;
  DosStamp stamp;
  uint32_t size = 0;
};

}  // namespace pc
