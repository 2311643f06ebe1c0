// The console's named ways to the substitute PC: the one place that holds the machine.
#include "console/seam.h"

#include "console/console.h"
#include "console/files.h"
#include "console/screen.h"
#include "platform/machine.h"

// Carries console operations to the machine in c.machine_, which ConsoleSeam::Of hands out. Before
// the machine acts, work put off earlier is settled: ConDrawDeferred runs a waiting drawing, and
// where file bytes are handed over too, ConForwardWrites comes after it. The clock readings,
// FileMemory and Gate do neither, so they can be called without setting off a drawing.
struct ConsoleSeam {
  static pc::Machine& Of(Console& c) { return c.machine_; }
};

namespace seam {

void Interrupt(Console& c, uint8_t n, pc::Regs& r) {
  // With n = 0x21 a waiting drawing stays put off; with n = 0x10 it runs first, so the video call
  // meets the screen the program expects.
  if (n != 0x21) ConDrawDeferred(c);
  ConForwardWrites(c);
  ConsoleSeam::Of(c).Interrupt(n, r);
}
pc::Memory& Memory(Console& c) {
  ConDrawDeferred(c);
  return ConsoleSeam::Of(c).memory();
}
pc::Memory& FileMemory(Console& c) { return ConsoleSeam::Of(c).memory(); }
uint8_t* Text(Console& c) {
  ConDrawDeferred(c);
  return ConsoleSeam::Of(c).Text();
}
std::deque<pc::BiosKey>& KeyBuffer(Console& c) {
  ConDrawDeferred(c);
  ConForwardWrites(c);
  return ConsoleSeam::Of(c).KeyBuffer();
}
uint32_t Ticks(Console& c) { return ConsoleSeam::Of(c).Ticks(); }
double Seconds(Console& c) { return ConsoleSeam::Of(c).Seconds(); }
void Sleep(Console& c, double seconds) {
  ConDrawDeferred(c);
  ConForwardWrites(c);
  ConsoleSeam::Of(c).Sleep(seconds);
}
void Beep(Console& c) {
  ConDrawDeferred(c);
  ConForwardWrites(c);
  ConsoleSeam::Of(c).Beep();
}
void PrintedText(Console& c, std::string_view bytes) {
  ConDrawDeferred(c);
  ConsoleSeam::Of(c).PrintedText(bytes);
}
void PrintedLineEnd(Console& c) {
  ConDrawDeferred(c);
  ConsoleSeam::Of(c).PrintedLineEnd();
}
void Printed(Console& c) {
  ConDrawDeferred(c);
  ConsoleSeam::Of(c).Printed();
}
pc::PollGate& Gate(Console& c) { return ConsoleSeam::Of(c).poll_gate(); }

PolledKeys Poll(Console& c) {
  pc::Machine& m = ConsoleSeam::Of(c);
  ConDrawDeferred(c);  // the presenter may show the screen
  m.Poll();
  // Read after m.Poll(), so a key this poll brought in already counts in both values.
  return {m.KeyInBuffer(), m.extended_keys_pushed()};
}
void AwaitInput(Console& c) {
  ConDrawDeferred(c);
  ConForwardWrites(c);
  ConsoleSeam::Of(c).AwaitInput();
}

}  // namespace seam
