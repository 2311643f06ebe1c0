// The console's ways to the substitute PC, and its only ones: the interrupt, the memory and the
// text buffer, the key buffer, the clock, and the moments handed to the presenter. Console
// operations use these; programs and the toolkit use the console operations.
#pragma once
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/core/bios_key.h"
#include "platform/core/memory.h"
#include "platform/core/poll_gate.h"
#include "platform/core/regs.h"

struct Console;

namespace seam {

// Each of these first draws what the program put off (console/screen.h), but for the file
// services: INT 21h and FileMemory never show or change the screen. Interrupts, the key buffer,
// sleeps, beeps and waits first hand DOS the bytes the files gathered (console/files.h).

// Software interrupt n on the registers.
void Interrupt(Console& c, uint8_t n, pc::Regs& r);
pc::Memory& Memory(Console& c);
// The memory, for the bytes and names the file services move through the transfer buffer.
pc::Memory& FileMemory(Console& c);
// The text buffer of the current video mode (80 x 25 cells of character and attribute).
uint8_t* Text(Console& c);
// The BIOS key buffer, oldest key first.
std::deque<pc::BiosKey>& KeyBuffer(Console& c);

// The BIOS tick count, brought up to date; the seconds since midnight.
uint32_t Ticks(Console& c);
double Seconds(Console& c);
// Shows the screen, then lets the time pass.
void Sleep(Console& c, double seconds);
// One 800 Hz tone of 8 ticks.
void Beep(Console& c);

// Printed bytes and line ends, for a presenter that writes them out.
void PrintedText(Console& c, std::string_view bytes);
void PrintedLineEnd(Console& c);
// The printed moment: a presenter may draw.
void Printed(Console& c);
// Input that has arrived reaches the key buffer, without waiting. Answers whether a key waits,
// and how many keys without a character (function keys and the like) have come so far, so
// that a buffer looked through once need not be looked through again.
struct PolledKeys {
  bool waiting = false;
  uint64_t extended_keys = 0;
};
PolledKeys Poll(Console& c);
// Where the machine keeps what decides a poll (platform/core/poll_gate.h).
pc::PollGate& Gate(Console& c);
// Waits until input comes.
void AwaitInput(Console& c);

}  // namespace seam
