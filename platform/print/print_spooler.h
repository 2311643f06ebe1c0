// The resident PRINT spooler: INT 2Fh AH=01h over a print queue.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/diagnostics.h"
#include "platform/core/memory.h"
#include "platform/core/regs.h"
#include "platform/core/settings.h"
#include "platform/dos/dosfs.h"
#include "platform/print/print_queue.h"

namespace pc {

// What the spooler reaches of the machine: the memory its calls point into, the DOS view that
// makes the names it is given full paths, and the run's diagnostic lines.
class SpoolerAccess {
 public:
  SpoolerAccess(Memory& memory, const DosFs& dos, Diagnostics& diagnostics)
      : memory_(memory), dos_(dos), diagnostics_(diagnostics) {}

  Memory& memory() { return memory_; }
  // The DOS full path of an existing file or directory, with its host path: 0 or a DOS error.
  int FullName(std::string_view path, std::string& dos, std::string& host, bool& is_dir) const {
    return dos_.FullName(path, dos, host, is_dir);
  }
  void Diagnostic(const std::string& line) { diagnostics_.Say(line); }

 private:
  Memory& memory_;
  const DosFs& dos_;
  Diagnostics& diagnostics_;
};

// What answers INT 2Fh AH=01h: the resident spooler, or a substitute a test puts there.
class PrintMultiplex {
 public:
  virtual ~PrintMultiplex() = default;
  virtual void Call(SpoolerAccess& m, Regs& r) = 0;
};

// The spooler's six functions, in AL:
//   00h installation check: AL = FFh when the queue can be used, else 00h (and one line on
//       stderr says why);
//   01h submit: DS:DX = packet (level byte, then the far pointer of an ASCIIZ file name);
//   02h cancel: DS:DX = ASCIIZ name, '?' matching any character of the 8.3 name, a padding
//       blank too, in the named directory;
//   03h cancel all;
//   04h status: the queue is copied into the spooler's segment as 64-byte entries with a NUL
//       entry after the last, DS:SI pointing at the first; it stays there until 05h;
//   05h end of status.
// A failure sets the carry flag with the code in AL: 2 no such file or nothing queued by that
// name, 3 no such path, 5 the queue cannot be used, 8 queue full, 12 a full path over 63
// characters. Names are resolved through the DOS view of the machine.
class PrintSpooler : public PrintMultiplex {
 public:
  PrintSpooler(std::unique_ptr<PrintQueue> queue, int capacity);
  void Call(SpoolerAccess& m, Regs& r) override;

  bool held() const { return held_; }

 private:
  int Submit(SpoolerAccess& m, const Regs& r);
  int Cancel(SpoolerAccess& m, const Regs& r);
  int Status(SpoolerAccess& m, Regs& r);
  // Reports a fault of the queue on stderr, once per run for each message.
  void Say(SpoolerAccess& m, const std::string& why);

  std::unique_ptr<PrintQueue> queue_;
  int capacity_;
  bool held_ = false;
  std::set<std::string> said_;
};

// The spooler the settings ask for, with its queue in the state folder; null when it is off.
std::unique_ptr<PrintMultiplex> MakePrintSpooler(const Settings& settings);

}  // namespace pc
