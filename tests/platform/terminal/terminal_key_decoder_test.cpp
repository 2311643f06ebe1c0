// The key decoder: bytes and times in, BIOS keys and mouse reports out.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using ::Shown;  // bytes; the events have their own below

using pc::BiosKey;
using pc::term::InputEvent;
using pc::term::KeyDecoder;
using pc::term::MouseReport;

std::string Shown(const std::vector<InputEvent>& events) {
  std::string out;
  char buf[64];
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Key) std::snprintf(buf, sizeof buf, "[%d,%d]", e.key.ascii, e.key.scan);
    else std::snprintf(buf, sizeof buf, "[mouse %d b%d %d,%d]", int(e.mouse.kind), e.mouse.button, e.mouse.row, e.mouse.col);
    out += buf;
  }
  return out;
}

// The keys that bytes arriving at once give, after the Esc delay has passed.
std::vector<InputEvent> Decode(std::string_view bytes) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed(bytes, 0, out);
  d.Idle(1000, out);
  return out;
}

std::vector<InputEvent> Keys(std::initializer_list<BiosKey> keys) {
  std::vector<InputEvent> out;
  for (BiosKey k : keys) {
    InputEvent e;
    e.key = k;
    out.push_back(e);
  }
  return out;
}

struct Case {
  const char* bytes;
  std::vector<InputEvent> want;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto got = Decode(c.bytes);
    EXPECT_EQ(Shown(got), Shown(c.want)) << "input: " << Shown(c.bytes);
  }
}

TEST(TerminalKeyDecoder, TypedCharactersAndControlKeys) {
  Check({
      {"a", Keys({{'a', 0x1E}})},
      {"A", Keys({{'A', 0x1E}})},
      {" ", Keys({{' ', 0x39}})},
      {"\r", Keys({{13, 28}})},
      {"\n", Keys({{13, 28}})},
      {"\r\n", Keys({{13, 28}})},          // one Enter, sent as CR LF
      {"\r\r", Keys({{13, 28}, {13, 28}})},
      {"\x7F", Keys({{8, 14}})},
      {"\x08", Keys({{8, 14}})},
      {"\t", Keys({{9, 15}})},
      {"\x01", Keys({{1, 0x1E}})},          // Ctrl+A
      {"\x1A", Keys({{26, 0x2C}})},         // Ctrl+Z as a key (when the terminal sends it)
      {"é", Keys({{0x82, 0}})},
      {"░", Keys({{176, 0}})},
      {"€", {}},                            // no code page 437 character: dropped
      {"\xFF", {}},                         // a byte that is no UTF-8 at all
  });
}

TEST(TerminalKeyDecoder, XtermTmuxScreenAndConsoleForms) {
  Check({
      // Cursor keys, normal and application mode, and the Linux console.
      {"\x1b[A", Keys({{0, 72}})},   {"\x1bOA", Keys({{0, 72}})},   {"\x1b[B", Keys({{0, 80}})},
      {"\x1bOB", Keys({{0, 80}})},   {"\x1b[C", Keys({{0, 77}})},   {"\x1b[D", Keys({{0, 75}})},
      // Home and End in their xterm, screen/tmux and rxvt forms.
      {"\x1b[H", Keys({{0, 71}})},   {"\x1bOH", Keys({{0, 71}})},   {"\x1b[1~", Keys({{0, 71}})},
      {"\x1b[7~", Keys({{0, 71}})},  {"\x1b[F", Keys({{0, 79}})},   {"\x1bOF", Keys({{0, 79}})},
      {"\x1b[4~", Keys({{0, 79}})},  {"\x1b[8~", Keys({{0, 79}})},
      {"\x1b[2~", Keys({{0, 82}})},  {"\x1b[3~", Keys({{0, 83}})},
      {"\x1b[5~", Keys({{0, 73}})},  {"\x1b[6~", Keys({{0, 81}})},
      // F1-F12: xterm's SS3 forms, the tilde forms, the Linux console's own F1-F5.
      {"\x1bOP", Keys({{0, 59}})},   {"\x1bOQ", Keys({{0, 60}})},   {"\x1bOR", Keys({{0, 61}})},
      {"\x1bOS", Keys({{0, 62}})},   {"\x1b[11~", Keys({{0, 59}})}, {"\x1b[15~", Keys({{0, 63}})},
      {"\x1b[17~", Keys({{0, 64}})}, {"\x1b[21~", Keys({{0, 68}})}, {"\x1b[23~", Keys({{0, 133}})},
      {"\x1b[24~", Keys({{0, 134}})},
      {"\x1b[[A", Keys({{0, 59}})},  {"\x1b[[B", Keys({{0, 60}})},  {"\x1b[[E", Keys({{0, 63}})},
      // Modifiers in the "1;m" form: Ctrl+arrows, Ctrl+Home/End/PgUp/PgDn, Alt, Shift.
      {"\x1b[1;5D", Keys({{0, 115}})}, {"\x1b[1;5C", Keys({{0, 116}})}, {"\x1b[1;5H", Keys({{0, 119}})},
      {"\x1b[1;5F", Keys({{0, 117}})}, {"\x1b[5;5~", Keys({{0, 132}})}, {"\x1b[6;5~", Keys({{0, 118}})},
      {"\x1b[1;5A", Keys({{0, 0x8D}})}, {"\x1b[1;3A", Keys({{0, 0x98}})}, {"\x1b[1;2A", Keys({{0, 72}})},
      {"\x1b[5D", Keys({{0, 115}})},  {"\x1bOd", Keys({{0, 115}})},    {"\x1bOc", Keys({{0, 116}})},
      // F keys with Shift, Ctrl and Alt.
      {"\x1b[1;2P", Keys({{0, 84}})}, {"\x1b[1;5P", Keys({{0, 94}})},  {"\x1b[1;3P", Keys({{0, 104}})},
      {"\x1b[15;2~", Keys({{0, 88}})}, {"\x1b[24;5~", Keys({{0, 138}})}, {"\x1b[23;3~", Keys({{0, 139}})},
      {"\x1bO5P", Keys({{0, 94}})},
      // Shift+Tab, the keypad in application mode, modifyOtherKeys.
      {"\x1b[Z", Keys({{0, 15}})},    {"\x1bOM", Keys({{13, 28}})},    {"\x1bOk", Keys({{'+', 0x0D}})},
      {"\x1b[27;5;97~", Keys({{1, 0x1E}})}, {"\x1b[97;3u", Keys({{0, 0x1E}})},
  });
}

TEST(TerminalKeyDecoder, EscAloneAndEscWithAKey) {
  Check({
      {"\x1b", Keys({{27, 1}})},
      {"\x1bx", Keys({{0, 0x2D}})},          // Alt+X
      {"\x1bX", Keys({{0, 0x2D}})},
      {"\x1b" "1", Keys({{0, 0x78}})},       // Alt+1
      {"\x1b\x1b", Keys({{27, 1}, {27, 1}})},
      {"\x1b\x1b[A", Keys({{27, 1}, {0, 72}})},
      {"\x1bO", Keys({{0, 0x18}})},          // Alt+O: nothing followed in time
      {"\x1b\r", Keys({{27, 1}, {13, 28}})},
  });

  // Esc waits for what may follow; after 25 ms with nothing more it is the Esc key.
  KeyDecoder d(25);
  std::vector<InputEvent> out;
  d.Feed("\x1b", 100, out);
  EXPECT_TRUE(out.empty());
  EXPECT_DOUBLE_EQ(d.MsUntilDecided(110), 15);
  d.Idle(124, out);
  EXPECT_TRUE(out.empty());
  d.Idle(125, out);
  EXPECT_EQ(Shown(out), Shown(Keys({{27, 1}})));
  EXPECT_EQ(d.MsUntilDecided(130), -1);

  // A key typed after the delay is a key of its own, not Alt with it.
  out.clear();
  d.Feed("\x1b", 200, out);
  d.Feed("x", 240, out);
  EXPECT_EQ(Shown(out), Shown(Keys({{27, 1}, {'x', 0x2D}})));

  // ESCDELAY shortens the wait.
  KeyDecoder quick(5);
  out.clear();
  quick.Feed("\x1b", 0, out);
  quick.Idle(5, out);
  EXPECT_EQ(Shown(out), Shown(Keys({{27, 1}})));
}

TEST(TerminalKeyDecoder, SequenceSplitOverTwoReads) {
  struct Split { const char* first; const char* second; std::vector<InputEvent> want; } cases[] = {
      {"\x1b", "[A", Keys({{0, 72}})},
      {"\x1b[", "1;5D", Keys({{0, 115}})},
      {"\x1b[1;", "5D", Keys({{0, 115}})},
      {"\x1bO", "P", Keys({{0, 59}})},
      {"\x1b[<0;5", ";3M", {}},
      {"\xC3", "\xA9", Keys({{0x82, 0}})},
      {"\x1b[M ", "!!", {}},
  };
  cases[4].want.push_back({InputEvent::Kind::Mouse, {}, {MouseReport::Kind::Press, 0, 2, 4}});
  cases[6].want.push_back({InputEvent::Kind::Mouse, {}, {MouseReport::Kind::Press, 0, 0, 0}});
  for (const Split& s : cases) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.Feed(s.first, 0, out);
    EXPECT_TRUE(out.empty()) << Shown(s.first);
    d.Feed(s.second, 3, out);  // 3 ms later, within the Esc delay
    EXPECT_EQ(Shown(out), Shown(s.want)) << Shown(s.first) << " + " << Shown(s.second);
  }
}

// Pasted CR LF text, or a terminal in newline mode: one Enter however the reads split it.
TEST(TerminalKeyDecoder, CrAndLfInTwoReadsAreOneEnter) {
  const BiosKey enter{13, 28}, a{'a', 0x1E}, b{'b', 0x30};
  struct Split { const char* first; const char* second; double ms; std::vector<InputEvent> want; } cases[] = {
      {"\r", "\n", 3, Keys({enter})},
      {"a\r", "\nb", 3, Keys({a, enter, b})},
      {"a\r", "\nb\r", 24, Keys({a, enter, b, enter})},
      {"\r\r", "\n", 3, Keys({enter, enter})},
      {"\r", "a\n", 3, Keys({enter, a, enter})},
      {"\r\n", "\n", 3, Keys({enter, enter})},    // a CR LF, then an LF of its own
      {"\r", "\n", 30, Keys({enter, enter})},      // an LF typed later is an Enter too
      {"\x1b\r", "\n", 3, Keys({{27, 1}, enter})},
  };
  for (const Split& s : cases) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.Feed(s.first, 0, out);
    d.Feed(s.second, s.ms, out);
    d.Idle(1000, out);
    EXPECT_EQ(Shown(out), Shown(s.want)) << Shown(s.first) << " + " << Shown(s.second) << " at " << s.ms;
  }
  // Only the first LF after the CR belongs to it.
  KeyDecoder d;
  std::vector<InputEvent> out;
  for (const char* read : {"\r", "\n", "\n", "\n"}) d.Feed(read, 1, out);
  EXPECT_EQ(Shown(out), Shown(Keys({enter, enter, enter})));
}

// A sequence or terminal string too long to be a key is dropped through its end, wherever the
// reads split it, and the key after it comes through.
TEST(TerminalKeyDecoder, OverlongSequencesAreDroppedHoweverTheyAreSplit) {
  struct Long { std::string bytes; std::vector<InputEvent> want; } cases[] = {
      {"\x1b[" + std::string(70, '2') + "Xa", Keys({{'a', 0x1E}})},
      {"\x1b[" + std::string(70, '2') + "  ~a", Keys({{'a', 0x1E}})},
      {"\x1b[" + std::string(70, '7') + "#7a", Keys({{'7', 0x08}, {'a', 0x1E}})},  // broken off after '#'
      {"\x1bO" + std::string(70, '1') + "Pa", Keys({{'a', 0x1E}})},
      {"\x1b]" + std::string(5000, 'x') + "\x1b\\a", Keys({{'a', 0x1E}})},
      {"\x1b]" + std::string(5000, 'x') + "\x07" "a", Keys({{'a', 0x1E}})},
  };
  for (const Long& c : cases) {
    EXPECT_EQ(Shown(Decode(c.bytes)), Shown(c.want)) << Shown(c.bytes.substr(0, 8));
    for (size_t cut : {size_t(1), size_t(40), size_t(66), size_t(70), size_t(73), size_t(4097), c.bytes.size() - 2,
                       c.bytes.size() - 1}) {
      if (cut >= c.bytes.size()) continue;
      KeyDecoder d;
      std::vector<InputEvent> out;
      d.Feed(std::string_view(c.bytes).substr(0, cut), 0, out);
      d.Feed(std::string_view(c.bytes).substr(cut), 3, out);
      d.Idle(1000, out);
      EXPECT_EQ(Shown(out), Shown(c.want)) << Shown(c.bytes.substr(0, 8)) << " cut at " << cut;
    }
  }
}

TEST(TerminalKeyDecoder, UnknownSequencesAndRepliesAreDropped) {
  Check({
      {"\x1b[99~", {}},
      {"\x1b[1;5X", {}},
      {"\x1b[?62;22c", {}},                 // device attributes reply
      {"\x1b[>0;276;0c", {}},
      {"\x1b[12;40R", {}},                  // cursor position reply
      {"\x1b]11;rgb:0000/0000/0000\x07", {}},
      {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\", {}},
      {"\x1b[I", {}},                       // focus in
      {"\x1b[200~a\x1b[201~", Keys({{'a', 0x1E}})},  // bracketed paste: the text only
      {"\x1b[99~a", Keys({{'a', 0x1E}})},
      {"\x1b[1$", {}},
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30x", {}},
  });
}

TEST(TerminalKeyDecoder, MouseReports) {
  using K = MouseReport::Kind;
  auto m = [](K kind, int button, int row, int col) {
    return std::vector<InputEvent>{{InputEvent::Kind::Mouse, {}, {kind, button, row, col}}};
  };
  Check({
      {"\x1b[<0;10;5M", m(K::Press, 0, 4, 9)},
      {"\x1b[<0;10;5m", m(K::Release, 0, 4, 9)},
      {"\x1b[<2;1;1M", m(K::Press, 2, 0, 0)},
      {"\x1b[<32;11;5M", m(K::Motion, 0, 4, 10)},   // drag with the left button
      {"\x1b[<35;80;25M", m(K::Motion, -1, 24, 79)}, // motion with no button (mode 1003)
      {"\x1b[<64;3;3M", m(K::Wheel, 0, 2, 2)},
      {"\x1b[M  !", {}},                           // old form with a column of 0: no cell
      {"\x1b[M!*&", m(K::Press, 1, 5, 9)},          // old form, bytes offset by 32
      {"\x1b[M#*&", m(K::Release, -1, 5, 9)},
      {"\x1b[M@+&", m(K::Motion, 0, 5, 10)},
      {"\x1b[32;10;5M", m(K::Press, 0, 4, 9)},      // the decimal form
  });
}

TEST(TerminalKeyDecoder, TerminfoSequencesComeFirst) {
  KeyDecoder d;
  d.AddSequence("\x1b[Q~", BiosKey{0, 60});
  std::vector<InputEvent> out;
  d.Feed("\x1b[Q~", 0, out);
  EXPECT_EQ(Shown(out), Shown(Keys({{0, 60}})));
}

TEST(TerminalKeyDecoder, AnyBytesAreDecidedOnceTheDelayHasPassed) {
  // Noise in pieces of any size: nothing waits forever and nothing grows without end.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const std::string alphabet = "\x1b[O;<M~01259AaHPRZ\x07\\]m\r\n\x7F\xC3\xA9 ";
  for (int round = 0; round < 500; ++round) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    double t = 0;
    for (int piece = 0; piece < 8; ++piece) {
      std::string bytes;
      for (uint32_t n = next() % 12; n > 0; --n) bytes += alphabet[next() % alphabet.size()];
      t += double(next() % 40);
      d.Feed(bytes, t, out);
    }
    d.Idle(t + 25, out);
    EXPECT_EQ(d.MsUntilDecided(t + 25), -1) << "round " << round;
  }
}

TEST(TerminalKeyDecoder, NotUtf8TakesLatin1) {
  KeyDecoder d(25, false);
  std::vector<InputEvent> out;
  d.Feed("\xE9", 0, out);
  EXPECT_EQ(Shown(out), Shown(Keys({{0x82, 0}})));
}

}  // namespace
