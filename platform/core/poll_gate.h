// What decides a poll, kept where the console reads it without a call into the machine.
#pragma once
#include <cstdint>

namespace pc {

// While quiet is not 0, a poll delivers nothing: it only counts its time (owed), which passes
// when the clock is next touched. The machine sets quiet after asking the presenter and takes
// it back at any other moment, whenever the clock is touched, at a mouse call, when a key
// without a character comes, and (for a quiet that holds only while a key waits) whenever a key
// may leave the buffer; the console takes it back when the key traps change.
struct PollGate {
  uint64_t quiet = 0;
  uint64_t owed = 0;
  bool while_keys = false;  // the quiet holds only while the key buffer is not empty
  uint64_t extended_keys = 0;  // keys without a character (function keys and the like) pushed so far
};

}  // namespace pc
