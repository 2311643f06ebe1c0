// Print channels: the screen through the console cursor, devices through a sink with their own
// column count; print items, zones, tabs and formatted items on any channel.
#include "console/channel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/print_zones.h"
#include "console/screen.h"
#include "console/traps.h"

void PrintChannel::Item(std::string_view text) {
  const int w = Width();
  const int len = int(text.size());
  if (w > 0 && len > 0 && len <= w && Column() + len - 1 > w) LineEnd();
  Write(text);
}

// ---- Screen -----------------------------------------------------------------------------------

void ScreenChannel::Write(std::string_view text) {
  // In pieces that fit the line, so the console's fitting rule never moves a piece down.
  while (!text.empty()) {
    int left = ConColumnsLeft(c_);
    size_t n = std::min(text.size(), size_t(left > 0 ? left : pc::kCols));
    ConPrint(c_, text.substr(0, n));
    text.remove_prefix(n);
  }
}

void ScreenChannel::Item(std::string_view text) { ConPrint(c_, text); }
void ScreenChannel::LineEnd() { ConNewLine(c_); }
int ScreenChannel::Column() const {
  ConDrawDeferred(c_);
  return c_.col == 0 ? pc::kCols + 1 : c_.col;
}
int ScreenChannel::Width() const { return pc::kCols; }
void ScreenChannel::NextZone() { ConNextZone(c_); }
void ScreenChannel::Tab(int n) { ConTab(c_, n); }

ScreenChannel ConScreenChannel(Console& c) { return ScreenChannel(c); }

// ---- Devices ----------------------------------------------------------------------------------

void DeviceChannel::Write(std::string_view text) {
  if (text.empty()) return;
  if (width_ <= 0) {  // no line width: the text goes as it stands, counted from its last CR
    sink_.Put(text);
    const size_t cr = text.rfind('\r');
    count_ = cr == std::string_view::npos ? count_ + int(text.size()) : int(text.size() - cr - 1);
    return;
  }
  std::string bytes;
  bytes.reserve(text.size());
  int count = count_;
  for (char ch : text) {
    if (width_ > 0 && count >= width_) {
      bytes += line_end_;
      count = 0;
    }
    bytes += ch;
    count = ch == '\r' ? 0 : count + 1;
  }
  // The column moves only once the device has taken the bytes: a failed write (a printer that
  // is not ready) leaves it where the device is, so a repeated statement tabs right.
  sink_.Put(bytes);
  count_ = count;
}

void DeviceChannel::ItemLine(std::string_view text) {
  if (width_ > 0) {
    PrintChannel::ItemLine(text);
    return;
  }
  sink_.PutLine(text, line_end_);
  count_ = 0;
}

void DeviceChannel::LineEnd() {
  sink_.Put(line_end_);
  count_ = 0;
}

void DeviceChannel::NextZone() {
  const int next = NextZoneStart(count_, width_);
  if (next < 0) {
    LineEnd();
    return;
  }
  Write(std::string(size_t(next - count_), ' '));
}

void DeviceChannel::Tab(int n) {
  const int target = TabCount(n, width_);
  if (count_ > target) LineEnd();
  if (target > count_) Write(std::string(size_t(target - count_), ' '));
}

// ---- Print items ------------------------------------------------------------------------------

namespace {

// "00" to "99": two digits at a time.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// An integer's item text with the blank after it, written backwards from the end of buf.
std::string_view IntegerItemText(long long v, char (&buf)[24]) {
  unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char* end = buf + sizeof buf;
  char* p = end;
  *--p = ' ';
  for (; u > UINT32_MAX; u /= 100) {  // the digits beyond 32 bits, two at a time
    p -= 2;
    std::memcpy(p, kPairs + 2 * (u % 100), 2);
  }
  uint32_t w = uint32_t(u);  // the rest in 32 bits, whose division is cheaper
  for (; w >= 100; w /= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (w % 100), 2);
  }
  if (w >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * w, 2);
  } else {
    *--p = char('0' + w);
  }
  *--p = v < 0 ? '-' : ' ';
  return std::string_view(p, size_t(end - p));
}

// A number item's text: integers with all their digits, reals as single-precision NumberText;
// then the blank that follows a printed number. Integers are written into buf, reals into text.
std::string_view ItemNumberText(const Number& n, char (&buf)[24], std::string& text) {
  if ((n.kind == NumberKind::Integer || n.kind == NumberKind::Long) && std::fabs(n.value) < 1e18L)
    return IntegerItemText(static_cast<long long>(n.value), buf);
  text = NumberText(n.value, Precision::Single) + " ";
  return text;
}

}  // namespace

void ConPrintNumber(Console& c, PrintChannel& ch, Number n) {
  ConCheckTraps(c);
  char buf[24];
  std::string text;
  ch.Item(ItemNumberText(n, buf, text));
}

void ConPrintInteger(Console& c, PrintChannel& ch, long long v) {
  if (v <= -1'000'000'000'000'000'000LL || v >= 1'000'000'000'000'000'000LL) {
    ConPrintNumber(c, ch, Number(v));  // as a real, the way a Number of it prints
    return;
  }
  ConCheckTraps(c);
  char buf[24];
  ch.Item(IntegerItemText(v, buf));
}

void ConPrintZone(Console& c, PrintChannel& ch) {
  ConCheckTraps(c);
  ch.NextZone();
}

void ConPrintTab(Console& c, PrintChannel& ch, int n) {
  ConCheckTraps(c);
  ch.Tab(n);
}

void ConPrintUsing(Console& c, PrintChannel& ch, std::string_view mask, std::span<const PrintItem> items) {
  ConCheckTraps(c);
  MaskState state{std::string(mask)};
  for (const PrintItem& item : items)
    ch.Item(item.is_number ? state.Format(item.number) : state.Format(item.text));
}

void ConPrintUsing(Console& c, PrintChannel& ch, std::string_view mask, std::initializer_list<PrintItem> items) {
  ConPrintUsing(c, ch, mask, std::span<const PrintItem>(items.begin(), items.size()));
}

void ConPrintUsing(Console& c, std::string_view mask, std::initializer_list<PrintItem> items) {
  ScreenChannel screen(c);
  ConPrintUsing(c, screen, mask, items);
}
