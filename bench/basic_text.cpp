// A generator of BASIC programs: each picks a style (line numbers, letter case, indentation, line
// ends) and is a run of statements drawn from what programs of the kind usually hold.
#include "basic_text.h"

#include <cctype>
#include <random>
#include <string_view>
#include <vector>

namespace {

// Builds BASIC source text from one seeded random stream. RealLookingBasic keeps a single Writer
// and joins whole programs until the size asked for is reached. Program fixes a style, then
// Statement picks line shapes and fills them from Simple, Cond, Expr and the smaller helpers,
// which only return text. Finished text enters the program through Line alone, which adds the line
// number, the indent and the line end. The draws all come from rng_, so a draw added or removed
// shifts the text that follows it.
enum class Case { Upper, Lower, Mixed };

// None of these ends in $, so Num can stand wherever a numeric variable is wanted. The FOR case
// keeps just the first character, so an entry must begin with a letter.
constexpr std::string_view kNumbers[] = {"I", "J", "K", "N", "X", "Y", "COUNT", "TOTAL", "SCORE", "ROW", "COL",
                                         "LINES", "TEMP", "IDX", "SPEED", "DX", "DY", "LEVEL", "LIVES", "HITS",
                                         "MAX", "MIN", "X1", "Y2", "PX", "PY", "T%", "C%", "SUM#", "AVG!",
                                         "SIZE", "STEPS", "FLAG", "R", "G", "B", "HI", "LO"};
constexpr std::string_view kTexts[] = {"A$", "B$", "NAME$", "KEY$", "CH$", "BUF$", "FILE$", "L$", "W$", "IN$",
                                       "MSG$", "ANSWER$", "ITEM$", "T$", "LINE$", "P$", "Q$"};
// Many of these are BASIC keywords too (do, case, loop, select), so comments and quoted strings
// hold reserved words outside code. They contain no quote mark, which keeps the literals made by
// Quoted closed where they should be.
constexpr std::string_view kWords[] = {
    "the", "player", "score", "is", "in", "to", "do", "as", "case", "loop", "screen", "draw", "read", "data",
    "from", "file", "enter", "your", "name", "game", "over", "press", "any", "key", "total", "of", "and",
    "select", "exit", "sub", "next", "level", "value", "lines", "count", "sorted", "output", "error", "at",
    "with", "not", "found", "random", "number", "max", "min", "local", "static", "shared", "until"};
constexpr std::string_view kSubs[] = {"DrawBoard", "ShowScore", "ReadFile", "SortList", "Pause", "Init",
                                      "Center", "Beeper", "MakeMaze", "GetKey", "SaveGame", "Help"};
constexpr std::string_view kFiles[] = {"DATA.TXT", "SCORES.DAT", "NAMES.LST", "CONFIG.INI", "OUT.TXT", "MAP.DAT"};
// INPUT stands twice to be drawn in 2 of 6 cases; the other modes get 1 of 6 each.
constexpr std::string_view kModes[] = {"INPUT", "INPUT", "OUTPUT", "APPEND", "RANDOM", "BINARY"};
constexpr std::string_view kFunctions[] = {"INT", "ABS", "LEN", "VAL", "ASC", "SQR", "SGN", "FIX", "CINT", "SIN"};
constexpr std::string_view kTextFunctions[] = {"LEFT$", "RIGHT$", "STR$", "CHR$", "UCASE$", "LTRIM$", "RTRIM$",
                                               "SPACE$", "STRING$", "HEX$", "INKEY$", "LCASE$"};

class Writer {
 public:
  explicit Writer(uint32_t seed) : rng_(seed) {}

  // Starts a program afresh: style, numbering, indent and output are all set again, while rng_
  // runs on, so successive calls give different programs.
  std::string Program() {
    numbered_ = Chance(55);
    // Three of the five entries are Upper, which gives 60% upper, 20% mixed and 20% lower case.
    case_ = Pick(std::vector<Case>{Case::Upper, Case::Upper, Case::Upper, Case::Mixed, Case::Lower});
    eol_ = Chance(80) ? "\r\n" : "\n";
    number_ = 10 * (1 + Below(5));
    // The second draw is made only when the first fails: 70% step by 10, 15% by 5 and 15% by 1.
    step_ = Chance(70) ? 10 : Chance(50) ? 5 : 1;
    indent_ = 0;
    out_.clear();
    Line(Kw("REM") + " " + Sentence(3, 8));
    if (Chance(60)) Line("' " + Sentence(2, 10));
    // From 30 to 329 statements. A block such as FOR or SUB counts as one but writes several
    // lines.
    const int statements = 30 + Below(300);
    for (int i = 0; i < statements; ++i) Statement();
    if (Chance(50)) {
      // The loop includes zero, so Below(6) gives 1 to 6 DATA lines.
      for (int i = Below(6); i >= 0; --i) Line(Kw("DATA") + " " + DataItems());
    }
    Line(Kw("END"));
    if (Chance(40)) Line("");
    return out_;
  }

 private:
  // Gives 0 to n - 1. The value of n is the divisor, so it must be above zero.
  int Below(int n) { return int(rng_() % uint32_t(n)); }
  // Chance(20) is true for the draws 0 to 19 out of 0 to 99.
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  T Pick(const T* list, size_t n) { return list[size_t(Below(int(n)))]; }
  template <typename T, size_t N>
  T Pick(const T (&list)[N]) { return list[size_t(Below(int(N)))]; }
  template <typename T>
  T Pick(const std::vector<T>& list) { return list[size_t(Below(int(list.size())))]; }

  // A keyword or identifier in the program's letter case.
  std::string Kw(std::string_view word) {
    // Upper returns the word untouched, so words must be passed in capitals. Mixed keeps only the
    // very first character: LINE INPUT becomes Line input.
    std::string s(word);
    if (case_ == Case::Lower) {
      for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    } else if (case_ == Case::Mixed) {
      for (size_t i = 1; i < s.size(); ++i) s[i] = char(std::tolower(static_cast<unsigned char>(s[i])));
    }
    return s;
  }
  std::string Num() { return Kw(Pick(kNumbers)); }
  std::string Text() { return Kw(Pick(kTexts)); }
  std::string Int(int n) { return std::to_string(Below(n)); }
  // Both limits are included: for 3 and 8 the count is 3 + Below(6), so 3 to 8 words.
  std::string Sentence(int lo, int hi) {
    std::string s;
    for (int i = lo + Below(hi - lo + 1); i > 0; --i) {
      if (!s.empty()) s += ' ';
      std::string w(Pick(kWords));
      // The second draw happens only when the first fails, so about 7% of words (8% of the
      // remaining 85%) are all capitals.
      if (Chance(15)) w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
      else if (Chance(8)) for (char& ch : w) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      s += w;
    }
    return s;
  }
  std::string Quoted() { return "\"" + Sentence(1, 6) + (Chance(30) ? ": " : "") + "\""; }
  std::string Expr() {
    switch (Below(6)) {
      case 0: return Num() + " + " + Int(100);
      case 1: return Num() + " * " + Num();
      case 2: return Kw(Pick(kFunctions)) + "(" + Num() + ")";
      case 3: return "(" + Num() + " - " + Int(10) + ") / 2";
      case 4: return Int(1000);
      default: return Kw("INT") + "(" + Kw("RND") + " * " + Int(50) + ") + 1";
    }
  }
  std::string TextExpr() {
    switch (Below(4)) {
      case 0: return Quoted();
      case 1: return Kw(Pick(kTextFunctions)) + "(" + Text() + ")";
      case 2: return Kw("MID$") + "(" + Text() + ", " + Num() + ", 1)";
      default: return Text() + " + " + Quoted();
    }
  }
  // A numeric comparison, in a fifth of cases joined by AND or OR to a string comparison, so the
  // condition may hold a quoted literal.
  std::string Cond() {
    const char* ops[] = {" = ", " < ", " > ", " <> ", " >= "};
    std::string c = Num() + Pick(ops) + Expr();
    if (Chance(20)) c += " " + Kw(Chance(50) ? "AND" : "OR") + " " + Text() + " = " + Quoted();
    return c;
  }
  std::string DataItems() {
    std::string s;
    // Gives 2 to 9 items. Quoted text has no commas, so the separators stay unambiguous.
    for (int i = 2 + Below(8); i > 0; --i) {
      if (!s.empty()) s += ", ";
      s += Chance(70) ? Int(500) : Quoted();
    }
    return s;
  }
  std::string Print() {
    std::string s = Kw("PRINT");
    for (int i = 0, n = 1 + Below(3); i < n; ++i) {
      s += i == 0 ? " " : Chance(80) ? "; " : ", ";
      // The nested draw splits what is left: 60% literals, 20% numeric and 20% string variables.
      s += Chance(60) ? Quoted() : Chance(50) ? Num() : Text();
    }
    // A closing semicolon is BASIC's way to keep the cursor on the printed line.
    if (Chance(15)) s += ";";
    return s;
  }
  // Returns one piece of text without a line end, so callers can put it after THEN, join two with
  // a colon or add a comment. PRINT takes three of the sixteen cases.
  std::string Simple() {
    switch (Below(16)) {
      case 0: case 1: case 2: return Print();
      case 3: return Num() + " = " + Expr();
      case 4: return Text() + " = " + TextExpr();
      case 5: return Kw("LOCATE") + " " + Int(25) + ", " + Int(80) + ": " + Print();
      case 6: return Kw("COLOR") + " " + Int(16) + ", " + Int(8);
      // Targets run from 1000 to 2900 in hundreds and are not matched to existing lines: the text
      // is meant to be scanned, not run.
      case 7: return Kw("GOSUB") + " " + std::to_string(1000 + 100 * Below(20));
      case 8: return Kw("INPUT") + " " + Quoted() + "; " + Text();
      case 9: return Kw("LET") + " " + Num() + " = " + Expr();
      case 10: return Kw("PRINT") + " #" + std::to_string(1 + Below(3)) + ", " + Text() + "; " + Num();
      case 11: return Kw("LINE INPUT") + " #1, " + Text();
      case 12: return Kw("READ") + " " + Num() + ", " + Text();
      // Sub names bypass Kw and keep their own capitals in every style.
      case 13: return Kw("CALL") + " " + std::string(Pick(kSubs)) + "(" + Num() + ", " + Text() + ")";
      case 14: return Kw("SOUND") + " " + Int(2000) + ", " + Int(9);
      default: return Kw("PRINT USING") + " \"###.##\"; " + Num();
    }
  }
  void Statement() {
    // Kinds 21 to 23 fall to the default, a simple statement: 3 of 24 draws without line numbers,
    // and 7 of 24 with them, since four block kinds are turned into 23.
    int kind = Below(24);
    // Programs with line numbers are of the older kind: no blocks, subs or SELECT CASE.
    if (numbered_ && (kind == 7 || kind == 8 || kind == 13 || kind == 14)) kind = 23;
    switch (kind) {
      case 0: Line(Kw("REM") + " " + Sentence(1, 9)); return;
      case 1: Line("' " + Sentence(1, 9)); return;
      case 2: Line(Simple() + "   ' " + Sentence(1, 5)); return;
      case 3: Line(Simple() + ": " + Simple()); return;
      case 4: Line(Kw("IF") + " " + Cond() + " " + Kw("THEN") + " " + Simple() + (Chance(30) ? " " + Kw("ELSE") + " " + Simple() : "")); return;
      // The text is built before Line advances number_, so in a numbered program the target is
      // this line or up to 290 further on: at 120 a draw of 3 gives GOTO 150. Without numbering
      // number_ stays at its first value.
      case 5: Line(Kw("IF") + " " + Cond() + " " + Kw("THEN") + " " + Kw("GOTO") + " " + std::to_string(number_ + 10 * Below(30))); return;
      case 6: {
        // One letter serves as the loop variable (COUNT gives C, T% gives T), and v is kept so
        // that NEXT names the same one.
        std::string v = Kw(Pick(kNumbers).substr(0, 1));
        Line(Kw("FOR") + " " + v + " = 1 " + Kw("TO") + " " + Int(99) + (Chance(20) ? " " + Kw("STEP") + " 2" : ""));
        Open();
        for (int i = 1 + Below(4); i > 0; --i) Line(Simple());
        Close();
        Line(Kw("NEXT") + (Chance(60) ? " " + v : ""));
        return;
      }
      case 7:
        if (Chance(50)) {
          Line(Kw("DO WHILE") + " " + Cond());
          Open();
          for (int i = 1 + Below(3); i > 0; --i) Line(Simple());
          Close();
          Line(Kw("LOOP"));
        } else {
          Line(Kw("DO"));
          Open();
          for (int i = 1 + Below(3); i > 0; --i) Line(Simple());
          Close();
          Line(Kw("LOOP UNTIL") + " " + Text() + " <> \"\"");
        }
        return;
      case 8: {
        Line(Kw("SELECT CASE") + " " + Num());
        for (int i = 1 + Below(4); i > 0; --i) {
          Line(Kw("CASE") + " " + Int(9) + (Chance(30) ? " " + Kw("TO") + " " + Int(99) : ""));
          // The indent opens and closes within each CASE, so the next CASE and END SELECT line up
          // with SELECT CASE.
          Open();
          Line(Simple());
          Close();
        }
        if (Chance(50)) Line(Kw("CASE ELSE") + ": " + Simple());
        Line(Kw("END SELECT"));
        return;
      }
      case 9: Line(Kw("DIM") + " " + Num() + "(" + Int(200) + "), " + Text() + "(" + Int(50) + ")" + (Chance(40) ? " " + Kw("AS STRING") : "")); return;
      case 10: Line(Kw("OPEN") + " \"" + std::string(Pick(kFiles)) + "\" " + Kw("FOR") + " " + Kw(Pick(kModes)) + " " + Kw("AS") + " #" + std::to_string(1 + Below(3))); return;
      case 11: Line(Kw("CLOSE") + (Chance(50) ? " #" + std::to_string(1 + Below(3)) : "")); return;
      case 12: Line(Kw("DATA") + " " + DataItems()); return;
      case 13: {
        std::string sub(Pick(kSubs));
        Line(Kw("SUB") + " " + sub + " (" + Num() + " " + Kw("AS INTEGER") + ")" + (Chance(40) ? " " + Kw("STATIC") : ""));
        Open();
        if (Chance(40)) Line(Kw("SHARED") + " " + Num() + ", " + Text());
        for (int i = 1 + Below(4); i > 0; --i) Line(Simple());
        if (Chance(30)) Line(Kw("IF") + " " + Cond() + " " + Kw("THEN EXIT SUB"));
        Close();
        Line(Kw("END SUB"));
        return;
      }
      case 14: Line(Kw("DECLARE SUB") + " " + std::string(Pick(kSubs)) + " ()"); return;
      case 15: Line(Kw("ON ERROR GOTO") + " " + std::to_string(9000 + 10 * Below(10))); return;
      case 16: Line(Kw("RANDOMIZE TIMER") + ": " + Num() + " = " + Kw("INT") + "(" + Kw("RND") + " * 6) + 1"); return;
      case 17: Line(Kw("RETURN")); return;
      case 18: Line(Kw("CLS") + ": " + Print()); return;
      case 19: Line(Kw("WHILE") + " " + Kw("INKEY$") + " = \"\": " + Kw("WEND")); return;
      case 20: Line(Kw("PLAY") + " \"T120 O3 L8 C D E F G\""); return;
      default: Line(Simple()); return;
    }
  }
  void Open() { indent_ += 2; }
  // Stops at zero because Line converts the indent to an unsigned count, where a negative value
  // would become enormous.
  void Close() { indent_ = indent_ >= 2 ? indent_ - 2 : 0; }
  // The indent follows the number, so numbers stay at the left edge: at number 30 and indent 2 the
  // line starts with 30 and three spaces.
  void Line(const std::string& text) {
    if (numbered_) {
      out_ += std::to_string(number_);
      out_ += ' ';
      number_ += step_;
    }
    out_.append(size_t(indent_), ' ');
    out_ += text;
    out_ += eol_;
  }

  std::mt19937 rng_;
  bool numbered_ = false;
  Case case_ = Case::Upper;
  std::string eol_;
  int number_ = 10, step_ = 10, indent_ = 0;
  std::string out_;
};

}  // namespace

// Only whole programs are added, so the result usually runs past the size asked for; zero bytes
// gives an empty string. Each program ends with a line end, so two never share a line.
std::string RealLookingBasic(size_t bytes, uint32_t seed) {
  Writer w(seed);
  std::string text;
  // The extra 64 KB leaves room for the last program to overshoot without moving the whole buffer.
  text.reserve(bytes + 64 * 1024);
  while (text.size() < bytes) text += w.Program();
  return text;
}
