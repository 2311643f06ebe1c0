// Function-key traps, and run-time error traps on the statement boundaries the program marks.
#include "console/traps.h"

#include "console/files.h"
#include "console/seam.h"

namespace {

// Thrown by ConResume; the statement that ran the handler catches it and starts again.
struct ResumeSignal {};

ErrorTrap& Trap(Console& c) { return c.error_trap; }

}  // namespace

void ConOnKey(Console& c, int fkey, ConHandler handler) {
  if (fkey < 1 || fkey > 12) ConRaise(err::kIllegalFunctionCall);
  c.extended_keys_looked = UINT64_MAX;  // a key in the buffer may be trapped now
  c.poll_gate->quiet = 0;
  c.key_traps[fkey].enabled = bool(handler);
  c.key_traps[fkey].handler = std::move(handler);
  if (c.key_traps[fkey].enabled) ConArmKeyTraps(c, uint16_t(c.armed_key_traps | 1u << fkey));
  else ConArmKeyTraps(c, uint16_t(c.armed_key_traps & ~(1u << fkey)));
}

namespace {

// Runs the handlers of the trapped keys in the buffer, which is not empty.
void RunKeyTraps(Console& c, std::deque<pc::BiosKey>& buf) {
  // Every trapped key in the buffer runs its handler; none of them reaches a key read.
  for (;;) {
    auto it = buf.begin();
    int f = 0;
    for (; it != buf.end(); ++it) {
      if (it->ascii != 0) continue;
      if (it->scan >= pc::scan::kF1 && it->scan <= pc::scan::kF10) f = it->scan - pc::scan::kF1 + 1;
      else if (it->scan == pc::scan::kF11) f = 11;
      else if (it->scan == pc::scan::kF12) f = 12;
      else f = 0;
      if (f != 0 && c.key_traps[f].enabled && c.key_traps[f].handler) break;
    }
    if (it == buf.end()) return;
    buf.erase(it);
    ConHandler h = c.key_traps[f].handler;  // the handler may change the traps
    ConSetInKeyTrap(c, true);
    try {
      h();
    } catch (...) {
      ConSetInKeyTrap(c, false);
      throw;
    }
    ConSetInKeyTrap(c, false);
  }
}

}  // namespace

void ConCheckArmedTraps(Console& c) {
  const seam::PolledKeys keys = seam::Poll(c);
  // A trapped key can wait only when a key without a character came since the last look.
  if (keys.waiting && keys.extended_keys != c.extended_keys_looked) RunKeyTraps(c, seam::KeyBuffer(c));
  c.extended_keys_looked = keys.extended_keys;
}

void ConOnError(Console& c, ConHandler handler) {
  ConCheckTraps(c);
  Trap(c).handler = std::move(handler);
}

void ConResume(Console& c) {
  if (!Trap(c).handling) ConRaise(err::kResumeWithoutError);
  throw ResumeSignal{};
}

void ConRestart(Console& c) {
  // The traps go off first, so closing the files runs no handler of a key still waiting.
  ErrorTrap& t = Trap(c);
  t.handler = nullptr;
  t.handling = false;
  t.error = 0;
  for (auto& k : c.key_traps) k = Console::KeyTrap{};
  ConArmKeyTraps(c, 0);
  c.extended_keys_looked = UINT64_MAX;
  c.poll_gate->quiet = 0;
  ConClose(c);
  throw ProgramRestart{};
}

int ConErrorNumber(Console& c) {
  const ErrorTrap& t = Trap(c);
  return t.handling ? t.error : 0;
}

void ConStatementFailed(Console& c, const ConError& e) {
  if (dynamic_cast<const ConFatalError*>(&e)) throw;
  ErrorTrap& t = Trap(c);
  if (t.handling) throw ConFatalError(e.number());  // an error inside the handler
  if (!t.handler) throw;
  t.handling = true;
  t.error = e.number();
  ConHandler handler = t.handler;  // the handler may register another one
  try {
    handler();
  } catch (const ResumeSignal&) {
    t.handling = false;
    t.error = 0;
    return;  // the failed statement again, from its start
  } catch (const ConFatalError&) {
    t.handling = false;
    throw;
  } catch (const ConError& inner) {
    t.handling = false;
    throw ConFatalError(inner.number());
  } catch (...) {
    t.handling = false;  // a program end or a restart
    throw;
  }
  // The handler ran to its end without resuming: the program ended inside it.
  t.handling = false;
  throw ConFatalError(err::kNoResume);
}
