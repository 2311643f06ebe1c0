// Key scripts: a script is either refused with a message or parsed, and feeding what it gives
// to a headless run ends (a hold of any length passes), keeps the pointer on the screen and
// hands out every key.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "fuzz_check.h"
#include "platform/headless.h"
#include "platform/keyscript.h"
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
  return 0;
}
