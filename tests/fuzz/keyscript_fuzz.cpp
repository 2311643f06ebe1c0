// Key scripts: a script is either refused with a message or parsed, and feeding what it gives
// to a headless run ends (a hold of any length passes), keeps the pointer on the screen and
// hands out every key, from memory and from a pipe that delivers it in two parts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "fuzz_check.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<pc::ScriptEvent> events;
  try {
    events = pc::ParseKeyScript(script);
  } catch (const pc::KeyScriptError& e) {
    FUZZ_CHECK(std::string_view(e.what()).starts_with("key script: "), e.what());
    return 0;
  }
  // Read as it arrives, in pieces of any size, the script gives the same events.
  {
    pc::KeyScriptReader reader;
    std::vector<pc::ScriptEvent> pieces;
    size_t at = 0, step = size % 7 + 1;
    while (at < size) {
      reader.Add(script.substr(at, step));
      at += step;
      step = step * 5 % 11 + 1;
      while (auto e = reader.Next()) pieces.push_back(*e);
    }
    reader.End();
    while (auto e = reader.Next()) pieces.push_back(*e);
    FUZZ_CHECK(pieces == events, std::to_string(pieces.size()) + " events in pieces, " + std::to_string(events.size()) + " whole");
  }
  size_t keys = 0;
  for (const pc::ScriptEvent& e : events) {
    if (e.kind == pc::ScriptEvent::Kind::Key) ++keys;
    if (e.kind == pc::ScriptEvent::Kind::Wait) FUZZ_CHECK(e.ms >= 0, std::to_string(e.ms));
    if (e.kind == pc::ScriptEvent::Kind::Buttons) FUZZ_CHECK(e.buttons >= 1 && e.buttons <= 3, "buttons");
  }
  FUZZ_CHECK(keys <= size, "more keys than characters");

  pc::Settings settings;
  settings.mouse = pc::MouseSetting::On;
  pc::Machine m(settings, pc::MakeVirtualClock());
  std::ostringstream out;
  pc::HeadlessPresenter p(std::move(events), out);
  m.SetPresenter(&p);
  p.Start(m);
  pc::Regs r;
  m.Interrupt(0x33, r);  // reset: the pointer in the middle
  size_t got = 0;
  for (;;) {
    try {
      p.Service(m, pc::Moment::KeyWait);
    } catch (const pc::InputExhausted&) {
      break;
    }
    FUZZ_CHECK(!m.KeyBuffer().empty(), "a key wait came back without a key");
    m.KeyBuffer().pop_front();
    ++got;
    const pc::MouseState& ms = m.mouse();
    FUZZ_CHECK(ms.x >= 0 && ms.x <= 632 && ms.y >= 0 && ms.y <= 192, "pointer off the screen");
    double t = m.clock().Now();
    FUZZ_CHECK(t >= 0 && t < 86400, "time of day out of range");
  }
  FUZZ_CHECK(got == keys, std::to_string(got) + " of " + std::to_string(keys) + " keys");
  m.SetPresenter(nullptr);

  // From a pipe whose writer sends half and stays: keyboard tests take what has come and never
  // end the run; once the rest has come and the writer has gone, key reads take every key.
  int fds[2];
  if (size == 0 || size > 65536 || pipe(fds) != 0) return 0;
  const size_t half = (size + 1) / 2;  // something has come when the program starts
  (void)!write(fds[1], data, half);
  pc::Machine piped(settings, pc::MakeVirtualClock());
  pc::HeadlessPresenter from_pipe(fds[0], out);
  piped.SetPresenter(&from_pipe);
  from_pipe.Start(piped);
  size_t taken = 0;
  bool ended = false;
  try {
    for (;;) {
      from_pipe.Service(piped, pc::Moment::KeyTest);
      if (piped.KeyBuffer().empty()) break;
      piped.KeyBuffer().pop_front();
      ++taken;
    }
  } catch (const pc::InputExhausted&) {
    ended = true;
  }
  FUZZ_CHECK(!ended, "a keyboard test ended the run while the writer was still there");
  (void)!write(fds[1], data + half, size - half);
  close(fds[1]);
  for (;;) {
    try {
      from_pipe.Service(piped, pc::Moment::KeyWait);
    } catch (const pc::InputExhausted&) {
      break;
    }
    piped.KeyBuffer().pop_front();
    ++taken;
  }
  close(fds[0]);
  piped.SetPresenter(nullptr);
  FUZZ_CHECK(taken == keys, std::to_string(taken) + " of " + std::to_string(keys) + " keys from a pipe");
  return 0;
}
