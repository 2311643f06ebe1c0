// GetKey: keys as typed and extended codes, the mouse read as motion and buttons.
#include "toolkit/keys.h"

#include <gtest/gtest.h>

#include "console/timing.h"
#include "platform/headless/keyscript.h"
#include "support/test_support.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

struct Key {
  int typed, extended;
  bool operator==(const Key&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Key& k) {
  return o << "typed " << k.typed << " extended " << k.extended;
}

Key Read(Rig& rig) {
  std::string typed = "junk", extended = "junk";
  GetKey(rig.c(), typed, extended);
  EXPECT_EQ(typed.size(), 1u);
  EXPECT_EQ(extended.size(), 1u);
  return {uint8_t(typed[0]), uint8_t(extended[0])};
}

// Reads keys until the script runs out.
std::vector<Key> ReadAll(Rig& rig) {
  std::vector<Key> keys;
  try {
    for (;;) keys.push_back(Read(rig));
  } catch (const pc::InputExhausted&) {
  }
  return keys;
}

TEST(GetKey, KeysAndMouseActions) {
  struct Case {
    const char* script;
    std::vector<Key> keys;
  } cases[] = {
      {"a{Esc}", {{'a', 0}, {27, 0}}},
      {"{Down}{F1}", {{0, 80}, {0, 59}}},
      {"{Mouse:2,0}", {{0, 80}}},        // two rows down: Down once
      {"{Mouse:1,0}", {}},               // one row is within the tolerance
      {"{Mouse:-2,0}", {{0, 72}}},
      {"{Mouse:0,2}", {{0, 77}}},        // more than MouseThreshold (1) columns
      {"{Mouse:0,1}", {}},
      {"{Mouse:0,-2}", {{0, 75}}},
      {"{Mouse:3,5}", {{0, 80}}},        // rows are looked at first
      {"{MouseLeft}", {{13, 0}}},
      {"{MouseRight}", {{27, 0}}},
      {"{MouseBoth}{Wait:20}x", {{'x', 0}}},  // both buttons give nothing
      {"{Mouse:2,0}{Wait:20}{Mouse:2,0}", {{0, 80}, {0, 80}}},  // every call starts from the centre
      // A key at once after a move, or a press, waits until the program has read the mouse.
      {"{Mouse:0,-2}x", {{0, 75}, {'x', 0}}},
      {"{Mouse:2,0}{Down}", {{0, 80}, {0, 80}}},
      {"{MouseLeft}x", {{13, 0}, {'x', 0}}},
  };
  for (const Case& k : cases) {
    Rig rig(k.script);
    InitWindows(rig.c());
    ASSERT_EQ(Toolkit(rig.c()).MousePresent, k.script[1] == 'M' ? -1 : 0) << k.script;
    EXPECT_EQ(ReadAll(rig), k.keys) << k.script;
  }
}

TEST(GetKey, AButtonWaitsAThirdOfASecondAfterward) {
  Rig rig("{Wait:100}{MouseLeft}");
  InitWindows(rig.c());
  const double start = rig.m().Seconds();
  EXPECT_EQ(Read(rig), (Key{13, 0}));
  const double pressed_at = start + 0.1;
  EXPECT_GT(rig.m().Seconds() - pressed_at, 0.2);  // 0.3 s counted in clock ticks
  EXPECT_LT(rig.m().Seconds() - pressed_at, 0.40);
  EXPECT_EQ(rig.m().mouse().buttons, 0);
}

TEST(GetKey, AKeyWaitingDuringAMouseActionStaysForTheNextCall) {
  Rig rig("", {{"PC_MOUSE", "on"}});
  InitWindows(rig.c());
  rig.m().PushKey(pc::KeyForChar('k'));
  rig.m().mouse().buttons = 2;
  rig.m().mouse().release_on_read = 2;
  EXPECT_EQ(Read(rig), (Key{27, 0}));
  ASSERT_EQ(rig.m().KeyBuffer().size(), 1u);
  EXPECT_EQ(Read(rig), (Key{'k', 0}));
}

TEST(GetKey, WithoutAMouseTheDriverIsNotAsked) {
  Rig rig("q", {{"PC_MOUSE", "off"}});
  InitWindows(rig.c());
  EXPECT_EQ(Toolkit(rig.c()).MousePresent, 0);
  EXPECT_EQ(Read(rig), (Key{'q', 0}));
}

}  // namespace
