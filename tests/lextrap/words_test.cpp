// The reserved-word tables: the one text, the four lists read from it, the dialect answers.
#include "lextrap/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Checks the reserved words at three levels: the shared text and its kWordLists table, the sets
// that LoadReservedWords fills, and the answers that choose a dialect. Loaded fills a fresh set on
// each call and hands back plain words, so no state passes between tests. IndexOf and Holds turn
// those words into positions and membership, which the comparisons of the lists rest on.
std::vector<std::string> Loaded(int dialect) {
  ReservedWordSet set;
  LoadReservedWords(set, dialect);
  // Words sit in slots 1 to WordCount, so the copy skips slot 0 and position 0 of the result is
  // ReservedWords[1].
  return std::vector<std::string>(set.ReservedWords.begin() + 1, set.ReservedWords.begin() + 1 + set.WordCount);
}

// Positions count from 0, and -1 means the word is absent, which Holds relies on.
int IndexOf(const std::vector<std::string>& words, const std::string& w) {
  auto it = std::find(words.begin(), words.end(), w);
  return it == words.end() ? -1 : int(it - words.begin());
}

bool Holds(int dialect, const std::string& w) { return IndexOf(Loaded(dialect), w) >= 0; }

TEST(WordTables, TheTextHoldsAllFourListsOneAfterTheOther) {
  std::string_view text = ReservedWordText();
  // Commas stand between words and not after the last, so 318 of them separate 319 words.
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 318);  // 319 words
  int next = 1;
  for (const WordList& list : kWordLists) {
    // Each list must start right after the one before it, with no gap or overlap; the counts 79,
    // 98, 9 and 133 add up to 319.
    EXPECT_EQ(list.first, next) << list.label;
    next += list.count;
  }
  EXPECT_EQ(next - 1, 319);
}

TEST(WordTables, EachListHasItsCountAndItsOwnFirstAndLastWord) {
  struct Case {
    int dialect;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {kTurboList, 79, "$COM3", "WITH"},
      {kQuickList, 98, "ABSOLUTE", "WITH"},
      {kPrismList, 9, "$COM3", "UNLOCK"},
      {kInterpretedList, 133, "ABSOLUTE", "WITH"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> words = Loaded(k.dialect);
    // Stops the test on a wrong count, so front() and back() are not called on an empty vector.
    ASSERT_EQ(int(words.size()), k.count) << k.first;
    EXPECT_EQ(words.front(), k.first);
    EXPECT_EQ(words.back(), k.last);
    for (const std::string& w : words) {
      EXPECT_FALSE(w.empty());
      EXPECT_EQ(w.find_first_of(" \n,"), std::string::npos) << w;
    }
  }
  EXPECT_EQ(Loaded(kPrismList),
            (std::vector<std::string>{"$COM3", "$COM4", "ATTRIB", "CHDRIVE", "CURDIR$", "DIR$", "FILEATTR", "LOCK",
                                      "UNLOCK"}));
}

TEST(WordTables, TheListsDifferWhereTheyShould) {
  // PEEK$ before PEEKI and PEEKL in the Turbo and Interpreted lists, after them in the Quick list.
  for (int d : {kTurboList, kInterpretedList}) {
    std::vector<std::string> w = Loaded(d);
    EXPECT_LT(IndexOf(w, "PEEK$"), IndexOf(w, "PEEKI"));
    // Adding 1 demands direct neighbours, while the EXPECT_LT above accepts other words in
    // between.
    EXPECT_EQ(IndexOf(w, "PEEKI") + 1, IndexOf(w, "PEEKL"));
  }
  std::vector<std::string> quick = Loaded(kQuickList);
  EXPECT_EQ(IndexOf(quick, "PEEKL") + 1, IndexOf(quick, "PEEK$"));
  EXPECT_LT(IndexOf(quick, "PEEKI"), IndexOf(quick, "PEEK$"));

  // USR alone only in the Quick list (after USR0); UCASE without "$" only in the Interpreted list.
  for (int d = 0; d < kWordListCount; ++d) {
    EXPECT_EQ(Holds(d, "USR"), d == kQuickList) << d;
    EXPECT_EQ(Holds(d, "UCASE"), d == kInterpretedList) << d;
  }
  EXPECT_EQ(IndexOf(quick, "USR0") + 1, IndexOf(quick, "USR"));

  // Words beginning with "$" only in the Turbo and Prism lists.
  for (int d = 0; d < kWordListCount; ++d) {
    std::vector<std::string> w = Loaded(d);
    bool any = std::any_of(w.begin(), w.end(), [](const std::string& s) { return s[0] == '$'; });
    EXPECT_EQ(any, d == kTurboList || d == kPrismList) << d;
  }

  // ASCEND everywhere but in the Prism list; ANY before WITH in the Turbo list.
  EXPECT_TRUE(Holds(kTurboList, "ASCEND"));
  EXPECT_TRUE(Holds(kQuickList, "ASCEND"));
  EXPECT_TRUE(Holds(kInterpretedList, "ASCEND"));
  EXPECT_FALSE(Holds(kPrismList, "ASCEND"));
  std::vector<std::string> turbo = Loaded(kTurboList);
  EXPECT_LT(IndexOf(turbo, "ANY"), IndexOf(turbo, "WITH"));
}

// The whole answer must be one known letter: "TT" and " T" both give -1, so nothing is trimmed or
// shortened to its first letter.
TEST(WordTables, AnswersPickAListByOneLetterInEitherCase) {
  struct Case {
    const char* answer;
    int dialect;
  } cases[] = {
      {"T", kTurboList}, {"t", kTurboList}, {"P", kPrismList},       {"p", kPrismList},
      {"Q", kQuickList}, {"q", kQuickList}, {"I", kInterpretedList}, {"i", kInterpretedList},
      {"", -1},          {"PRISM", -1},     {"TURBO", -1},           {"X", -1},
      {"S", -1},         {" T", -1},        {"TT", -1},
  };
  for (const Case& k : cases) EXPECT_EQ(DialectOfAnswer(k.answer), k.dialect) << '"' << k.answer << '"';
}

// The set first holds 133 words, then 9. A load that appended would leave a count of 142; slot 9
// is the last word because slots start at 1.
TEST(WordTables, LoadingAgainReplacesTheList) {
  ReservedWordSet set;
  LoadReservedWords(set, kInterpretedList);
  LoadReservedWords(set, kPrismList);
  EXPECT_EQ(set.WordCount, 9);
  EXPECT_EQ(set.ReservedWords[9], "UNLOCK");
}

}  // namespace
