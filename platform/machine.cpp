// The substitute PC's start state, the parts it is built of (made from the settings here, and
// only here) and the dispatch of software interrupts to them.
#include "platform/machine.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/print/print_spooler.h"
#include "platform/print/printer.h"

namespace pc {
namespace {

// Used until a presenter is attached: no screen, no input.
class NoPresenter : public Presenter {
 public:
  // Throwing ends a key read that nothing could ever satisfy; ReadKey would otherwise loop forever
  // on its empty buffer.
  void Service(Machine&, Moment m) override {
    if (m == Moment::KeyWait) throw InputExhausted{};
  }
};

}  // namespace

// The members are built in the order they are declared, settings_ first, so the DOS and printer
// parts read the member and not the parameter already moved from. The video mode is stored before
// Text() is called, because Text() picks the mono or colour segment by it.
Machine::Machine(Settings settings, std::unique_ptr<Clock> clock)
    : settings_(std::move(settings)),
      clock_(std::move(clock)),
      null_presenter_(std::make_unique<NoPresenter>()),
      presenter_(null_presenter_.get()),
      dos_(std::make_unique<Dos>(settings_.drive_c, settings_.working_dir)),
      printer_(std::make_unique<Printer>(settings_.lpt1, kPrinterTimeoutSeconds, settings_.shell.value_or(""))) {
  bool mono = settings_.adapter == Adapter::Mono;
  memory_.SetByte(seg::kBiosData, bda::kVideoMode, mono ? 7 : 3);
  memory_.SetWord(seg::kBiosData, bda::kColumns, kCols);
  memory_.SetByte(seg::kBiosData, bda::kLastRow, kRows - 1);
  memory_.SetWord(seg::kBiosData, bda::kCrtPort, mono ? 0x3B4 : 0x3D4);
  memory_.SetWord(seg::kBiosData, bda::kMemorySize, 640);
  SetCursor(0, 0);
  if (mono) SetCursorShape(11, 12); else SetCursorShape(6, 7);
  uint8_t* t = Text();
  for (int i = 0; i < kRows * kCols; ++i) {
    t[2 * i] = ' ';
    t[2 * i + 1] = 0x07;
  }
  Ticks();
}

// Defined here, where Dos, Printer and PrintMultiplex are complete types, as their unique_ptr
// members need for deletion.
Machine::~Machine() = default;

void Machine::SetPresenter(Presenter* p) {
  // Polls already owed are paid, and the old presenter's quiet count is dropped, before another
  // presenter takes over.
  SettlePolls();
  presenter_ = p ? p : null_presenter_.get();
  printed_ = presenter_->WantsPrintedMoments();
}

void Machine::Interrupt(uint8_t n, Regs& r) {
  CheckStop();
  switch (n) {
    case 0x10: Int10(r); break;
    case 0x12: Int12(r); break;
    case 0x16: Int16(r); break;
    case 0x17: Int17(*printer_, r, diagnostics_); break;
    case 0x21: r.ah() == 0x40 ? dos_->Int21Write(memory_, r) : dos_->Int21(memory_, r); break;
    case 0x2F: Int2F(r); break;
    case 0x33: Int33(r); break;
    default: break;  // an interrupt nobody answers returns with the registers unchanged
  }
}

DosFs& Machine::dos() { return dos_->fs(); }
void Machine::SetDosVersion(int major, int minor) { dos_->SetVersion(major, minor); }
void Machine::SetDiskSpace(std::optional<DiskSpace> disk) { dos_->SetDiskSpace(disk); }

void Machine::Int2F(Regs& r) {
  if (r.ah() != 0x01) return;  // no other multiplex number has a resident program
  if (!print_made_) {
    print_ = MakePrintSpooler(settings_);
    // Set even when no spooler was made, so a null result is kept and not tried again at each
    // call.
    print_made_ = true;
  }
  if (!print_) return;
  SpoolerAccess access(memory_, dos_->fs(), diagnostics_);
  print_->Call(access, r);
}

void Machine::SetPrintSpooler(std::unique_ptr<PrintMultiplex> spooler) {
  print_ = std::move(spooler);
  print_made_ = true;
}

void Machine::BeforeWait() { dos_->fs().FlushAll(); }

void Machine::Int12(Regs& r) { r.ax = memory_.Word(seg::kBiosData, bda::kMemorySize); }

void Machine::PollPresenter() {
  // The presenter is served with the clock brought up to date.
  SettlePolls();
  presenter_->Service(*this, Moment::Poll);
  // Time still owed has to pass at the old step, before quiet_step_ is replaced below.
  SettlePolls();
  const QuietPolls q = presenter_->Quiet(*this);
  // The promise holds only while a key waits. With none, the count stays 0 and the next poll asks
  // the presenter again.
  if (q.while_keys && keys_.empty()) return;
  // With a count of 5 and a step of 0.01, the next five polls only add to owed and the sixth comes
  // back here, where settling lets 0.05 seconds pass.
  gate_.quiet = q.count;
  gate_.while_keys = q.while_keys;
  quiet_step_ = q.step;
}

void Machine::SettleOwedPolls() {
  clock_->SleepTimes(quiet_step_, gate_.owed);
  gate_.owed = 0;
}

uint32_t Machine::Ticks() {
  uint32_t t = clock().Ticks();
  memory_.SetDword(seg::kBiosData, bda::kTicks, t);
  return t;
}

void Machine::Sleep(double seconds) {
  CheckStop();
  BeforeWait();
  Serve(Moment::Pause);
  clock().Sleep(seconds);
}

void Machine::Beep() {
  ++beeps_;
  presenter_->Beep();
  if (presenter_->InputWaiting(*this)) {
    // This path skips Sleep and its stop check, so the check is made here.
    CheckStop();
    return;
  }
  Sleep(8 / kTicksPerSecond);
}

void Machine::SetCommandTail(const std::string& tail) {
  // The text starts at 81h, so 126 bytes end at FEh and the closing carriage return takes FFh, the
  // last byte of the 256-byte prefix.
  std::string t = tail.substr(0, 126);
  memory_.SetByte(seg::kPsp, 0x0000, 0xCD);  // INT 20h at the start of a PSP
  memory_.SetByte(seg::kPsp, 0x0001, 0x20);
  memory_.SetByte(seg::kPsp, 0x0080, uint8_t(t.size()));
  memory_.SetBytes(seg::kPsp, 0x0081, t);
  memory_.SetByte(seg::kPsp, uint16_t(0x0081 + t.size()), 0x0D);
}

}  // namespace pc
