// The field editor's step: a field and one key in; the field, whether it is shown again, the
// beep and the exit out.
#include "toolkit/field_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/keys.h"

namespace {

constexpr int kIns = 82, kDel = 83, kCtrlLeft = 115, kCtrlRight = 116, kF1 = 59;

struct Key {
  char typed = 0;
  int extended = 0;
};
Key Typed(char ch) { return {ch, 0}; }
Key Extended(int code) { return {0, code}; }

// A field written as its buffer with "|" at the cursor and "_" for each filler: "AB|__" is
// "AB" typed into a field of four, the cursor after the "B".
FieldEdit Field(std::string_view text, bool insert) {
  FieldEdit e;
  for (char ch : text) {
    if (ch == '|') e.pos = int(e.buffer.size());
    else e.buffer += ch == '_' ? kFieldFiller : ch;
  }
  e.insert = insert;
  return e;
}

std::string Written(const FieldEdit& e) {
  std::string s;
  for (size_t i = 0; i <= e.buffer.size(); ++i) {
    if (int(i) == e.pos) s += '|';
    if (i < e.buffer.size()) s += e.buffer[i] == kFieldFiller ? '_' : e.buffer[i];
  }
  return s;
}

// The step written out: the field, then "insert", "shown", the beep and the exit code.
std::string Written(const FieldStep& s) {
  std::string out = Written(s.edit);
  if (s.edit.insert) out += " insert";
  if (s.show) out += " shown";
  if (s.beep == FieldBeep::Refused) out += " refused";
  if (s.beep == FieldBeep::OffTheField) out += " off";
  if (s.exit) out += " exit=" + std::to_string(*s.exit);
  return out;
}

std::string WrittenKey(Key k) {
  if (k.typed == 0) return "extended " + std::to_string(k.extended);
  return "typed " + std::to_string(static_cast<unsigned char>(k.typed));
}

struct Case {
  const char* field;
  bool insert;
  Key key;
  const char* want;
  bool numeric = false;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const FieldStep s = EditFieldKey(Field(c.field, c.insert), c.key.typed, c.key.extended, c.numeric);
    EXPECT_EQ(Written(s), c.want) << c.field << (c.insert ? " insert" : "") << (c.numeric ? " numeric" : "")
                                  << ", " << WrittenKey(c.key);
  }
}

constexpr bool kOver = false, kInsert = true;

TEST(FieldEditStep, TypedCharacters) {
  Check({
      {"|ABCD", kOver, Typed('X'), "X|___ shown"},  // typing at the start replaces the field
      {"AB|CD", kOver, Typed('X'), "ABX|D shown"},
      {"ABC|D", kOver, Typed('X'), "ABCX| shown"},
      {"ABCD|", kOver, Typed('X'), "ABCD| shown off"},  // nothing stored past the end
      {"|", kOver, Typed('X'), "| shown off"},          // a field of no width
      {"|ABCD", kInsert, Typed('X'), "X|ABC insert shown"},  // the last one is pushed out
      {"AB|CD", kInsert, Typed('X'), "ABX|C insert shown"},
      {"ABCD|", kInsert, Typed('X'), "ABCD| insert shown off"},
      {"A|___", kOver, Typed(' '), "A |__ shown"},
      {"A|___", kOver, Typed('\t'), "A\t|__ shown"},
      // The filler itself is refused; at the start the field is cleared all the same.
      {"AB|CD", kOver, Typed(kFieldFiller), "AB|CD shown refused"},
      {"|ABCD", kOver, Typed(kFieldFiller), "|____ shown refused"},
      {"|ABCD", kInsert, Typed(kFieldFiller), "|ABCD insert shown refused"},
      // A number field takes "-" to "9" only.
      {"1|2__", kOver, Typed('a'), "1|2__ shown refused", true},
      {"|12__", kOver, Typed('a'), "|____ shown refused", true},
      {"1|2__", kOver, Typed('-'), "1-|__ shown", true},
      {"12|__", kInsert, Typed('.'), "12.|_ insert shown", true},
      {"12|__", kOver, Typed('+'), "12|__ shown refused", true},
  });
}

TEST(FieldEditStep, DeletingKeys) {
  Check({
      {"AB|CD", kOver, Typed('\b'), "A|CD_ shown"},
      {"ABCD|", kOver, Typed('\b'), "ABC|_ shown"},
      {"|ABCD", kOver, Typed('\b'), "|ABCD refused"},  // nothing before the cursor; not cleared
      {"A|BCD", kOver, Extended(kDel), "A|CD_ shown"},
      {"|ABCD", kInsert, Extended(kDel), "|BCD_ insert shown"},
      {"ABCD|", kOver, Extended(kDel), "ABCD| shown"},  // nothing under the cursor
  });
}

TEST(FieldEditStep, MovingKeys) {
  Check({
      {"AB|CD", kOver, Extended(kExtLeft), "A|BCD"},
      {"|ABCD", kOver, Extended(kExtLeft), "|ABCD off"},
      {"ABC|D", kOver, Extended(kExtRight), "ABCD|"},
      {"ABCD|", kOver, Extended(kExtRight), "ABCD| off"},
      {"A_|__", kOver, Extended(kExtRight), "A__|_"},  // the cursor goes over the fillers too
      {"ABC|D", kOver, Extended(kCtrlLeft), "|ABCD"},
      {"|ABCD", kOver, Extended(kCtrlLeft), "|ABCD refused"},
      {"|AB__", kOver, Extended(kCtrlRight), "AB|__"},  // after the last character typed
      {"|A_C_", kOver, Extended(kCtrlRight), "A_C|_"},
      {"____|", kOver, Extended(kCtrlRight), "|____ refused"},
      {"AB|CD", kOver, Extended(kIns), "AB|CD insert"},
      {"AB|CD", kInsert, Extended(kIns), "AB|CD"},
  });
}

TEST(FieldEditStep, KeysThatEndTheField) {
  Check({
      {"|ABCD", kOver, Typed(kKeyEsc), "|ABCD exit=0"},  // not cleared
      {"AB|CD", kOver, Typed(kKeyEnter), "AB|CD exit=1"},
      {"AB|CD", kInsert, Extended(kExtUp), "AB|CD insert exit=72"},
      {"AB|CD", kOver, Extended(kExtDown), "AB|CD exit=80"},
      {"AB|CD", kOver, Extended(kExtHome), "AB|CD exit=71"},
      {"AB|CD", kOver, Extended(kF1), "AB|CD exit=59"},
      {"AB|CD", kOver, Extended(0), "AB|CD exit=0"},
      {"|12__", kOver, Typed(kKeyEnter), "|12__ exit=1", true},
  });
}

TEST(FieldEditStep, APlaceOutsideTheFieldIsItsNearestEnd) {
  FieldEdit past = Field("ABCD", false);
  past.pos = 9;
  EXPECT_EQ(Written(EditFieldKey(past, 'X', 0, false)), "ABCD| shown off");
  FieldEdit before = Field("ABCD", false);
  before.pos = -3;
  EXPECT_EQ(Written(EditFieldKey(before, 0, kExtRight, false)), "A|BCD");
}

// Every key from every place in both modes: the buffer keeps its width, the cursor stays on the
// field, and at most the key that ends the field leaves everything as it was.
TEST(FieldEditStep, EveryKeyKeepsTheFieldWhole) {
  std::vector<Key> keys;
  for (int ch = 1; ch < 256; ++ch) keys.push_back(Typed(char(ch)));
  for (int code = 0; code < 256; ++code) keys.push_back(Extended(code));
  for (const char* text : {"", "A", "AB_D", "____"})
    for (bool insert : {false, true})
      for (bool numeric : {false, true})
        for (const Key& k : keys) {
          FieldEdit e = Field(text, insert);
          for (e.pos = 0; e.pos <= int(e.buffer.size()); ++e.pos) {
            const FieldStep s = EditFieldKey(e, k.typed, k.extended, numeric);
            const std::string where = Written(e) + ", " + WrittenKey(k);
            ASSERT_EQ(s.edit.buffer.size(), e.buffer.size()) << where;
            ASSERT_GE(s.edit.pos, 0) << where;
            ASSERT_LE(s.edit.pos, int(s.edit.buffer.size())) << where;
            if (s.exit) {
              EXPECT_EQ(Written(s.edit), Written(e)) << where;
              EXPECT_EQ(s.edit.insert, e.insert) << where;
              EXPECT_FALSE(s.show) << where;
              EXPECT_EQ(s.beep, FieldBeep::None) << where;
            }
          }
        }
}

}  // namespace
