// Reserved-word tables: the built-in text of all four lists and the loading of one of them.
#include "lextrap/words.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "lextrap/line_rules.h"

namespace {

// Each list starts on a line of its own; a comma follows every word but the last.
constexpr std::string_view kReservedWordText =
    // Turbo list (79 words)
    "$COM3,$COM4,$COM,$COMPILE,$CPU,$ERROR,$FLOAT,$LIB,$LINK,$STRING,\n"
    "ANY,ARRAY,ASCEND,ASCII,ATTRIB,CBCD,CEXT,CFIX,CHDRIVE,COLLATE,\n"
    "CQUD,CURDIR$,CVB,CVE,CVF,CVQ,DECLARE,DEFBCD,DEFEXT,DEFFIX,\n"
    "DEFQUD,DELETE,DESCEND,DIR$,EXECUTE,EXTERNAL,EXTRACT$,FILEATTR,FIXDIGITS,FLEXCHR$,\n"
    "FREEFILE,FUNCTION,IN,INSERT,LOCK,LTRIM$,MAP,MAX$,MAX%,MAX,\n"
    "MIN$,MIN%,MIN,MKB$,MKE$,MKF$,MKQ$,PEEK$,PEEKI,PEEKL,\n"
    "POKE$,POKEI,POKEL,PUBLIC,REDIM,REMOVE$,REPEAT$,REPLACE,RTRIM$,SCAN,\n"
    "SORT,STRPTR,STRSEG,TAGARRAY,TALLY,UNLOCK,USING$,VERIFY,WITH,\n"
    // Quick list (98 words)
    "ABSOLUTE,ARRAY,ASCEND,ASCII,ATTRIB,BIN$,CBCD,CEIL,CEXT,CFIX,\n"
    "CHDRIVE,COLLATE,CQUD,CURDIR$,CVB,CVE,CVF,CVMD,CVMS,CVQ,\n"
    "DECR,DEFBCD,DEFEXT,DEFFIX,DEFFLX,DEFQUD,DELAY,DELETE,DESCEND,DIR$,\n"
    "ENDMEM,ERADR,EXECUTE,EXP10,EXP2,EXTERNAL,EXTRACT$,FIXDIGITS,FLEXCHR$,FREEFILE,\n"
    "FROM,FUNCTION,GET$,IN,INCR,INSERT,INSTAT,INTERRUPT,LOG10,MAP,\n"
    "MAX$,MAX%,MAX,MEMSET,MIN$,MIN%,MIN,MKB$,MKE$,MKF$,\n"
    "MKMD$,MKMS$,MKQ$,MTIMER,PEEKI,PEEKL,PEEK$,POKE$,POKEI,POKEL,\n"
    "PUBLIC,PUT$,REG,REMOVE$,REPEAT$,REPLACE,ROUND,SCAN,SGN,SORT,\n"
    "STRPTR,STRSEG,TAGARRAY,TALLY,USING$,USR9,USR8,USR7,USR6,USR5,\n"
    "USR4,USR3,USR2,USR1,USR0,USR,VERIFY,WITH,\n"
    // Prism list (9 words)
    "$COM3,$COM4,ATTRIB,CHDRIVE,CURDIR$,DIR$,FILEATTR,LOCK,UNLOCK,\n"
    // Interpreted list (133 words)
    "ABSOLUTE,ANY,APPEND,ARRAY,AS,ASCEND,ASCII,ATTRIB,BASE,BIN$,\n"
    "BINARY,CASE,CBCD,CEIL,CEXT,CFIX,CHDRIVE,CLNG,COLLATE,COMMAND$,\n"
    "CQUD,CURDIR$,CVB,CVE,CVF,CVL,CVMD,CVMS,CVQ,DECLARE,\n"
    "DECR,DEFBCD,DEFEXT,DEFFIX,DEFLNG,DEFQUD,DELAY,DESCEND,DIR$,DO,\n"
    "DYNAMIC,ELSEIF,ENDMEM,ERADR,EXECUTE,EXIT,EXP10,EXP2,EXTERNAL,EXTRACT$,\n"
    "FILEATTR,FIXDIGITS,FLEXCHR$,FREEFILE,FROM,FUNCTION,GET$,IN,INCR,INSERT,\n"
    "INSTAT,INTERRUPT,LBOUND,LCASE$,LOCAL,LOCK,LOG10,LOG2,LOOP,LTRIM$,\n"
    "MAP,MAX$,MAX%,MAX,MEMSET,MIN$,MIN%,MIN,MKB$,MKE$,\n"
    "MKF$,MKL$,MKMD$,MKMS$,MKQ$,MTIMER,OUTPUT,PEEK$,PEEKI,PEEKL,\n"
    "POKE$,POKEI,POKEL,PUBLIC,PUT$,RANDOM,REDIM,REG,REMOVE$,REPEAT$,\n"
    "REPLACE,ROUND,RTRIM$,SCAN,SEEK,SELECT,SHARED,SORT,STATIC,STRPTR,\n"
    "STRSEG,SUB,TAGARRAY,TALLY,UBOUND,UCASE$,UCASE,UNLOCK,UNTIL,USING$,\n"
    "USR9,USR8,USR7,USR6,USR5,USR4,USR3,USR2,USR1,USR0,\n"
    "VARSEG,VERIFY,WITH\n";

}  // namespace

// The first numbers are running sums over the one text: 1 + 79 = 80, 80 + 98 = 178, 178 + 9 = 187.
// A word added to or taken from a list changes its count and the first of each list after it. The
// order must match kTurboList to kInterpretedList, and no count may pass kMaxReservedWords.
const std::array<WordList, kWordListCount> kWordLists = {{
    {'T', "(T)urbo 1.xx", 1, 79},
    {'Q', "(Q)uick 3-4.xx", 80, 98},
    {'P', "(P)rism 2.00a-b", 178, 9},
    {'I', "(I)nterpreted", 187, 133},
}};

std::string_view ReservedWordText() { return kReservedWordText; }

// Either case is taken, so "q" gives 1, while an empty or longer answer gives -1. Check for -1
// before LoadReservedWords, which throws on it.
int DialectOfAnswer(std::string_view answer) {
  if (answer.size() != 1) return -1;
  const char letter = char(std::toupper(static_cast<unsigned char>(answer[0])));
  for (int i = 0; i < kWordListCount; ++i)
    if (kWordLists[size_t(i)].letter == letter) return i;
  return -1;
}

// Finds the list by counting words from the start of the whole text: for Quick, 79 words are
// passed over and the 80th, ABSOLUTE, becomes word 1. Strings above the new WordCount keep what an
// earlier, longer list left there, so readers must stop at WordCount.
void LoadReservedWords(ReservedWordSet& set, int dialect) {
  // at() throws for an index outside the table, before anything in set has changed.
  const WordList& list = kWordLists.at(size_t(dialect));
  std::string_view text = kReservedWordText;
  set.WordCount = 0;
  int number = 0;  // of the word being read, from 1
  size_t pos = 0;
  while (pos <= text.size() && set.WordCount < list.count) {
    size_t comma = text.find(',', pos);
    // The last word has no comma after it; its end is the end of the text, and pos then passes
    // text.size() and ends the loop.
    if (comma == std::string_view::npos) comma = text.size();
    // The piece can hold a line break, as in "\nANY", which the two trims below take off.
    std::string_view word = text.substr(pos, comma - pos);
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.front()))) word.remove_prefix(1);
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.remove_suffix(1);
    // number goes up for skipped words too, while WordCount goes up before it is used, so index 0
    // stays free.
    if (++number >= list.first) set.ReservedWords[size_t(++set.WordCount)] = std::string(word);
    pos = comma + 1;
  }
  MakeWordLookup(set);
}

// Works in two passes: the first splits each word into marks and body, the second groups equal
// bodies and hashes each body once. MAX$, MAX% and MAX become one body "MAX" with three entries.
// Call it again after any change to the words, or the lookup describes the old ones.
void MakeWordLookup(ReservedWordSet& set) {
  WordLookup& lookup = set.lookup;
  // Starting afresh empties the slots and sets both capital flags to true; the loop below can only
  // clear them, at the first word that breaks the rule.
  lookup = WordLookup{};
  struct Plain {
    std::string body;
    WordLookup::Entry entry;
  };
  std::vector<Plain> plain;
  for (int i = 1; i <= set.WordCount; ++i) {
    std::string_view w = set.ReservedWords[size_t(i)];
    std::memcpy(lookup.heads[size_t(i)].data(), w.data(), std::min<size_t>(w.size(), 16));
    auto capital = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
    if (std::none_of(w.begin(), w.end(), capital)) lookup.capitals = false;
    if (std::adjacent_find(w.begin(), w.end(), [&](char a, char b) { return capital(a) && capital(b); }) == w.end())
      lookup.capital_pairs = false;
    WordLookup::Entry e;
    e.word = i;
    // "$COM3" gives lead '$' and body "COM3". A lone "$" leaves an empty body, hence the second
    // emptiness test below.
    if (!w.empty() && w.front() == '$') {
      e.lead = '$';
      w.remove_prefix(1);
    }
    if (!w.empty() && (w.back() == '$' || w.back() == '%')) {
      e.trail = w.back();
      w.remove_suffix(1);
    }
    // 15 characters is the limit because Body::text keeps a zero after them and the hash masks end
    // at that length.
    const bool usual = !w.empty() && w.size() <= size_t(kMaxWordBody) &&
                       std::none_of(w.begin(), w.end(), [](char ch) { return IsSeparator(ch) || (ch >= 'a' && ch <= 'z'); });
    if (!usual) {
      lookup.unusual.push_back(i);
      continue;
    }
    plain.push_back({std::string(w), e});
  }
  // Equal bodies must be neighbours for the grouping below; the stable sort keeps their words in
  // list order.
  std::stable_sort(plain.begin(), plain.end(), [](const Plain& a, const Plain& b) { return a.body < b.body; });
  for (size_t k = 0; k < plain.size(); ++k) {
    if (k == 0 || plain[k].body != plain[k - 1].body) {
      WordLookup::Body b;
      std::memcpy(b.text, plain[k].body.data(), plain[k].body.size());
      // One entry is added per round, so k is also the index this body's first entry gets.
      b.first = uint16_t(k);
      lookup.bodies.push_back(b);
      if (plain[k].body.size() == 1) lookup.singles = true;
      if (plain[k].body[0] >= '0' && plain[k].body[0] <= '9') lookup.digit_starts = true;
      const auto* text = reinterpret_cast<const unsigned char*>(b.text);
      // BodyHash reads 8 bytes even for "IN", so it is given the 16-byte b.text. The mask works
      // because kSlots is a power of two, and the probing ends because far fewer bodies than slots
      // exist.
      size_t slot = BodyHash(text, plain[k].body.size()) & (WordLookup::kSlots - 1);
      while (lookup.slots[slot] != 0) slot = (slot + 1) & (WordLookup::kSlots - 1);
      // The body is already in the vector, so size() is its index plus 1, which leaves 0 to mean
      // an empty slot.
      lookup.slots[slot] = uint8_t(lookup.bodies.size());  // at most kMaxReservedWords
    }
    ++lookup.bodies.back().count;
    lookup.entries.push_back(plain[k].entry);
  }
}
