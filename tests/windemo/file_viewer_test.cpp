// The file viewer end to end, headless: the name field, the picker, the list of a file's lines,
// and every way a viewing ends early.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/tmux_session.h"
#include "support/test_support.h"
#include "windemo/windemo.h"

namespace {

using tmuxtest::Screen;

// The title key, a pause so that the next key reaches the bar, "Demos", "File / List Window".
const std::string kToViewer = "x{Wait:100}d{Down}{Down}{Enter}";

// n cells of row r from column col (1-based); a cell outside ASCII shows as '#'.
std::string Ascii(const Screen& s, int r, int col, int n) {
  std::string t;
  for (int k = 0; k < n; ++k) {
    const char32_t ch = s.at(size_t(r - 1)).at(size_t(col - 1 + k)).ch;
    t += ch < 0x80 ? char(ch) : '#';
  }
  return t;
}
int AttrAt(const Screen& s, int r, int col) { return s.at(size_t(r - 1)).at(size_t(col - 1)).attr; }

struct Viewed {
  int status = 0;
  Screen screen;  // the last screen: the keys ran out while it was shown
};

Viewed View(const DosTree& tree, const std::string& keys) {
  RunResult r = RunInProcess(WindemoProgram(), kToViewer + keys, {.env = {{"PC_DRIVE_C", tree.root()}}, .args = {}});
  return {r.status, tmuxtest::ParseDump(r.dump)};
}

// List line i of the full-screen list (window row i, from column 3), trimmed.
std::string ListLine(const Screen& s, int i) {
  std::string t = Ascii(s, 1 + i, 3, 76);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string Title(const Screen& s) {
  std::string t = Ascii(s, 1, 1, 80);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The list window's top row, trimmed: "LIST DEMO" at the top left, the file's display name
// ending in column 78.
std::string ListTitle(const std::string& name) {
  std::string t = "  LIST DEMO" + std::string(size_t(79 - int(name.size()) - 12), ' ') + name;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

bool Shows(const Screen& s, int row, const std::string& text) {
  return Ascii(s, row, 1, 80).find(text) != std::string::npos;
}

TEST(FileViewer, TheNameWindowAndATypedNameInCapitals) {
  DosTree tree;
  tree.File("README.TXT", "hello world\r\nsecond line\r\n");
  Viewed typing = View(tree, "readme.txt");
  EXPECT_EQ(typing.status, kStatusScriptEnded);
  EXPECT_EQ(Ascii(typing.screen, 12, 24, 33), "Enter a Text File Name to Display");
  EXPECT_EQ(Ascii(typing.screen, 16, 26, 29), "[ Press Enter for Directory ]");
  EXPECT_EQ(Ascii(typing.screen, 14, 30, 10), "README.TXT");
  EXPECT_EQ(AttrAt(typing.screen, 14, 30), 0x1F);

  Viewed shown = View(tree, "readme.txt{Enter}");
  EXPECT_EQ(Title(shown.screen), ListTitle("README  .TXT"));
  EXPECT_EQ(ListLine(shown.screen, 1), "hello world");
  EXPECT_EQ(ListLine(shown.screen, 2), "second line");
  EXPECT_EQ(ListLine(shown.screen, 3), "");
  EXPECT_EQ(AttrAt(shown.screen, 2, 2), 0x70);  // the bar on the first line
  EXPECT_EQ(AttrAt(shown.screen, 3, 2), 0x07);
  EXPECT_EQ(AttrAt(shown.screen, 1, 3), 0x1F);

  // Enter or Esc leave the list: the pull-down is back, the viewer's windows all gone.
  for (const char* key : {"{Enter}", "{Esc}"}) {
    Viewed back = View(tree, std::string("readme.txt{Enter}") + key);
    EXPECT_EQ(Ascii(back.screen, 3, 48, 11), "Pop Windows") << key;
    EXPECT_FALSE(Shows(back.screen, 12, "Enter a Text")) << key;
  }
}

// Every line is cut into pieces of 76 characters.
TEST(FileViewer, LongLinesGoOnInTheNextListLines) {
  struct Case {
    std::string line;
    std::vector<size_t> pieces;
  } cases[] = {
      {std::string(100, 'a'), {76, 24}},
      {std::string(400, 'b'), {76, 76, 76, 76, 76, 20}},
      {std::string(76, 'c'), {76}},
      {std::string(152, 'd'), {76, 76}},
  };
  for (const Case& k : cases) {
    DosTree tree;
    tree.File("LONG.TXT", k.line + "\r\nnext\r\n");
    Viewed v = View(tree, "long.txt{Enter}");
    size_t i = 0;
    for (; i < k.pieces.size(); ++i)
      EXPECT_EQ(ListLine(v.screen, int(i + 1)), std::string(k.pieces[i], k.line[0])) << k.line.size() << " piece " << i;
    EXPECT_EQ(ListLine(v.screen, int(i + 1)), "next") << k.line.size();
    EXPECT_EQ(Ascii(v.screen, 2, 79, 2), "  ") << k.line.size();  // nothing runs past the window
  }
}

// Names that cannot be viewed: the red box, a key, and back to the pull-down.
TEST(FileViewer, NamesThatFindNoFile) {
  DosTree tree;
  tree.File("A.TXT", "a");
  tree.Dir("SUB");
  tree.Dir("DIR.TXT");
  for (const char* name : {"nope.txt", "sub", "dir.txt", "nodir\\a.txt", "*.xyz", "a.txt\\"}) {
    Viewed v = View(tree, std::string(name) + "{Enter}");
    if (std::string(name).back() == '\\') {  // a directory's path ends the viewer at once
      EXPECT_EQ(Ascii(v.screen, 3, 48, 11), "Pop Windows") << name;
      continue;
    }
    EXPECT_EQ(Ascii(v.screen, 12, 23, 35), "FILE NOT FOUND - PROCEDURE ABORTED!") << name;
    EXPECT_EQ(AttrAt(v.screen, 12, 23), 0x4F) << name;
    EXPECT_TRUE(Shows(v.screen, 25, "Press any key to continue...")) << name;
    Viewed back = View(tree, std::string(name) + "{Enter} ");
    EXPECT_EQ(Ascii(back.screen, 3, 48, 11), "Pop Windows") << name;
    EXPECT_FALSE(Shows(back.screen, 12, "FILE NOT FOUND")) << name;
  }
}

TEST(FileViewer, AFileThatCannotBeRead) {
  if (geteuid() == 0) GTEST_SKIP() << "run as root: root reads a file of mode 000";
  DosTree tree;
  tree.File("SECRET.TXT", "x");
  chmod(tree.Path("SECRET.TXT").c_str(), 0);
  Viewed v = View(tree, "secret.txt{Enter}");
  EXPECT_EQ(Ascii(v.screen, 12, 20, 40), "FILE CANNOT BE READ - PROCEDURE ABORTED!");
  EXPECT_EQ(AttrAt(v.screen, 12, 20), 0x4F);
  EXPECT_EQ(Ascii(v.screen, 10, 18, 1), "#");  // the frame's corner, outside the text
  Viewed back = View(tree, "secret.txt{Enter} ");
  EXPECT_EQ(Ascii(back.screen, 3, 48, 11), "Pop Windows");
}

TEST(FileViewer, EmptyWildCardedAndBinaryFiles) {
  struct Case {
    const char* what;
    std::function<void(DosTree&)> make;
    std::string keys, title;
    std::vector<std::string> lines;
  } cases[] = {
      {"an empty file shows one empty line", [](DosTree& t) { t.File("EMPTY.TXT"); }, "empty.txt{Enter}",
       "EMPTY   .TXT", {"", ""}},
      {"a file that ends at once with 1Ah", [](DosTree& t) { t.File("EOF.TXT", "\x1A" "after"); }, "eof.txt{Enter}",
       "EOF     .TXT", {""}},
      {"the first file a wild card matches, not a directory",
       [](DosTree& t) {
         t.Dir("A.TXT");
         t.File("B.TXT", "bee");
         t.File("C.TXT", "sea");
       },
       "*.txt{Enter}", "B       .TXT", {"bee", ""}},
      {"a name in a subdirectory", [](DosTree& t) {
         t.Dir("SUB");
         t.File("SUB/S.TXT", "sub");
       }, "sub\\s.txt{Enter}",
       "SUB\\S       .TXT", {"sub"}},
      {"a file without an extension", [](DosTree& t) { t.File("NOTES", "n"); }, "notes{Enter}", "NOTES   .   ", {"n"}},
  };
  for (const Case& k : cases) {
    DosTree tree;
    k.make(tree);
    Viewed v = View(tree, k.keys);
    EXPECT_EQ(v.status, kStatusScriptEnded) << k.what;
    EXPECT_EQ(Title(v.screen), ListTitle(k.title)) << k.what;
    for (size_t i = 0; i < k.lines.size(); ++i) EXPECT_EQ(ListLine(v.screen, int(i + 1)), k.lines[i]) << k.what;
    EXPECT_EQ(AttrAt(v.screen, 2, 2), 0x70) << k.what;
  }

  // Every byte but the line ends shows as its glyph; nothing breaks.
  DosTree tree;
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n' && b != 0x1A) bytes += char(b);
  tree.File("BIN.DAT", bytes);
  Viewed v = View(tree, "bin.dat{Enter}{Down}{End}");
  EXPECT_EQ(v.status, kStatusScriptEnded);
  EXPECT_EQ(v.screen.at(1).at(3).ch, U'☺');  // byte 01h, the second of the first list line
  EXPECT_EQ(ListLine(v.screen, 1).size(), 76u);
  EXPECT_EQ(ListLine(v.screen, 4).size(), 253u - 3 * 76);
}

TEST(FileViewer, TheFirst5000ListLines) {
  struct Case {
    const char* what;
    std::string bytes;
    bool more;
    std::string last;
  } cases[] = {
      {"5000 lines", [] { std::string s; for (int i = 1; i <= 5000; ++i) s += std::to_string(i) + "\n"; return s; }(),
       false, "5000"},
      {"5001 lines", [] { std::string s; for (int i = 1; i <= 5001; ++i) s += std::to_string(i) + "\n"; return s; }(),
       true, "5000"},
      {"one line of 400,000 characters", std::string(400000, 'z'), true, std::string(76, 'z')},
      {"one line of 380,000 characters", std::string(380000, 'z') + "\r\n", false, std::string(76, 'z')},
  };
  for (const Case& k : cases) {
    DosTree tree;
    tree.File("BIG.TXT", k.bytes);
    Viewed v = View(tree, "big.txt{Enter}{End}");
    EXPECT_EQ(ListLine(v.screen, 23), k.last) << k.what;
    EXPECT_EQ(AttrAt(v.screen, 24, 2), 0x70) << k.what;  // the bar on the last line
    EXPECT_EQ(Ascii(v.screen, 25, 32, 18) == " first 5000 lines ", k.more) << k.what;
  }
}

// Through the picker: Enter on the empty name opens it in the current directory.
TEST(FileViewer, ChosenInThePicker) {
  struct Case {
    const char* what;
    std::function<void(DosTree&)> make;
    std::string keys, title, line;
  } cases[] = {
      {"a file without an extension", [](DosTree& t) { t.File("NOEXT", "plain"); }, "{Enter}{Enter}",
       "C:\\NOEXT   .   ", "plain"},
      {"a long host name through its short name", [](DosTree& t) { t.File("LongFileName.text", "long"); },
       "{Enter}{Enter}", "C:\\LONGFI~1.TEX", "long"},
      {"a file in a subdirectory",
       [](DosTree& t) {
         t.File("TOP.TXT", "top");
         t.Dir("SUB");
         t.File("SUB/IN.TXT", "inside");
       },
       "{Enter}{Down}{Enter}{Enter}", "C:\\SUB\\IN      .TXT", "inside"},
      {"up again through ..\\",
       [](DosTree& t) {
         t.File("TOP.TXT", "top");
         t.Dir("SUB");
         t.File("SUB/IN.TXT", "inside");
       },
       "{Enter}{Down}{Enter}{Down}{Enter}{Enter}", "C:\\TOP     .TXT", "top"},
  };
  for (const Case& k : cases) {
    DosTree tree;
    k.make(tree);
    Viewed v = View(tree, k.keys);
    EXPECT_EQ(Title(v.screen), ListTitle(k.title)) << k.what;
    EXPECT_EQ(ListLine(v.screen, 1), k.line) << k.what;
  }
}

TEST(FileViewer, LeavingThePickerOrAnEmptyList) {
  struct Case {
    const char* what;
    std::function<void(DosTree&)> make;
    std::string keys;
  } cases[] = {
      {"Esc in the picker", [](DosTree& t) { t.File("A.TXT"); }, "{Enter}{Esc}"},
      // The search finds the read-only directory, but it is no plain directory: nothing to show.
      {"nothing listed at the root",
       [](DosTree& t) {
         t.Dir("LOCKED");
         chmod(t.Path("LOCKED").c_str(), 0555);
       },
       "{Enter}"},
      {"an empty root", [](DosTree&) {}, "{Enter}"},
  };
  for (const Case& k : cases) {
    DosTree tree;
    k.make(tree);
    Viewed v = View(tree, k.keys);
    chmod(tree.Path("LOCKED").c_str(), 0755);
    EXPECT_EQ(v.status, kStatusScriptEnded) << k.what;
    EXPECT_EQ(Ascii(v.screen, 3, 48, 11), "Pop Windows") << k.what;
    EXPECT_EQ(AttrAt(v.screen, 5, 47), 0x07) << k.what;  // the bar on "File / List Window"
    EXPECT_FALSE(Shows(v.screen, 5, "##############")) << k.what;  // no picker frame
  }
}

// A name longer than the frame has room for shows its last 61 characters after "...".
TEST(FileViewer, ALongPathFitsTheFrame) {
  DosTree tree;
  std::string rel, keys = "{Enter}";
  for (int i = 0; i < 7; ++i) {
    rel += "DIRLEVEL/";
    keys += i == 0 ? "{Enter}" : "{Down}{Enter}";
  }
  tree.Dir(rel);
  tree.File(rel + "FILE.TXT", "deep");
  Viewed v = View(tree, keys + "{Enter}");
  std::string full = "C:\\";
  for (int i = 0; i < 7; ++i) full += "DIRLEVEL\\";
  full += "FILE    .TXT";
  ASSERT_GT(full.size(), 64u);
  EXPECT_EQ(Title(v.screen), ListTitle("..." + full.substr(full.size() - 61)));
  EXPECT_EQ(ListLine(v.screen, 1), "deep");
}

}  // namespace
