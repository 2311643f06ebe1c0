// Print channels (screen, printer, text file) and the print items written to them.
//
// How a device plugs in: the files layer implements ChannelSink for a DOS file or for the
// printer (bytes to INT 17h) and keeps a FileChannel or PrinterChannel built on that sink.
// The channel does the column count, the item-fitting, zone and tab rules and the CR LF line
// ends, and hands every byte to the sink's Put. A sink reports a device fault by raising the
// run-time error (ConRaise), which abandons the print statement. The screen channel needs no
// sink: ConScreenChannel(c) prints through the console's cursor.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/format.h"
#include "console/traps.h"

// Where a device channel's bytes go.
struct ChannelSink {
  virtual ~ChannelSink() = default;
  virtual void Put(std::string_view bytes) = 0;
  // A line's text and its line end; a sink that can take both as one piece says so here.
  virtual void PutLine(std::string_view text, std::string_view end) {
    Put(text);
    Put(end);
  }
};

// A place the print operations write to.
class PrintChannel {
 public:
  virtual ~PrintChannel() = default;
  // Writes text as it stands, with the channel's wrap at its line width.
  virtual void Write(std::string_view text) = 0;
  // Ends the line: the new-line movement on the screen, CR LF on a device.
  virtual void LineEnd() = 0;
  // Column (from 1) where the next character lands.
  virtual int Column() const = 0;
  // The line width; 0 when the channel has none (a file).
  virtual int Width() const = 0;
  // To the start of the next 14-column print zone (a line end when none fits).
  virtual void NextZone() = 0;
  // To column n: a line end first when the line is already past it, then blanks.
  virtual void Tab(int n) = 0;
  // Writes one print item: an item that does not fit the rest of the line but would fit an
  // empty one starts on a new line.
  virtual void Item(std::string_view text);
  // One print item and the line end after it.
  virtual void ItemLine(std::string_view text) {
    Item(text);
    LineEnd();
  }
};

// The screen, through the console's cursor, wrap and scroll.
class ScreenChannel : public PrintChannel {
 public:
  explicit ScreenChannel(Console& c) : c_(c) {}
  void Write(std::string_view text) override;
  void LineEnd() override;
  int Column() const override;
  int Width() const override;
  void NextZone() override;
  void Tab(int n) override;
  void Item(std::string_view text) override;

 private:
  Console& c_;
};

// A channel whose bytes go to a sink: it counts the characters on the current line itself
// (back to 0 at every line end and at a carriage return written in a text), ends lines with
// CR LF (or the line end it is given) and, with a width, starts a new line before a character
// that would pass it.
class DeviceChannel : public PrintChannel {
 public:
  DeviceChannel(ChannelSink& sink, int width, std::string_view line_end = "\r\n")
      : sink_(sink), width_(width), line_end_(line_end) {}
  void Write(std::string_view text) override;
  void LineEnd() override;
  int Column() const override { return count_ + 1; }
  int Width() const override { return width_; }
  void NextZone() override;
  void Tab(int n) override;
  // Without a line width the text and its CR LF go to the sink together (PutLine).
  void ItemLine(std::string_view text) override;
  void SetWidth(int width) { width_ = width; }
  // Characters written on the current line.
  int count() const { return count_; }

 private:
  ChannelSink& sink_;
  int width_;
  std::string_view line_end_;
  int count_ = 0;
};

// The printer: 80 columns; a tab to column n is taken modulo the width.
class PrinterChannel : public DeviceChannel {
 public:
  static constexpr int kWidth = 80;
  explicit PrinterChannel(ChannelSink& sink, int width = kWidth) : DeviceChannel(sink, width) {}
};

// A text file opened for output: no line width.
class FileChannel : public DeviceChannel {
 public:
  explicit FileChannel(ChannelSink& sink) : DeviceChannel(sink, 0) {}
};

// The screen channel of a console.
ScreenChannel ConScreenChannel(Console& c);

// One item of a print statement: a number or a text.
struct PrintItem {
  PrintItem(Number n) : is_number(true), number(n) {}
  template <typename T>
    requires std::integral<T> || std::floating_point<T>
  PrintItem(T v) : is_number(true), number(v) {}
  PrintItem(std::string_view t) : is_number(false), number(0), text(t) {}
  PrintItem(const char* t) : is_number(false), number(0), text(t) {}
  PrintItem(const std::string& t) : is_number(false), number(0), text(t) {}
  bool is_number;
  Number number;
  std::string text;
};

// Print items: a text as it is, a number as its NumberText and one blank; each starts on a
// new line when it does not fit the rest of the line but would fit an empty one.
inline void ConPrintItem(Console& c, PrintChannel& ch, std::string_view text) {
  ConCheckTraps(c);
  ch.Item(text);
}
void ConPrintNumber(Console& c, PrintChannel& ch, Number n);
// The same for an integer, its text made without going through a real.
void ConPrintInteger(Console& c, PrintChannel& ch, long long v);
template <std::integral T>
void ConPrintNumber(Console& c, PrintChannel& ch, T v) {
  if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(long long)) ConPrintNumber(c, ch, Number(v));
  else ConPrintInteger(c, ch, static_cast<long long>(v));
}
// Ends the print statement's line.
inline void ConPrintEnd(Console& c, PrintChannel& ch) {
  ConCheckTraps(c);
  ch.LineEnd();
}
// A print statement of one text item and its line end: ConPrintItem, then ConPrintEnd.
inline void ConPrintLine(Console& c, PrintChannel& ch, std::string_view text) {
  ConCheckTraps(c);
  ch.ItemLine(text);
}
void ConPrintZone(Console& c, PrintChannel& ch);
void ConPrintTab(Console& c, PrintChannel& ch, int n);

// Formats each item with the next field of the mask (numbers need a numeric field, texts a
// string field) and writes it to the channel. The line is not ended.
void ConPrintUsing(Console& c, PrintChannel& ch, std::string_view mask, std::span<const PrintItem> items);
void ConPrintUsing(Console& c, PrintChannel& ch, std::string_view mask, std::initializer_list<PrintItem> items);
// The same on the screen.
void ConPrintUsing(Console& c, std::string_view mask, std::initializer_list<PrintItem> items);
