// Reading a directory search into arrays, straight from the search's disk transfer area.
#include "dirtools/read_dir.h"

#include "console/files.h"
#include "console/format.h"
#include "console/machine_access.h"

namespace {

// DTA offsets of the fields of a found entry.
constexpr int kAttrOffset = 21, kTimeOffset = 22, kDateOffset = 24, kSizeOffset = 26;

// A real-mode far address: ConDefSeg takes the segment, and the offset is the base to which the
// k...Offset constants are added.
struct DtaAddress {
  int segment;
  int offset;
};

// DOS function 2Fh (the high byte of AX) returns the address of the current disk transfer area in
// ES:BX. A search writes its found entry there, so call this after ConDirFirst.
DtaAddress AskDta(Console& c) {
  ConRegSet(c, reg::kAX, 0x2F00);
  ConInterrupt(c, 0x21);
  return {ConRegGet(c, reg::kES), ConRegGet(c, reg::kBX)};
}

struct Stamp {
  int year, month, day, hour, minute, second;  // year minus 1900
};

// Unpacks the DOS directory words. The date holds years since 1980 in the top 7 bits, then month
// and day; the time holds hour, minute and the seconds halved, hence the doubling. Date 5231 gives
// 5231 >> 9 = 10, so year 90, month 163 & 15 = 3 and day 15.
Stamp Decode(unsigned date, unsigned time) {
  return {int(80 + (date >> 9)), int((date >> 5) & 15), int(date & 31),
          int(time >> 11), int((time >> 5) & 63), int(2 * (time & 31))};
}

// Two-digit fields joined, then every blank made a zero ("09:05:00").
std::string Joined(int a, int b, int cc, char sep) {
  std::string s = UsingText("##", a) + sep + UsingText("##", b) + sep + UsingText("##", cc);
  for (char& ch : s)
    if (ch == ' ') ch = '0';
  return s;
}

// Puts text into field from column col (1-based) without making the field longer.
void Insert(std::string& field, int col, const std::string& text) {
  for (size_t k = 0; k < text.size() && size_t(col - 1) + k < field.size(); ++k)
    field[size_t(col - 1) + k] = text[k];
}

// Builds fixed columns: name in 1 to 8, extension in 10 to 12, attributes from 14, then size, time
// and date. With the separators that is 13 + 5 + 1 + 9 + 8 + 1 + 8 = 45 characters.
std::string ListingLine(const std::string& name, int attr, uint32_t size, unsigned date, unsigned time) {
  std::string field(13, ' ');
  size_t dot = name.find('.');
  // The directory entries "." and ".." are kept whole; splitting at their first dot would leave
  // the name column blank.
  if (dot == std::string::npos || name == "." || name == "..") {
    Insert(field, 1, name);
  } else {
    Insert(field, 1, name.substr(0, dot));
    Insert(field, 10, name.substr(dot + 1));
  }
  Stamp s = Decode(date, time);
  // The listing shows the year's last two digits, so dates from 2000 on keep the layout.
  return field + AttributeText(attr) + " " + UsingText("######## ", size) +
         Joined(s.hour, s.minute, s.second, ':') + " " + Joined(s.year % 100, s.month, s.day, '/');
}

}  // namespace

// Each attribute bit has a fixed position, so the text is five characters long whatever is set:
// 0x21 (archive and read-only) gives "..RA.".
std::string AttributeText(int attr) {
  std::string t = ".....";
  if (attr & 0x04) t[0] = 'S';
  if (attr & 0x02) t[1] = 'H';
  if (attr & 0x01) t[2] = 'R';
  if (attr & 0x20) t[3] = 'A';
  if (attr & 0x10) t[4] = 'D';
  return t;
}

// Each element of lines first receives the bare name from the search and is then overwritten with
// its finished line. The loop stops at an empty name or a full array; in the second case the
// search stays where it is, and ReportLeftOut goes on from there.
void ReadDirLines(Console& c, const std::string& spec, LineArray& lines, int& count) {
  const int lb = lines.lower(), ub = lines.upper();
  int i = lb;
  count = 0;
  lines(lb) = ConDirFirst(c, spec, kDirSearchMask);
  // The bound is tested first, so lines(i) is not indexed once i has passed ub.
  while (i <= ub && !lines(i).empty()) {
    ++count;
    DtaAddress dta = AskDta(c);
    ConDefSeg(c, dta.segment);
    int attr = ConPeek(c, dta.offset + kAttrOffset);
    // The size is stored low byte first: bytes 0x34, 0x12, 0, 0 give 52 + 256 * 18 = 4660. The
    // unsigned factors keep the top byte from overflowing a signed int.
    uint32_t size = uint32_t(ConPeek(c, dta.offset + kSizeOffset)) +
                    256u * uint32_t(ConPeek(c, dta.offset + kSizeOffset + 1)) +
                    65536u * uint32_t(ConPeek(c, dta.offset + kSizeOffset + 2)) +
                    16777216u * uint32_t(ConPeek(c, dta.offset + kSizeOffset + 3));
    unsigned date = unsigned(ConPeekWord(c, dta.offset + kDateOffset));
    unsigned time = unsigned(ConPeekWord(c, dta.offset + kTimeOffset));
    ConDefSeg(c);
    lines(i) = ListingLine(lines(i), attr, size, date, time);
    ++i;
    // Advance only after the fields are read, because the next match replaces them in the transfer
    // area. With the array full, a further call would also consume a match that ReportLeftOut has
    // to count.
    if (i <= ub) lines(i) = ConDirNext(c);
  }
}

void ReadDirLinesHoisted(Console& c, const std::string& spec, LineArray& lines, int& count) {
  const int lb = lines.lower(), ub = lines.upper();
  int i = lb;
  lines(lb) = ConDirFirst(c, spec, kDirSearchMask);
  // The search has made its DTA current: its address and the field addresses, once.
  const DtaAddress dta = AskDta(c);
  const int attr_at = dta.offset + kAttrOffset, size_at = dta.offset + kSizeOffset;
  const int date_at = dta.offset + kDateOffset, time_at = dta.offset + kTimeOffset;
  ConDefSeg(c, dta.segment);
  while (i <= ub && !lines(i).empty()) {
    int attr = ConPeek(c, attr_at);
    uint32_t size = ConPeekLong(c, size_at);
    unsigned date = unsigned(ConPeekWord(c, date_at));
    unsigned time = unsigned(ConPeekWord(c, time_at));
    lines(i) = ListingLine(lines(i), attr, size, date, time);
    ++i;
    if (i <= ub) lines(i) = ConDirNext(c);
  }
  ConDefSeg(c);
  // i stands one past the last stored element, so with lb = 1 and three entries it ends at 4 and
  // count is 3. No match leaves i at lb and count at 0.
  count = i - lb;
}

// The row limits come from names alone, so stamps and sizes must cover the same rows. The columns
// of stamps may start at any index, but those of names are fixed at 1 to 3.
void ReadDirFields(Console& c, const std::string& spec, NameArray& names, StampArray& stamps,
                   SizeArray& sizes, int& count) {
  const int lb = names.lower(1), ub = names.upper(1);
  const int sc = stamps.lower(2);
  int i = lb;
  std::string name = ConDirFirst(c, spec, kDirSearchMask);
  const DtaAddress dta = AskDta(c);
  const int attr_at = dta.offset + kAttrOffset, size_at = dta.offset + kSizeOffset;
  const int date_at = dta.offset + kDateOffset, time_at = dta.offset + kTimeOffset;
  ConDefSeg(c, dta.segment);
  while (i <= ub && !name.empty()) {
    int attr = ConPeek(c, attr_at);
    sizes(i) = ConPeekLong(c, size_at);
    unsigned date = unsigned(ConPeekWord(c, date_at));
    unsigned time = unsigned(ConPeekWord(c, time_at));
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
      names(i, 1) = name;
      names(i, 2) = " ";
    } else {
      names(i, 1) = name.substr(0, dot);
      names(i, 2) = name.substr(dot + 1);
    }
    names(i, 3) = AttributeText(attr);
    Stamp s = Decode(date, time);
    stamps(i, sc) = s.year;
    stamps(i, sc + 1) = s.month;
    stamps(i, sc + 2) = s.day;
    stamps(i, sc + 3) = s.hour;
    stamps(i, sc + 4) = s.minute;
    stamps(i, sc + 5) = s.second;
    ++i;
    if (i <= ub) name = ConDirNext(c);
  }
  ConDefSeg(c);
  count = i - lb;
}
