// Keys typed into a form and into the whole payment form: every value handed back is one the
// field can show (no filler, a number within its field's range), the current field stays a
// field, nothing shows "INF" or "NAN", and leaving the form gives the screen back as it was.
// The same keys through the editor's step alone keep the field its width and the cursor on it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/format.h"
#include "fuzz_check.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/machine.h"
#include "toolkit/field_edit.h"
#include "toolkit/fields.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"
#include "windemo/payment.h"

namespace {

// A byte is a typed character; a NUL byte and the byte after it are an extended key.
std::vector<pc::ScriptEvent> Keys(const uint8_t* data, size_t size) {
  std::vector<pc::ScriptEvent> events;
  for (size_t i = 0; i < size && events.size() < 4000; ++i) {
    pc::ScriptEvent e;
    if (data[i] == 0 && i + 1 < size) e.key = pc::BiosKey{0, data[++i]};
    else e.key = pc::KeyForChar(data[i]);
    events.push_back(e);
  }
  return events;
}

struct Run {
  pc::Machine m{pc::Settings{}, pc::MakeVirtualClock()};
  std::ostringstream out;
  pc::HeadlessPresenter p;
  std::unique_ptr<Console> c;
  Run(const uint8_t* data, size_t size) : p(Keys(data, size), out) {
    m.SetPresenter(&p);
    p.Start(m);
    c = std::make_unique<Console>(m);
  }
  ~Run() {
    c.reset();
    m.SetPresenter(nullptr);
  }
  std::string Screen() { return std::string(reinterpret_cast<const char*>(m.Text()), 4000); }
  std::string Row(int r) {
    std::string s;
    for (int col = 0; col < 80; ++col) s += char(m.Text()[(r * 80 + col) * 2]);
    return s;
  }
};

const std::string kDefs[] = {"", "R0010221092", "R0020324062", "I0030426040", "S0040502100C"};
constexpr int kWidth[] = {0, 9, 6, 4, 10};
constexpr double kHigh[] = {0, 1e6, 1e3, 1e4, 0};
constexpr double kLow[] = {0, -1e5, -1e2, -1e3, 0};

void CheckValues(const std::string* values, int current) {
  FUZZ_CHECK(current >= 1 && current <= 4, std::to_string(current));
  for (int i = 1; i <= 4; ++i) {
    const std::string& v = values[i];
    FUZZ_CHECK(v.find(kFieldFiller) == std::string::npos, v);
    FUZZ_CHECK(int(v.size()) <= kWidth[i], v);
    if (i == 4 || v.empty()) continue;
    FUZZ_CHECK(int(v.size()) == kWidth[i], v);
    const double n = ParseNumber(v);
    FUZZ_CHECK(n < kHigh[i] && n > kLow[i], v);
  }
}

// The keys one after another through the step, on a text field and on a number field of ten.
void StepThrough(const uint8_t* data, size_t size) {
  for (bool numeric : {false, true}) {
    FieldEdit e;
    e.buffer.assign(10, kFieldFiller);
    for (size_t i = 0; i < size; ++i) {
      const bool extended = data[i] == 0 && i + 1 < size;
      const uint8_t code = extended ? data[++i] : 0;
      FieldStep s = EditFieldKey(e, extended ? '\0' : char(data[i]), code, numeric);
      FUZZ_CHECK(s.edit.buffer.size() == 10, std::to_string(s.edit.buffer.size()));
      FUZZ_CHECK(s.edit.pos >= 0 && s.edit.pos <= 10, std::to_string(s.edit.pos));
      FUZZ_CHECK(!s.exit || (s.edit.buffer == e.buffer && s.edit.pos == e.pos), "a key that ends the field edited it");
      e = std::move(s.edit);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StepThrough(data, size);
  {
    Run r(data, size);
    InitWindows(*r.c);
    OpenWindow(*r.c, 5, 7, 14, 32, 48, 48, 2, 8, 1, 0);
    std::string values[5];
    int exit = 0, current = 1;
    try {
      for (;;) {
        FormInput(*r.c, kDefs, values, 4, exit, current, -1, 3, 48);
        CheckValues(values, current);
        FUZZ_CHECK(Toolkit(*r.c).InsertMode == 0, "insert mode after a field");
      }
    } catch (const pc::InputExhausted&) {
    }
  }
  {
    Run r(data, size);
    InitWindows(*r.c);
    const std::string before = r.Screen();
    try {
      for (;;) {
        PaymentForm(*r.c);
        FUZZ_CHECK(r.Screen() == before, "the screen after the form");
        FUZZ_CHECK(Toolkit(*r.c).CurrentWindow == 0, "a window left open");
      }
    } catch (const pc::InputExhausted&) {
    }
    for (int row = 0; row < 25; ++row) {
      const std::string text = r.Row(row);
      FUZZ_CHECK(text.find("INF") == std::string::npos && text.find("NAN") == std::string::npos &&
                     text.find("inf") == std::string::npos && text.find("nan") == std::string::npos,
                 text);
    }
  }
  return 0;
}
