// The scan's line rules: cuts, string literals, separators, and the finds of a line in list order.
#include "lextrap/scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

ReservedWordSet Words(int dialect) {
  ReservedWordSet set;
  LoadReservedWords(set, dialect);
  return set;
}

// The words reported for one source line, in report order.
std::vector<std::string> Finds(int dialect, std::string_view source, bool first_only) {
  ReservedWordSet set = Words(dialect);
  LineScan scan;
  std::vector<int> finds;
  ScanWorkLine(scan, set, WorkLineOf(source), first_only, finds);
  std::vector<std::string> words;
  for (int i : finds) words.push_back(set.ReservedWords[size_t(i)]);
  return words;
}

using WordNames = std::vector<std::string>;

TEST(LineRules, FindsOfSourceLines) {
  struct Case {
    int dialect;
    const char* line;
    WordNames file;    // the printer and the file: every occurrence
    WordNames screen;  // the screen: each word once a line
  } cases[] = {
      {kTurboList, "LOCK = 5", {"LOCK"}, {"LOCK"}},
      {kTurboList, "X = LOCK", {"LOCK"}, {"LOCK"}},  // the line end is a boundary
      {kTurboList, "X=LOCK+1", {}, {}},              // "+" is no separator
      {kTurboList, "X = lock", {}, {}},              // lower case is never reported
      {kTurboList, "PRINT \"LOCK\"", {}, {}},        // string literal removed
      {kTurboList, "A = 1 ' LOCK", {}, {}},          // comment removed
      {kTurboList, "LOCKED = LOCK", {"LOCK"}, {"LOCK"}},
      {kTurboList, "PREMIUM = ATTRIB", {}, {}},  // cut before the REM inside PREMIUM
      {kTurboList, "WITH = ANY", {"ANY", "WITH"}, {"ANY", "WITH"}},  // list order, not line order
      {kTurboList, "X = LOCK: PRINT \"A LOCK", {"LOCK"}, {"LOCK"}},   // unterminated literal cut
      {kTurboList, "PRINT \"ab: LOCK = 1", {}, {}},
      {kTurboList, "PRINT \"A\" LOCK \"B\"", {"LOCK"}, {"LOCK"}},
      {kTurboList, "X\"s\"LOCK = 1", {}, {}},  // removing the literal joins XLOCK
      {kTurboList, "DATA LOCK, WITH", {}, {}},
      {kTurboList, "X = 1: DATA LOCK", {}, {}},
      {kTurboList, "LOCK = LOCK", {"LOCK", "LOCK"}, {"LOCK"}},
      {kTurboList, "LOCK LOCK: WITH = LOCK", {"LOCK", "LOCK", "LOCK", "WITH"}, {"LOCK", "WITH"}},
      {kTurboList, "X = REMOVE$(A$)", {}, {}},  // cut before the REM of REMOVE$
      {kTurboList, "$COM3", {"$COM3"}, {"$COM3"}},
      {kTurboList, "X = MAX$(A)", {"MAX$", "MAX"}, {"MAX$", "MAX"}},  // "$" ends MAX too
      {kTurboList, "", {}, {}},
      {kTurboList, "   ", {}, {}},
      // Occurrences are counted in the line as typed, then looked for in the line upper-cased.
      {kTurboList, "lock = LOCK", {"LOCK"}, {"LOCK"}},
      {kTurboList, "lockx LOCK", {}, {}},
      {kTurboList, "LOCK lock LOCK", {"LOCK", "LOCK"}, {"LOCK"}},
      {kPrismList, "ASCEND = LOCK", {"LOCK"}, {"LOCK"}},
      {kPrismList, "X = USR(1): Y = WITH", {}, {}},
      {kQuickList, "X = USR(1)", {"USR"}, {"USR"}},
      {kTurboList, "X = USR(1)", {}, {}},
      {kInterpretedList, "X = USR(1)", {}, {}},
      {kInterpretedList, "A$ = UCASE(B$)", {"UCASE"}, {"UCASE"}},
      {kInterpretedList, "A$ = UCASE$(B$)", {"UCASE$", "UCASE"}, {"UCASE$", "UCASE"}},
      {kQuickList, "A$ = UCASE(B$)", {}, {}},
      {kInterpretedList, "DO: LOOP UNTIL X", {"DO", "LOOP", "UNTIL"}, {"DO", "LOOP", "UNTIL"}},
      {kInterpretedList, "SELECT CASE X", {"CASE", "SELECT"}, {"CASE", "SELECT"}},
      {kInterpretedList, "X = PEEK$(1) + PEEKI(2)", {"PEEK$", "PEEKI"}, {"PEEK$", "PEEKI"}},
      {kQuickList, "X = PEEK$(1) + PEEKI(2)", {"PEEKI", "PEEK$"}, {"PEEKI", "PEEK$"}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Finds(k.dialect, k.line, false), k.file) << "file: " << k.line;
    EXPECT_EQ(Finds(k.dialect, k.line, true), k.screen) << "screen: " << k.line;
  }
}

TEST(LineRules, SeparatorsAreExactlyTheTwentyCharacters) {
  EXPECT_EQ(kSeparators.size(), 20u);
  const std::string separators = "!#$%&(,;)`:.=-/\\<> ";
  for (int ch = 0; ch < 256; ++ch) {
    bool expected = separators.find(char(ch)) != std::string::npos;
    EXPECT_EQ(IsSeparator(char(ch)), expected) << ch;
  }
  // Each separator bounds a word on either side; the characters that are not do not.
  for (char sep : separators) {
    std::string before = std::string(1, sep) + "LOCK";
    std::string after = "LOCK" + std::string(1, sep);
    EXPECT_EQ(Finds(kTurboList, before, false), WordNames{"LOCK"}) << before;
    EXPECT_EQ(Finds(kTurboList, after, false), WordNames{"LOCK"}) << after;
  }
  for (char other : std::string("\t+*^_9Z?[]{}|~@")) {
    std::string before = std::string(1, other) + "LOCK";
    std::string after = "LOCK" + std::string(1, other);
    EXPECT_EQ(Finds(kTurboList, before, false), WordNames{}) << before;
    EXPECT_EQ(Finds(kTurboList, after, false), WordNames{}) << after;
  }
}

TEST(LineRules, CutsComeBeforeTheApostropheThenREMThenDATA) {
  struct Case {
    const char* line;
    const char* work;
  } cases[] = {
      {"A = 1 ' B", "A = 1 "},
      {"PREMIUM = 1", "P"},
      {"REM X", ""},
      {"X = 1: DATA 1, 2", "X = 1: "},
      {"PRINT \"it's\": LOCK", "PRINT \"it"},  // the apostrophe inside a literal cuts too
      {"PRINT \"DATA\"", "PRINT \""},
      {"X = 'REM DATA", "X = "},
      {"rem data", "rem data"},  // exact: lower case stays
      {"A = 1", "A = 1"},
  };
  for (const Case& k : cases) {
    std::string work = k.line;
    CutWorkLine(work);
    EXPECT_EQ(work, k.work) << k.line;
  }
}

TEST(LineRules, StringLiteralsAreRemovedQuoteToQuote) {
  struct Case {
    const char* line;
    const char* work;
  } cases[] = {
      {"PRINT \"A\"", "PRINT "},
      {"A$ = \"X\" + \"Y\"", "A$ =  + "},
      {"\"\"LOCK", "LOCK"},
      {"A \"open", "A "},
      {"\"a\"b\"c", "b"},
      {"no quotes", "no quotes"},
      {"\"", ""},
  };
  for (const Case& k : cases) {
    std::string work = k.line;
    RemoveStringLiterals(work);
    EXPECT_EQ(work, k.work) << k.line;
  }
}

TEST(LineRules, OccurrencesAreCountedExactlyWithoutOverlap) {
  EXPECT_EQ(CountOccurrences("LOCK LOCKED UNLOCK", "LOCK"), 3);
  EXPECT_EQ(CountOccurrences("lock LOCK", "LOCK"), 1);
  EXPECT_EQ(CountOccurrences("AAAA", "AA"), 2);
  EXPECT_EQ(CountOccurrences("", "LOCK"), 0);
  EXPECT_TRUE(StandsAlone("LOCK", 0, 4));
  EXPECT_TRUE(StandsAlone("X=LOCK", 2, 4));
  EXPECT_FALSE(StandsAlone("XLOCK", 1, 4));
  EXPECT_FALSE(StandsAlone("LOCKS", 0, 4));
}

// The quick path (the WorkLine as a view, one pass over its tokens, the word lookup) gives what
// the plain rule gives, line after line with one LineScan, long lines included.
TEST(LineRules, TheScanOfALineAgreesWithThePlainRule) {
  const std::vector<std::string> pieces = {"LOCK", "lock", "ANY", "WITH", "MAX$", "MAX", "USR", "USR1", "IN",
                                           "INSERT", "AS", "DO", "X", "Y1", " ", " ", "=", "+", "(", ")", ":",
                                           "$", "%", "\t", ",", "\"", "'", "REM", "DATA", "PEEK$", "PEEKI",
                                           "$COM", "$COM3", "MAX%", "lOcK", "UCASE$", "?", "RE", "M", "DA", "TA"};
  std::mt19937 rng(7);
  for (int dialect = 0; dialect < kWordListCount; ++dialect) {
    ReservedWordSet set = Words(dialect);
    LineScan scan;
    std::vector<int> finds;
    for (int n = 0; n < 3000; ++n) {
      size_t len = n % 500 == 0 ? 2000 : rng() % 16;
      std::string source;
      for (size_t i = 0; i < len; ++i) source += pieces[rng() % pieces.size()];
      for (bool first_only : {false, true}) {
        std::string work = WorkLineOf(source);
        const std::vector<int> expected = FindsWordByWord(set, work, first_only);
        ASSERT_EQ(WorkLineView(scan, source), work) << source;
        ScanWorkLine(scan, set, WorkLineView(scan, source), first_only, finds);
        ASSERT_EQ(finds, expected) << source;
      }
    }
  }
}

}  // namespace

// The quick scan takes a line 16, 32 or 64 bytes at a time and keeps what it learnt of one line
// for the next call: words, marks and quotes on either side of those edges, lines just shorter
// and longer than them, and a long line after a short one, each as the plain rule has it, on the
// processor's wide path and on the baseline one. A line that can be read past its end is taken
// where it stands: what follows it there (the start of a cut mark, a quote, a word) changes nothing.
TEST(LineRules, TheQuickScanAgreesWithThePlainRuleAtItsEdges) {
  std::vector<std::string> lines;
  for (size_t edge : {16u, 32u, 64u, 128u}) {
    for (size_t shift = 0; shift <= 6; ++shift) {
      const size_t at = edge - shift;  // where the piece starts
      for (const char* piece : {"LOCK", "lock", "$COM3", "MAX$", "PEEKI", "' LOCK", "REM", "DATA", "\"A\" LOCK", "\"",
                                "LOCK \"", "X\"s\"LOCK", "DO:"}) {
        lines.push_back(std::string(at, ' ') + piece);
        lines.push_back(std::string(at, 'x') + " " + piece + " LOCK");
        lines.push_back(std::string(at, '9') + "=" + piece + "=1");
      }
    }
    for (size_t len : {edge - 1, edge, edge + 1}) {
      lines.push_back(std::string(len - 4, '-') + "LOCK");                       // a word at the very end
      lines.push_back("LOCK" + std::string(len - 4, '-'));                       // and at the start
      lines.push_back(std::string(len / 2, '"') + std::string(len - len / 2, 'W'));  // quotes
    }
  }
  // Numbers, then a long line cut early: nothing of the first line's digits stays.
  lines.push_back("10 20 30 40 50 60 70 80");
  lines.push_back("LO LOCK = 1: AS ' " + std::string(100, 'x'));
  lines.push_back("\"\" 12 34 \"\" 56");
  lines.push_back("DO LOOP UNTIL X ' " + std::string(100, 'x'));
  lines.push_back(std::string(70, ' ') + "\"A\" LOCK");
  lines.push_back("");
  // Capitals brought side by side by a literal taken out, or standing apart.
  for (const char* joined : {"A\"x\"S", "a\"x\"S", "I\"\"N = 1", "x = A: S", "In AS", "aS iN"}) lines.push_back(joined);
  for (const char* end : {"R", "RE", "D", "DA", "DAT", "LOCK", "X \"", "FOR"}) {  // a mark's start at the end
    lines.push_back(end);
    lines.push_back(std::string("A = 1: ") + end);
  }
  std::string after;  // what lies past a readable line
  while (after.size() < 64) after += "EMATA\"LOCK' ";
  std::string room;
  for (bool wide : {false, WideScanAvailable()}) {
    for (int dialect : {kTurboList, kInterpretedList}) {
      ReservedWordSet set = Words(dialect);
      LineScan scan;
      scan.wide = wide;
      std::vector<int> finds;
      for (bool first_only : {false, true}) {
        for (const std::string& source : lines) {
          const std::string work = WorkLineOf(source);
          const std::string_view view = WorkLineView(scan, source);
          ASSERT_EQ(view, work) << source;
          ScanWorkLine(scan, set, view, first_only, finds);
          ASSERT_EQ(finds, FindsWordByWord(set, work, first_only)) << "wide " << wide << ": " << source;
          ScanWorkLine(scan, set, work, first_only, finds);  // a line of the caller's own
          ASSERT_EQ(finds, FindsWordByWord(set, work, first_only)) << "copied, wide " << wide << ": " << source;
          room = source + after;
          const std::string_view readable = WorkLineView(scan, std::string_view(room).substr(0, source.size()), 64);
          ASSERT_EQ(readable, work) << "readable: " << source;
          ScanWorkLine(scan, set, readable, first_only, finds);
          ASSERT_EQ(finds, FindsWordByWord(set, work, first_only)) << "readable, wide " << wide << ": " << source;
        }
      }
    }
  }
}
