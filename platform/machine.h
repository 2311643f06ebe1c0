// The substitute PC: memory, the BIOS services, the keyboard buffer, the mouse and the clock.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/dosfs.h"
#include "platform/memory.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/regs.h"
#include "platform/settings.h"

namespace pc {

// Extended-key scan codes and a few ASCII keys, as the BIOS reports them.
namespace scan {
constexpr uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28;
constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
constexpr uint8_t kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119, kCtrlPgUp = 132;
}  // namespace scan

// A key as the BIOS keeps it: ASCII in the low byte, scan code in the high byte.
struct BiosKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  uint16_t word() const { return uint16_t(scan << 8 | ascii); }
  bool operator==(const BiosKey&) const = default;
};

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
  Clock& clock() { return *clock_; }
  MouseState& mouse() { return mouse_; }

  // The presenter is owned by whoever runs the program; without one the machine has no input.
  void SetPresenter(Presenter* p);
  Presenter& presenter() { return *presenter_; }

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
  void ScrollUp(int lines, uint8_t attr, int top, int left, int bottom, int right);

  // Keyboard.
  bool KeyWaiting();            // INT 16h function 01h: may take input from the presenter
  BiosKey ReadKey();            // INT 16h function 00h: waits for a key
  std::deque<BiosKey>& KeyBuffer() { return keys_; }
  void PushKey(BiosKey k) { keys_.push_back(k); }
  uint8_t KeyboardFlags() const { return memory_.Byte(seg::kVectors, bda::kKeyboardFlags); }

  // Clock: the tick count at 0040:006C is brought up to date whenever it is read.
  uint32_t Ticks();
  double Seconds() { return clock_->Now(); }
  void Sleep(double seconds);   // shows the screen, then lets the time pass
  void Beep();                  // one 800 Hz tone of 8 ticks
  int beeps() const { return beeps_; }

  // Program segment prefix: the command tail at offset 80h.
  void SetCommandTail(const std::string& tail);

  // DOS: the host file system as DOS sees it, and the disk transfer area (INT 21h).
  DosFs& dos() { return *dos_; }
  uint16_t DtaSegment() const { return dta_seg_; }
  uint16_t DtaOffset() const { return dta_off_; }
  // LPT1 (INT 17h).
  Printer& printer() { return *printer_; }

 private:
  void Int10(Regs& r);
  void Int12(Regs& r);
  void Int16(Regs& r);
  void Int17(Regs& r);
  void Int21(Regs& r);
  void Int33(Regs& r);

  Settings settings_;
  std::unique_ptr<Clock> clock_;
  Memory memory_;
  std::unique_ptr<Presenter> null_presenter_;
  Presenter* presenter_;
  std::deque<BiosKey> keys_;
  MouseState mouse_;
  int border_ = 0;
  int beeps_ = 0;
  std::unique_ptr<DosFs> dos_;
  std::unique_ptr<Printer> printer_;
  uint16_t dta_seg_ = seg::kConsoleDta, dta_off_ = 0;
};

}  // namespace pc
