// Reserved-word tables: the four built-in word lists and the dialect answer that picks one.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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
    char lead = 0;          // '$' or 0
    char trail = 0;         // '$', '%' or 0
  };
  std::vector<Entry> entries;  // grouped by body
  // A body (upper case, zeros after) and its words: entries[first, first + count).
  struct Body {
    char text[16] = {};
    uint16_t first = 0, count = 0;
  };
  std::vector<Body> bodies;
  // A hash table of the bodies: slot BodyHash(token) & (kSlots - 1), then the slots after it
  // until an empty one, hold 1 + the index of each body the token may be. Most tokens that are
  // no body find an empty slot at once.
  static constexpr size_t kSlots = 4096;
  std::array<uint8_t, kSlots> slots{};
  bool singles = false;       // some body is one character long
  bool digit_starts = false;  // some body begins with a digit
  bool capitals = true;       // every word has a letter A to Z
  bool capital_pairs = true;  // every word has two letters A to Z side by side
  // For each word (by its index): its first 16 characters, zeros after.
  std::array<std::array<char, 16>, kMaxReservedWords + 1> heads{};
  std::vector<int> unusual;  // words checked on every line
};

// For BodyHash: the first len bytes of 8 (all 8 from 8 on), without the case bit of letters.
constexpr std::array<uint64_t, kMaxWordBody + 1> kBodyHashMasks = [] {
  std::array<uint64_t, kMaxWordBody + 1> t{};
  for (size_t len = 0; len <= size_t(kMaxWordBody); ++len) {
    uint64_t m = 0;
    for (size_t i = 0; i < std::min<size_t>(len, 8); ++i)
      m |= uint64_t(0xDF) << (std::endian::native == std::endian::little ? 8 * i : 56 - 8 * i);
    t[len] = m;
  }
  return t;
}();

// The hash of the len (1 to kMaxWordBody) characters at p, the same for either case of their
// letters; the 8 bytes at p can be read.
inline uint64_t BodyHash(const unsigned char* p, size_t len) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return (((v & kBodyHashMasks[len]) ^ len) * 0x9E3779B97F4A7C15ull) >> 40;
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
