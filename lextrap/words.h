// Reserved-word tables: the four built-in word lists and the dialect answer that picks one.
#pragma once
#include <array>
#include <string>
#include <string_view>

// The longest list's length: ReservedWords holds up to this many words from index 1.
constexpr int kMaxReservedWords = 133;

// One built-in list: where it starts in ReservedWordText and how many words it has.
struct WordList {
  char letter;        // the dialect answer that picks it
  const char* label;  // as the dialect question shows it
  int first;          // number (from 1) of its first word in ReservedWordText
  int count;
};

constexpr int kWordListCount = 4;
// In stored order: Turbo, Quick, Prism, Interpreted.
extern const std::array<WordList, kWordListCount> kWordLists;
// Indexes into kWordLists.
constexpr int kTurboList = 0, kQuickList = 1, kPrismList = 2, kInterpretedList = 3;

// All four lists as one text of upper-case words separated by commas, line breaks between groups.
std::string_view ReservedWordText();

// The words of the chosen list, as the scan checks them.
struct ReservedWordSet {
  std::array<std::string, kMaxReservedWords + 1> ReservedWords;  // 1 to WordCount
  int WordCount = 0;
};

// The list an answer to the dialect question picks (upper-cased, one letter), or -1 for none.
int DialectOfAnswer(std::string_view answer);
// Copies list `dialect` into ReservedWords (1 to WordCount), read from its own first word for
// exactly its count.
void LoadReservedWords(ReservedWordSet& set, int dialect);
