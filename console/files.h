// Numbered files, the directory search, the current directory, the command tail.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/channel.h"
#include "console/console.h"
#include "console/traps.h"

struct ConFile;         // one open numbered file (console/open_file.h)
struct ConPrinterPort;  // the printer channel and its sink (files.cpp)

// The files and print channels of one run: the Console's `files` member.
// The bytes a file's read ahead asks DOS for at once: few enough that they are still in the
// processor's cache when their lines are taken.
constexpr size_t kFileReadAhead = 32 * 1024;

// What a file open for reading holds read ahead: the first `filled` bytes at `bytes` (with
// kLineViewSlack readable bytes after them), the next one to read at `pos`.
struct ConReadAhead {
  const char* bytes = nullptr;
  size_t pos = 0;
  size_t filled = 0;
};

struct ConsoleFiles {
  ConsoleFiles();
  ~ConsoleFiles();
  std::array<std::unique_ptr<ConFile>, 256> open;  // by file number
  std::array<ConReadAhead*, 256> reading{};  // the read-ahead of each file open for reading
  std::unique_ptr<ConPrinterPort> printer;
  ConFile* gathering = nullptr;  // the file whose written bytes wait to go to DOS, if any
};
// Hands the bytes a file's writes gathered to DOS. The console does it before every other use
// of the machine but the screen (console/seam.cpp), so DOS always sees every byte written
// before anything else happens; a write that then fails is reported by the file's next write
// or its close.
void ConForwardWrites(Console& c);
// The run's files state, made on first use.
ConsoleFiles& MakeConFiles(Console& c);
inline ConsoleFiles& ConFiles(Console& c) { return c.files ? *c.files : MakeConFiles(c); }

// Opens file n (1-255) in mode "I" (input), "O" (output, replacing), "A" (append), "R" or "B"
// (read and write). Errors: 53 no such file, 76 no such path, 54 another mode, 55 already open.
void ConOpen(Console& c, const std::string& name, const std::string& mode, int n);
// Closes every open file.
void ConClose(Console& c);
void ConClose(Console& c, int n);
// The next line of file n without its line end (CR, CR LF or LF); 62 at the end of the text.
std::string ConLineInputFile(Console& c, int n);
// The same, but at most limit bytes (1 or more) of the line: a longer line comes in pieces over
// the next calls, and a line end just after a full piece is taken with it. A reader that shows
// only the start of a file never holds more of a long line than it asked for.
std::string ConLineInputFile(Console& c, int n, size_t limit);
// Either of them as a view of the file's own buffer, valid until the next operation on file n.
// The kLineViewSlack bytes after the view can be read too (what they hold is not said), so a
// scanner may load a line 16 or 64 bytes at a time without looking where it ends.
constexpr size_t kLineViewSlack = 64;
std::string_view ConLineInputFileView(Console& c, int n, size_t limit = std::string_view::npos);
// ConEof after its key check: what the bytes read ahead do not answer, and every error.
int ConEofOfFile(Console& c, int n);
// -1 when nothing is left to read or the next byte is 1Ah, else 0.
inline int ConEof(Console& c, int n) {
  ConCheckTraps(c);
  if (c.files && unsigned(n) < c.files->reading.size())
    if (const ConReadAhead* r = c.files->reading[size_t(n)]; r && r->pos < r->filled)
      return r->bytes[r->pos] == '\x1A' ? -1 : 0;
  return ConEofOfFile(c, n);
}
// Writes bytes to file n as they are (the file channel's sink).
void ConFileWrite(Console& c, int n, std::string_view bytes);
// The same for a line's text and its end, kept together.
void ConFileWriteLine(Console& c, int n, std::string_view text, std::string_view end);

// The print channel of file n, open for output ("O", "A", "R" or "B"); 52 when it is not
// open, 54 when it is open for input. Lines end with CR LF; bytes go to the file at once.
PrintChannel& ConFileChannel(Console& c, int n);
// The printer channel: each byte goes to INT 17h function 0 for LPT1, and a status with a
// fault bit fails the print statement (errors 24, 27, 57). Its column is its own.
PrintChannel& ConPrinterChannel(Console& c);
// The run-time error a printer status stands for: 27 out of paper, else 57 I/O error, else 24
// time-out; 0 when it has none of those bits.
int PrinterStatusError(uint8_t status);

// The directory search: bare names ("NAME.EXT"), "" when nothing (more) matches.
std::string ConDirFirst(Console& c, const std::string& spec, int mask);
std::string ConDirNext(Console& c);
// The current directory of a drive ("" for the current one): "C:\" and the path.
std::string ConCurDir(Console& c, const std::string& drive = "");
void ConChDir(Console& c, const std::string& path);
// The text typed after the program's name, without its leading blanks.
std::string ConCommandTail(Console& c);
