// The substitute PC: memory, the BIOS services, the keyboard buffer, the mouse and the clock,
// with DOS and the printer as parts of their own (platform/dos, platform/print) that only the
// machine's own files see whole.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bios_key.h"
#include "platform/core/clock.h"
#include "platform/core/diagnostics.h"
#include "platform/core/memory.h"
#include "platform/core/poll_gate.h"
#include "platform/core/regs.h"
#include "platform/core/scroll.h"
#include "platform/core/settings.h"
#include "platform/core/signals.h"
#include "platform/presenter.h"

namespace pc {

class Dos;
class DosFs;
struct DiskSpace;
class Printer;
class PrintMultiplex;

struct MouseState {
  bool installed = false;   // the driver answers reset with "present"
  int x = 0, y = 0;         // pointer in pixels (a text cell is 8 x 8)
  int buttons = 0;          // bit 0 left, bit 1 right
  int release_on_read = 0;  // buttons that let go after the program has seen them once
  int unseen = 0;           // pressed buttons the program has not read yet
  bool in_use = false;      // the program reset the driver: the terminal reports all motion
  void MoveCells(int rows, int cols);
};

class Machine {
 public:
  Machine(Settings settings, std::unique_ptr<Clock> clock);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  const Settings& settings() const { return settings_; }
  // The clock, with the time of the quiet polls passed.
  Clock& clock() {
    SettlePolls();
    return *clock_;
  }
  // The clock's elapsed seconds with the time of the quiet polls counted in, read without
  // settling them: a reading that changes nothing of the run.
  double ElapsedSoFar() { return clock_->Elapsed() + double(gate_.owed) * quiet_step_; }
  MouseState& mouse() { return mouse_; }

  // The presenter is owned by whoever runs the program; without one the machine has no input.
  void SetPresenter(Presenter* p);

  // The moments the console hands to the presenter: printed text and line ends (the line
  // presenter writes them out), the printed moment (a presenter may draw), the poll (input
  // that has arrived is delivered, without waiting) and the key wait (blocks until input).
  void PrintedText(std::string_view bytes) { presenter_->Text(bytes); }
  void PrintedLineEnd() { presenter_->LineEnd(); }
  // Each of these moments, and every interrupt, key test and wait, first ends the run when a
  // signal asked for it (platform/core/signals.h).
  void Printed() {
    CheckStop();
    if (printed_) presenter_->Service(*this, Moment::Printed);
  }
  void Poll() {
    CheckStop();
    if (gate_.quiet != 0) {
      --gate_.quiet;
      ++gate_.owed;
      return;
    }
    PollPresenter();
  }
  // The state polls are decided on; the console counts quiet polls there itself.
  PollGate& poll_gate() { return gate_; }
  void AwaitInput() {
    CheckStop();
    Serve(Moment::KeyWait);
  }

  // Executes software interrupt n on the registers.
  void Interrupt(uint8_t n, Regs& r);

  // Video.
  uint8_t VideoMode() const { return memory_.Byte(seg::kBiosData, bda::kVideoMode); }
  uint16_t TextSegment() const { return VideoMode() == 7 ? seg::kMonoText : seg::kColorText; }
  uint8_t* Text() { return memory_.At(Linear(TextSegment(), 0)); }
  const uint8_t* Text() const { return memory_.At(Linear(TextSegment(), 0)); }
  int CursorRow() const { return memory_.Byte(seg::kBiosData, bda::kCursorPos + 1); }  // 0-based
  int CursorCol() const { return memory_.Byte(seg::kBiosData, bda::kCursorPos); }      // 0-based
  int CursorStart() const { return memory_.Byte(seg::kBiosData, bda::kCursorShape + 1); }
  int CursorStop() const { return memory_.Byte(seg::kBiosData, bda::kCursorShape); }
  bool CursorVisible() const { return (CursorStart() & 0x20) == 0; }
  int Border() const { return border_; }
  void SetCursor(int row0, int col0);
  void SetCursorShape(int start, int stop);
  // INT 10h functions 06h and 07h: lines 0 blanks the window.
  void ScrollUp(int lines, uint8_t attr, int top, int left, int bottom, int right);
  void ScrollDown(int lines, uint8_t attr, int top, int left, int bottom, int right);
  // The scrolls since the presenter last took them, oldest first. After more than
  // kMaxScrolls there are none until the next take: the screen changed too much for them to help.
  static constexpr size_t kMaxScrolls = 32;
  std::vector<ScrollEvent> TakeScrolls();

  // Keyboard.
  bool KeyWaiting();            // INT 16h function 01h: may take input from the presenter
  BiosKey ReadKey();            // INT 16h function 00h: waits for a key
  // Whether a key waits in the buffer, without taking anything back.
  bool KeyInBuffer() const { return !keys_.empty(); }
  // The buffer, to be changed: a quiet that holds while a key waits is taken back.
  std::deque<BiosKey>& KeyBuffer() {
    if (gate_.while_keys) gate_.quiet = 0;
    return keys_;
  }
  // A key without a character may be trapped: the polls stop being quiet, so it is looked at.
  void PushKey(BiosKey k) {
    keys_.push_back(k);
    if (k.ascii == 0) {
      ++gate_.extended_keys;
      gate_.quiet = 0;
    }
  }
  // The keys without a character (function keys, arrows, Alt combinations) pushed so far.
  uint64_t extended_keys_pushed() const { return gate_.extended_keys; }
  uint8_t KeyboardFlags() const { return memory_.Byte(seg::kVectors, bda::kKeyboardFlags); }

  // Clock: the tick count at 0040:006C is brought up to date whenever it is read.
  uint32_t Ticks();
  double Seconds() { return clock().Now(); }
  void Sleep(double seconds);   // shows the screen, then lets the time pass
  // One 800 Hz tone of 8 ticks, waited out unless the presenter has typed input waiting.
  void Beep();
  int beeps() const { return beeps_; }

  // Program segment prefix: the command tail at offset 80h.
  void SetCommandTail(const std::string& tail);

  // DOS (INT 21h): the host file system as DOS sees it (platform/dos/dosfs.h).
  DosFs& dos();
  // The version INT 21h function 30h reports: 5.00, unless a test machine is set to another.
  void SetDosVersion(int major, int minor);
  // The disk INT 21h function 36h reports: the host's, unless a test machine is set to another.
  void SetDiskSpace(std::optional<DiskSpace> disk);
  // LPT1 (INT 17h; platform/print/printer.h).
  Printer& printer() { return *printer_; }
  // The resident PRINT spooler (INT 2Fh AH=01h), made at its first call from the settings;
  // a test may put a substitute there first, or none (no spooler resident).
  void SetPrintSpooler(std::unique_ptr<PrintMultiplex> spooler);

  // Where the run's lines about faults outside the program go (a print queue that cannot be
  // used, no printer attached): the sink, else std::cerr.
  void SetDiagnostics(std::function<void(const std::string&)> sink) { diagnostics_.SetSink(std::move(sink)); }

 private:
  void PollPresenter();
  // Hands the presenter a moment where input may come: the quiet polls are forgotten.
  void Serve(Moment moment) {
    gate_.quiet = 0;
    presenter_->Service(*this, moment);
  }
  // Lets the time of the polls that went by quietly pass, and forgets the quiet count: whoever
  // touches the clock may move it.
  void SettlePolls() {
    gate_.quiet = 0;
    if (gate_.owed != 0) SettleOwedPolls();
  }
  void SettleOwedPolls();
  // The program is about to wait: what it wrote reaches its files.
  void BeforeWait();
  void Int10(Regs& r);
  void Scroll(int lines, uint8_t attr, int top, int left, int bottom, int right);
  void Int12(Regs& r);
  void Int16(Regs& r);
  void Int2F(Regs& r);
  void Int33(Regs& r);

  Settings settings_;
  std::unique_ptr<Clock> clock_;
  PollGate gate_;
  double quiet_step_ = 0;  // the time each quiet poll lets pass
  Memory memory_;
  std::unique_ptr<Presenter> null_presenter_;
  Presenter* presenter_;
  bool printed_ = true;  // the presenter wants printed moments
  std::deque<BiosKey> keys_;
  MouseState mouse_;
  int border_ = 0;
  std::vector<ScrollEvent> scrolls_;
  bool scrolls_overflow_ = false;
  int beeps_ = 0;
  Diagnostics diagnostics_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<PrintMultiplex> print_;
  bool print_made_ = false;
};

}  // namespace pc
