// FilePicker on trees built by the test: the window's size and " more ", walking down and up,
// Esc, hidden directories, the padded path that opens the file, and an empty list.
#include "toolkit/filepicker.h"

#include <gtest/gtest.h>

#include "console/files.h"
#include "support/dos_tree.h"
#include "platform/presenter.h"
#include "support/test_support.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

constexpr int kTop = 5, kLeft = 10;

struct Picked {
  std::string result;
  bool ran_out = false;  // the keys ran out while the picker waited: its window is still shown
  int height = 0;        // the caller's height variable afterwards
};

Picked Pick(Rig& rig, const std::string& mask = "*.*", int height = 17) {
  InitWindows(rig.c());
  Picked p;
  p.height = height;
  try {
    p.result = FilePicker(rig.c(), mask, kTop, kLeft, p.height, 0x17, 0x17, 2, 0x08, 1, 0, 0x71);
  } catch (const pc::InputExhausted&) {
    p.ran_out = true;
  }
  return p;
}

// The interior text of picker row i (1-based), trimmed.
std::string Entry(Rig& rig, int i) {
  std::string s;
  for (int col = kLeft + 1; col <= kLeft + 14; ++col) s += char(rig.Char(kTop + i, col));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.empty() ? s : s.substr(1);
}

std::string BottomFrame(Rig& rig, int rows) {
  std::string s;
  for (int col = kLeft; col < kLeft + 16; ++col) s += char(rig.Char(kTop + rows - 1, col));
  return s;
}

TEST(FilePicker, TheWindowShrinksToFitOrSaysMore) {
  struct Case {
    int files;
    int rows;
    bool more;
  } cases[] = {{15, 17, false}, {16, 17, true}, {3, 5, false}, {40, 17, true}};
  for (const Case& k : cases) {
    DosTree tree;
    for (int i = 0; i < k.files; ++i) tree.File("F" + std::to_string(100 + i) + ".TXT");
    Rig rig("", {{"PC_DRIVE_C", tree.root()}});
    Picked p = Pick(rig);
    ASSERT_TRUE(p.ran_out) << k.files;
    EXPECT_EQ(p.height, k.rows) << k.files;  // while the window is open
    EXPECT_EQ(rig.Char(kTop, kLeft), 0xC9) << k.files;
    EXPECT_EQ(rig.Char(kTop + k.rows - 1, kLeft), 0xC8) << k.files;
    EXPECT_NE(rig.Char(kTop + k.rows, kLeft), 0xBA) << k.files;
    const std::string frame = "\xC8" + std::string(4, '\xCD') + " more " + std::string(4, '\xCD') + "\xBC";
    if (k.more) {
      EXPECT_EQ(BottomFrame(rig, k.rows), frame) << k.files;
    } else {
      EXPECT_EQ(BottomFrame(rig, k.rows), "\xC8" + std::string(14, '\xCD') + "\xBC") << k.files;
    }
    EXPECT_EQ(Entry(rig, 1), "F100    .TXT") << k.files;
    EXPECT_EQ(rig.Attr(kTop + 1, kLeft + 1), 0x71) << k.files;  // the bar on the first entry
  }
}

TEST(FilePicker, FilesFirstThenDirectoriesAndNoHiddenOnes) {
  DosTree tree;
  tree.Dir("DOS");
  tree.Dir(".config");  // hidden
  tree.Dir("LOCKED");
  chmod(tree.Path("LOCKED").c_str(), 0555);  // attribute 11h: not a plain directory
  tree.File("ZED.TXT");
  tree.File("README");
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Picked p = Pick(rig);
  chmod(tree.Path("LOCKED").c_str(), 0755);
  ASSERT_TRUE(p.ran_out);
  EXPECT_EQ(p.height, 5);
  EXPECT_EQ(Entry(rig, 1), "README  .");
  EXPECT_EQ(Entry(rig, 2), "ZED     .TXT");
  EXPECT_EQ(Entry(rig, 3), "DOS\\");
}

TEST(FilePicker, WalksDownAndUpAndEscReturnsTheDirectoryShown) {
  DosTree tree;
  tree.Dir("DOS/UTIL");
  tree.File("DOS/README.TXT", "in dos");
  tree.File("DOS/UTIL/SORT.EXE");
  tree.File("TOP.TXT");
  struct Case {
    std::string keys;
    std::string result;
    std::string listed;  // the first entry of the list shown last, when the keys ran out
  } cases[] = {
      {"{Esc}", "C:\\DOS\\", ""},
      {"{Down}{Enter}", "", "TOP     .TXT"},  // "..\" lists C:\ next
      {"{Down}{Enter}{Esc}", "C:\\", ""},
      {"{End}{Enter}", "", "SORT    .EXE"},
      {"{End}{Enter}{Enter}", "C:\\DOS\\UTIL\\SORT    .EXE", ""},
      {"{End}{Enter}{Down}{Enter}{Down}{Enter}{Esc}", "C:\\", ""},
      {"{Enter}", "C:\\DOS\\README  .TXT", ""},
  };
  for (const Case& k : cases) {
    Rig rig(k.keys, {{"PC_DRIVE_C", tree.root()}});
    ConChDir(rig.c(), "\\DOS");
    Picked p = Pick(rig);
    if (k.result.empty()) {
      ASSERT_TRUE(p.ran_out) << k.keys;
      EXPECT_EQ(Entry(rig, 1), k.listed) << k.keys;
      continue;
    }
    ASSERT_FALSE(p.ran_out) << k.keys;
    EXPECT_EQ(p.result, k.result) << k.keys;
    EXPECT_EQ(ConCurDir(rig.c()), "C:\\DOS") << k.keys;  // current again after the call
    EXPECT_EQ(p.height, 17) << k.keys;
    EXPECT_EQ(Toolkit(rig.c()).CurrentWindow, 0) << k.keys;
    EXPECT_EQ(rig.Row(kTop), "") << k.keys;  // the window is gone
  }
}

TEST(FilePicker, TheRootIsCurrentAgainAsCBackslash) {
  DosTree tree;
  tree.Dir("SUB");
  tree.File("SUB/A.TXT");
  Rig rig("{Enter}{Esc}", {{"PC_DRIVE_C", tree.root()}});
  Picked p = Pick(rig);
  EXPECT_EQ(p.result, "C:\\SUB\\");
  EXPECT_EQ(ConCurDir(rig.c()), "C:\\");
}

TEST(FilePicker, TheChosenPaddedPathOpensTheFile) {
  DosTree tree;
  tree.File("README.TXT", "readme text");
  tree.File("NOEXT", "no extension");
  tree.File("LongFileName.text", "long name");
  struct Case {
    std::string keys, result, line;
  } cases[] = {
      {"{Enter}", "C:\\LONGFI~1.TEX", "long name"},
      {"{Down}{Enter}", "C:\\NOEXT   .   ", "no extension"},
      {"{End}{Enter}", "C:\\README  .TXT", "readme text"},
  };
  for (const Case& k : cases) {
    Rig rig(k.keys, {{"PC_DRIVE_C", tree.root()}});
    Picked p = Pick(rig);
    ASSERT_EQ(p.result, k.result) << k.keys;
    ConOpen(rig.c(), p.result, "I", 1);
    EXPECT_EQ(ConLineInputFile(rig.c(), 1), k.line) << k.keys;
    ConClose(rig.c(), 1);
  }
}

// A mask that matches no file where there is no plain subdirectory either gives an empty list:
// the current path comes back at once, without a window or a key.
TEST(FilePicker, NothingToShowReturnsTheCurrentPathAtOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> files, dirs;
    const char* mask;
  } cases[] = {
      {"the search finds A.TXT, but no entry is kept", {"A.TXT"}, {".hidden"}, "*.XYZ"},
      {"a hidden directory alone", {}, {".hidden"}, "*.*"},
      {"an empty root", {}, {}, "*.*"},
  };
  for (const Case& k : cases) {
    DosTree tree;
    for (const std::string& f : k.files) tree.File(f);
    for (const std::string& d : k.dirs) tree.Dir(d);
    Rig rig("", {{"PC_DRIVE_C", tree.root()}});
    Picked p = Pick(rig, k.mask);
    EXPECT_FALSE(p.ran_out) << k.what;
    EXPECT_EQ(p.result, "C:\\") << k.what;
    EXPECT_EQ(p.height, 17) << k.what;
    EXPECT_EQ(rig.Row(kTop), "") << k.what;
  }
  // An empty directory below the root still offers "..\".
  DosTree tree;
  tree.Dir("EMPTY");
  Rig rig("{Esc}", {{"PC_DRIVE_C", tree.root()}});
  ConChDir(rig.c(), "EMPTY");
  Picked p = Pick(rig);
  EXPECT_EQ(p.result, "C:\\EMPTY\\");
}

TEST(FilePicker, ListsAsManyEntriesAsTheDirectoryHolds) {
  DosTree tree;
  for (int i = 0; i < 250; ++i) tree.File("F" + std::to_string(1000 + i) + ".TXT");
  for (int i = 0; i < 120; ++i) tree.Dir("D" + std::to_string(1000 + i));
  tree.File("D1119/IN.TXT");
  struct Case {
    std::string keys, result;
  } cases[] = {
      {"{PgDn}{PgDn}{Enter}", "C:\\F1029   .TXT"},
      {"{End}{Enter}{Enter}", "C:\\D1119\\IN      .TXT"},
  };
  for (const Case& k : cases) {
    Rig rig(k.keys, {{"PC_DRIVE_C", tree.root()}});
    EXPECT_EQ(Pick(rig).result, k.result) << k.keys;
  }
}

}  // namespace
