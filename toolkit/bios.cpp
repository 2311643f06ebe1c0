// Video mode, memory size, adapter identification and the mouse, through ConInterrupt.
#include "toolkit/bios.h"

#include "console/machine_access.h"

// Puts arguments in the Console's registers, raises a BIOS or mouse interrupt and reads the answer
// from those same registers before another call overwrites them. The attribute functions are plain
// arithmetic. MonitorType probes from VGA downwards and asks GetVideoMode to tell monochrome from
// colour.
int GetVideoMode(Console& c) {
  ConRegSet(c, reg::kAX, 0x0F00);
  ConInterrupt(c, 0x10);
  return ConRegGet(c, reg::kAX) & 0xFF;
}

long MemoryBytes(Console& c) {
  ConInterrupt(c, 0x12);
  return long(ConRegGet(c, reg::kAX)) * 1024;
}

// Foreground 16-31 means blinking: MakeAttr(30, 1) is 16 + 14 + 128 = 158, and the two functions
// below turn 158 back into 30 and 1.
int MakeAttr(int fg, int bg) { return ((bg * 16) & 255) + (fg & 15) + (fg & 16) * 8; }
int AttrForeground(int attr) { return (attr & 15) + ((attr & 128) ? 16 : 0); }
int AttrBackground(int attr) { return (attr / 16) & 7; }

int MouseReset(Console& c) {
  ConRegSet(c, reg::kAX, 0);
  ConInterrupt(c, 0x33);
  return ConRegGet(c, reg::kAX) != 0 ? -1 : 0;
}

void MouseStatus(Console& c, int& buttons, int& row, int& col) {
  ConRegSet(c, reg::kAX, 3);
  ConInterrupt(c, 0x33);
  col = ConRegGet(c, reg::kCX) / 8;
  row = ConRegGet(c, reg::kDX) / 8;
  buttons = ConRegGet(c, reg::kBX) & 3;
}

void MouseMoveTo(Console& c, int row, int col) {
  ConRegSet(c, reg::kAX, 4);
  ConRegSet(c, reg::kCX, col * 8);
  ConRegSet(c, reg::kDX, row * 8);
  ConInterrupt(c, 0x33);
}

int MonitorType(Console& c) {
  ConRegSet(c, reg::kAX, 0x1C00);
  ConRegSet(c, reg::kCX, 0xFFFF);
  ConInterrupt(c, 0x10);
  if ((ConRegGet(c, reg::kAX) & 0xFF) == 0x1C) return kVgaAdapter;

  ConRegSet(c, reg::kAX, 0x1200);
  ConRegSet(c, reg::kBX, 0x0032);
  ConInterrupt(c, 0x10);
  if ((ConRegGet(c, reg::kAX) & 0xFF) == 0x12) return kMcgaAdapter;

  // Has to come before the registers are loaded, since GetVideoMode overwrites AX. CX stays 0xFFFF
  // when no EGA BIOS answers.
  const bool mode7 = GetVideoMode(c) == 7;
  ConRegSet(c, reg::kAX, 0x1200);
  ConRegSet(c, reg::kBX, 0xFF10);
  ConRegSet(c, reg::kCX, 0xFFFF);
  ConInterrupt(c, 0x10);
  if (ConRegGet(c, reg::kCX) != 0xFFFF) {
    int bh = ConRegGet(c, reg::kBX) >> 8;
    if (bh == 0) return mode7 ? kMonoAdapter : kEgaAdapter;
    if (bh == 1) return mode7 ? kEgaAdapter : kMonoAdapter;
    return kMonoAdapter;
  }
  return mode7 ? kMonoAdapter : kCgaAdapter;
}
