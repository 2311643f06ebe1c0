// ConInput and ConLineInput: prompts, the "? ", the line end, and the splitting into fields.
#include "console/input.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "support/test_support.h"

namespace {

// Reads until more() is false, so a more() that stayed true after the last field would keep this
// loop from ending.
std::vector<std::string> Fields(const std::string& line) {
  InputAnswer a(line);
  std::vector<std::string> out;
  while (a.more()) out.push_back(a.Field());
  return out;
}

TEST(InputAnswer, SplitsAtCommasWithQuotedFields) {
  using V = std::vector<std::string>;
  // Blanks before the opening quote are dropped, and the comma inside the quotes does not split.
  EXPECT_EQ(Fields("  \"A,B\",C"), (V{"A,B", "C"}));
  EXPECT_EQ(Fields("X.BAS,Y"), (V{"X.BAS", "Y"}));
  // Unquoted text loses its leading blanks, tab and line feed included, but keeps the blank before
  // the comma.
  EXPECT_EQ(Fields("\t\n one , two"), (V{"one ", "two"}));
  EXPECT_EQ(Fields("\"open"), (V{"open"}));
  EXPECT_EQ(Fields("\"\"  ,x"), (V{"", "x"}));
  EXPECT_EQ(Fields("a,,b"), (V{"a", "", "b"}));
  InputAnswer empty("");
  // Reading past the end gives an empty string again and again, not an error.
  EXPECT_EQ(empty.Field(), "");
  EXPECT_EQ(empty.Field(), "");
  InputAnswer n(" 12.5, &H10");
  EXPECT_EQ(n.NumberField(), 12.5);
  EXPECT_EQ(n.NumberField(), 16);
}

TEST(ConInput, PromptQuestionMarkAndLineEnd) {
  // Three answers in one script: a ConInput call takes the text up to the next \n, so the order of
  // the calls matters.
  Rig r("  \"A,B\",C\nX.BAS,Y\nabc\n");
  ConLocate(r.c(), 3, 2);
  InputAnswer a = ConInput(r.c(), "What is your name");
  EXPECT_EQ(r.Row(3), " What is your name?   \"A,B\",C");
  EXPECT_EQ(ConCsrLin(r.c()), 4);
  EXPECT_EQ(ConPos(r.c()), 1);
  EXPECT_EQ(a.Field(), "A,B");
  EXPECT_EQ(a.Field(), "C");

  InputAnswer b = ConInput(r.c(), "FILE ", false, true);
  EXPECT_EQ(r.Row(4), "FILE X.BAS,Y");
  EXPECT_EQ(ConCsrLin(r.c()), 4);  // stays on the line
  // Five characters of prompt and seven of answer end in column 12.
  EXPECT_EQ(ConPos(r.c()), 13);
  EXPECT_EQ(b.Field(), "X.BAS");

  ConLocate(r.c(), 6, 1);
  InputAnswer c = ConInput(r.c());
  EXPECT_EQ(r.Row(6), "? abc");
  EXPECT_EQ(c.Field(), "abc");
}

TEST(ConLineInput, WholeLineAndNoQuestionMark) {
  Rig r("  \"A,B\",C\n\n");
  EXPECT_EQ(ConLineInput(r.c(), "Line: "), "  \"A,B\",C");
  EXPECT_EQ(r.Row(1), "Line:   \"A,B\",C");
  EXPECT_EQ(ConCsrLin(r.c()), 2);
  // The second \n alone is an empty answer, and it still moves the cursor down a row.
  EXPECT_EQ(ConLineInput(r.c()), "");
  EXPECT_EQ(ConCsrLin(r.c()), 3);
}

}  // namespace
