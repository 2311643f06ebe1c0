// Reserved-word tables: the four built-in word lists and the dialect answer that picks one.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The longest body a word of the lookup has (its letters and digits, without "$" or "%").
constexpr int kMaxWordBody = 15;

// The lookup of a word list by its words' bodies. A word is an optional leading "$", a body of
// characters that are no separators, and an optional trailing "$" or "%"; since "$" and "%" are
// separators, a word stands alone exactly where its body is a whole token of the line with those
// marks beside it. Words of any other shape are checked on every line.
struct WordLookup {
  struct Entry {
    int word = 0;           // index into ReservedWords
    char body[kMaxWordBody + 1] = {};
    char lead = 0;          // '$' or 0
    char trail = 0;         // '$', '%' or 0
  };
  std::vector<Entry> entries;  // grouped by the body's length and first character
  // For the body length n (1 to kMaxWordBody) and first character ch: entries[first, first + count).
  struct Bucket {
    uint16_t first = 0, count = 0;
  };
  std::array<std::array<Bucket, 256>, kMaxWordBody + 1> buckets{};
  // For the body length n: bit (ch & 63) set for the first character ch of each body that long,
  // so that most tokens are passed over before the buckets are looked at.
  std::array<uint64_t, kMaxWordBody + 1> firsts{};
  // For the body length n and the first two characters a, b of a token (b is the character after
  // a one-character token): bit PairKey(n, a, b) is set when a body that long could begin so.
  // Letters count without their case, digits and other characters share a few classes.
  std::array<uint64_t, (kMaxWordBody + 1) * 32 * 32 / 64> pairs{};
  bool singles = false;      // some body is one character long
  std::vector<int> unusual;  // words checked on every line
};

// The class (0 to 31) of a character in WordLookup::pairs: 1 to 26 for the letters of either
// case, the others in the classes left.
constexpr std::array<uint8_t, 256> kPairClass = [] {
  std::array<uint8_t, 256> t{};
  for (int ch = 0; ch < 256; ++ch) {
    if (ch >= 'A' && ch <= 'Z') t[size_t(ch)] = uint8_t(ch - 'A' + 1);
    else if (ch >= 'a' && ch <= 'z') t[size_t(ch)] = uint8_t(ch - 'a' + 1);
    else t[size_t(ch)] = uint8_t(27 + ch % 5);
  }
  return t;
}();
constexpr size_t PairKey(size_t len, unsigned char a, unsigned char b) {
  return len << 10 | size_t(kPairClass[a]) << 5 | kPairClass[b];
}

// The words of the chosen list, as the scan checks them.
struct ReservedWordSet {
  std::array<std::string, kMaxReservedWords + 1> ReservedWords;  // 1 to WordCount
  int WordCount = 0;
  WordLookup lookup;  // made by LoadReservedWords
};

// The list an answer to the dialect question picks (upper-cased, one letter), or -1 for none.
int DialectOfAnswer(std::string_view answer);
// Copies list `dialect` into ReservedWords (1 to WordCount), read from its own first word for
// exactly its count, and makes its lookup.
void LoadReservedWords(ReservedWordSet& set, int dialect);
// The lookup of ReservedWords 1 to WordCount.
void MakeWordLookup(ReservedWordSet& set);
