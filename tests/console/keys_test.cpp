// Key reads, the line editor and key traps.
#include "console/keys.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/traps.h"
#include "support/test_support.h"

namespace {

TEST(ConInkey, ExtendedKeysAreNulAndScanCode) {
  Rig rig("{Up}\nA");
  // The length is given because the text starts with a NUL, where a plain C string would end.
  EXPECT_EQ(ConInkey(rig.c()), std::string("\0\x48", 2));
  EXPECT_EQ(ConInkey(rig.c()), "\r");
  EXPECT_EQ(ConKeyWaiting(rig.c()), -1);
  EXPECT_EQ(ConKeyWaiting(rig.c()), -1);  // testing leaves the key in the buffer
  EXPECT_EQ(ConInkey(rig.c()), "A");
  // With no key left the read returns an empty string at once instead of waiting.
  EXPECT_EQ(ConInkey(rig.c()), "");
}

TEST(ConInputLine, EditsWithBackspaceLeftAndEsc) {
  // Left removes a character as backspace does: "abc" becomes "ab", then "a", and x makes "ax".
  // The row is compared too, so a removed character must also vanish from the screen.
  struct Case { const char* script; const char* line; const char* row; } cases[] = {
      {"abc\n", "abc", "abc"},
      {"abc{Bksp}d\n", "abd", "abd"},
      {"abc{Left}{Left}x\n", "ax", "ax"},
      {"abc{Esc}xy\n", "xy", "xy"},
      {"{Bksp}{Left}a\n", "a", "a"},  // nothing to remove from an empty line
      {"a{Up}{F2}b\n", "ab", "ab"},
  };
  for (const Case& k : cases) {
    Rig rig(k.script);
    ConLocate(rig.c(), 5, 1);
    EXPECT_EQ(ConInputLine(rig.c()), k.line) << k.script;
    EXPECT_EQ(rig.Row(5), k.row) << k.script;
  }
}

TEST(ConInputLine, KeepsTheFirst255Characters) {
  std::string typed;
  // The letters run on in a cycle, so the comparison also shows which 255 were kept: the last 45
  // are dropped, and Enter still ends the line.
  for (int i = 0; i < 300; ++i) typed += char('a' + i % 26);
  Rig rig(typed + "\n");
  std::string line = ConInputLine(rig.c());
  EXPECT_EQ(line, typed.substr(0, 255));
}

TEST(ConInputLine, BackspaceAcrossAWrappedLineBlanksTheRightCells) {
  // From row 24, 80 characters fill the row and 5 wrap, which scrolls the first 80 to row 23. Five
  // backspaces empty row 24 and the sixth must go back up to blank column 80 of row 23.
  Rig rig(std::string(85, 'q') + "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}\n");
  ConLocate(rig.c(), 24, 1);
  EXPECT_EQ(ConInputLine(rig.c()), std::string(79, 'q'));
  EXPECT_EQ(rig.Row(23), std::string(79, 'q'));
  EXPECT_EQ(rig.Row(24), "");
}

TEST(ConInputLine, ShowsTheCursorWhileEditingAndRestoresItsVisibility) {
  Rig rig("x\n");
  // The third argument 0 hides the cursor; the editor has to leave it hidden again.
  ConLocate(rig.c(), {}, {}, 0);
  ConInputLine(rig.c());
  EXPECT_FALSE(rig.m().CursorVisible());
}

TEST(ConOnKey, ATrappedKeyRunsItsHandlerAndNeverReachesAKeyRead) {
  Rig rig("a{F1}b{F2}\n");
  int f1 = 0;
  ConOnKey(rig.c(), 1, [&] { ++f1; });
  // F1 goes to its handler, while F2 has no trap and reaches the editor, which ignores it.
  EXPECT_EQ(ConInputLine(rig.c()), "ab");
  EXPECT_EQ(f1, 1);
}

TEST(ConOnKey, TheTrapLeavesOtherKeysInTheBuffer) {
  Rig rig;
  rig.m().PushKey({'x', 0x2D});
  // The trapped key sits between two others, so taking it out must neither lose them nor change
  // their order.
  rig.m().PushKey({0, pc::scan::kF1});
  rig.m().PushKey({'y', 0x15});
  int f1 = 0;
  ConOnKey(rig.c(), 1, [&] { ++f1; });
  ConPrint(rig.c(), "any console operation looks for the trap");
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(ConInkey(rig.c()), "x");
  EXPECT_EQ(ConInkey(rig.c()), "y");
}

TEST(ConOnKey, EveryQueuedTrappedKeyRunsItsHandler) {
  Rig rig;
  for (int i = 0; i < 3; ++i) rig.m().PushKey({0, pc::scan::kF1});
  rig.m().PushKey({'z', 0x2C});
  int f1 = 0;
  ConOnKey(rig.c(), 1, [&] { ++f1; });
  // One read has to run the handler three times before it can return the z behind the trapped
  // keys.
  EXPECT_EQ(ConInkey(rig.c()), "z");
  EXPECT_EQ(f1, 3);
  EXPECT_EQ(ConInkey(rig.c()), "");
}

TEST(ConOnKey, AHandlerWaitsForTheEndOfAMarkedStatement) {
  Rig rig;
  rig.m().PushKey({0, pc::scan::kF1});
  std::string order;
  ConOnKey(rig.c(), 1, [&] { order += "H"; });
  // The key is already waiting, and a print on its own would run the trap. Inside the statement
  // both prints hold it back until the body has returned, so H comes last.
  ConStatement(rig.c(), [&] {
    ConPrint(rig.c(), "a");
    order += "a";
    ConPrint(rig.c(), "b");
    order += "b";
  });
  EXPECT_EQ(order, "abH");
}

TEST(ConOnKey, AnErrorInAHandlerAfterAStatementDoesNotRepeatTheStatement) {
  Rig rig;
  int runs = 0, handler_runs = 0, resumed = 0;
  ConOnKey(rig.c(), 1, [&] {
    ConStatement(rig.c(), [&] {
      // Fails on the first run alone. ConResume then repeats this inner statement, which passes
      // the second time, giving two handler runs and one resume.
      if (handler_runs++ == 0) ConRaise(5);
    });
  });
  ConOnError(rig.c(), [&] {
    ++resumed;
    ConResume(rig.c());
  });
  // The key waits before the outer statement starts, so its handler runs after that statement's
  // body is done, and the error arises there.
  rig.m().PushKey({0, pc::scan::kF1});
  ConStatement(rig.c(), [&] {
    ++runs;
    ConPrint(rig.c(), "x");
  });
  EXPECT_EQ(runs, 1);          // the finished statement is not carried out again
  EXPECT_EQ(handler_runs, 2);  // the handler's own failed statement is
  EXPECT_EQ(resumed, 1);
}

}  // namespace
