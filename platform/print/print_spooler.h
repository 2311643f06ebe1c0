// The resident PRINT spooler: INT 2Fh AH=01h over a print queue.
#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/print/print_queue.h"
#include "platform/core/regs.h"
#include "platform/core/settings.h"

namespace pc {

class Machine;

// What answers INT 2Fh AH=01h: the resident spooler, or a substitute a test puts there.
class PrintMultiplex {
 public:
  virtual ~PrintMultiplex() = default;
  virtual void Call(Machine& m, Regs& r) = 0;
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
  void Call(Machine& m, Regs& r) override;

  bool held() const { return held_; }

 private:
  int Submit(Machine& m, const Regs& r);
  int Cancel(Machine& m, const Regs& r);
  int Status(Machine& m, Regs& r);
  // Reports a fault of the queue on stderr, once per run for each message.
  void Say(Machine& m, const std::string& why);

  std::unique_ptr<PrintQueue> queue_;
  int capacity_;
  bool held_ = false;
  std::set<std::string> said_;
};

// The spooler the settings ask for, with its queue in the state folder; null when it is off.
std::unique_ptr<PrintMultiplex> MakePrintSpooler(const Settings& settings);

}  // namespace pc
