// The path helpers: display names, path splitting, the current path, the DOS version, the file
// test and the file and subdirectory lists.
#include "toolkit/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/files.h"
#include "support/dos_tree.h"
#include "platform/machine.h"
#include "support/test_support.h"

namespace {

// Checks the path helpers in two groups. DisplayName and SplitPath work on strings alone, while
// the others ask a Console whose drive C: is a temporary DosTree on the host, handed over through
// PC_DRIVE_C. The tree is filled before the Rig is built, and ConChDir then moves the current
// directory that relative names and list searches start from. The lists come back in display form
// with their first entry at index 1.
TEST(DisplayName, PaddedNameAndExtension) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"A.B", "A       .B  "},
      {"README", "README  .   "},
      {"COMMAND.COM", "COMMAND .COM"},
      {"README  .TXT", "README  .TXT"},  // a display name stays as it is
      {"LONGFILENAME.TEXT", "LONGFILENAME.TEX"},  // a long name part is kept whole
      {"", "        .   "},
      // Only the part after the last "\" is formatted; the directory stays in front.
      {"C:\\V1.2\\README.TXT", "C:\\V1.2\\README  .TXT"},
      {"C:\\DOS\\README  .   ", "C:\\DOS\\README  .   "},
      {"SUB/A.B", "SUB/A       .B  "},
  };
  // A forward slash sets off the directory as well: in SUB/A.B only the A is padded to eight
  // characters, and SUB/ stands in front unpadded.
  for (const Case& k : cases) EXPECT_EQ(DisplayName(k.name), k.shown) << k.name;
}

TEST(SplitPath, DirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\DOS\\UTIL\\SORT.EXE", "C:\\DOS\\UTIL\\", "SORT", ".EXE"},
      {"README", "", "README", ""},
      {"\\A.B\\C", "\\A.B\\", "C", ""},
      {"C:SORT.EXE", "", "C:SORT", ".EXE"},
      {"C:\\", "C:\\", "", ""},
      {"A.B.C", "", "A", ".B.C"},
  };
  for (const Case& k : cases) {
    // The results start as "x" so that a part missing from the path has to be cleared, not just
    // left alone.
    std::string dir = "x", name = "x", ext = "x";
    SplitPath(k.path, dir, name, ext);
    // The directory runs through the last backslash and the extension starts at the first dot
    // after it, so A.B.C gives A and .B.C. A drive without a backslash stays in the name.
    EXPECT_EQ(dir, k.dir) << k.path;
    EXPECT_EQ(name, k.name) << k.path;
    EXPECT_EQ(ext, k.ext) << k.path;
  }
}

TEST(CurrentPath, AtTheRootAndBelowIt) {
  DosTree tree;
  tree.Dir("DOS/UTIL");
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  EXPECT_EQ(CurrentDrive(c), "C:");
  EXPECT_EQ(CurrentPath(c), "C:\\");
  EXPECT_EQ(FullPath(c, "A.TXT"), "C:\\A.TXT");
  ConChDir(c, "\\DOS");
  EXPECT_EQ(CurrentPath(c), "C:\\DOS\\");
  ConChDir(c, "UTIL");
  EXPECT_EQ(CurrentPath(c), "C:\\DOS\\UTIL\\");
  // The name is appended as given, padding included.
  EXPECT_EQ(FullPath(c, "README  .TXT"), "C:\\DOS\\UTIL\\README  .TXT");
}

TEST(DosVersion, AsTheInterruptAnswers) {
  struct Case {
    int major, minor;
    const char* shown;
  } cases[] = {{3, 30, "3.30"}, {5, 0, "5.0"}, {6, 22, "6.22"}};
  for (const Case& k : cases) {
    Rig rig;
    rig.m().SetDosVersion(k.major, k.minor);
    // The minor number is written without padding, so 5 and 0 give 5.0 and not 5.00.
    EXPECT_EQ(DosVersion(rig.c()), k.shown);
  }
  Rig plain;
  EXPECT_EQ(DosVersion(plain.c()), "5.0");  // the machine's own answer
}

TEST(FileExists, NormalFilesOnly) {
  DosTree tree;
  tree.File("A.TXT", "a");
  tree.Dir("SUB");
  tree.File(".hidden", "h");
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  EXPECT_EQ(FileExists(c, "A.TXT"), -1);
  EXPECT_EQ(FileExists(c, "a.txt"), -1);
  EXPECT_EQ(FileExists(c, "*.TXT"), -1);
  // Blanks inside the name do not count, so a padded display name still finds its file.
  EXPECT_EQ(FileExists(c, "\\A  .TXT"), -1);
  EXPECT_EQ(FileExists(c, "B.TXT"), 0);
  EXPECT_EQ(FileExists(c, "SUB"), 0);
  EXPECT_EQ(FileExists(c, "NOPE\\A.TXT"), 0);
}

TEST(ListFilesAndSubdirs, WhatEachListHolds) {
  DosTree tree;
  tree.File("README", "r");
  tree.File("COMMAND.COM", "c");
  tree.File("LongFileName.text", "l");
  tree.File(".profile", "hidden");
  tree.Dir("SUB/DEEP");
  tree.Dir(".git");                 // hidden: attribute 12h
  tree.Dir("LOCKED");
  chmod(tree.Path("LOCKED").c_str(), 0555);  // read-only: attribute 11h
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  std::vector<std::string> entries;
  int count = -1;
  EXPECT_EQ(ListFiles(c, "*.*", count, entries), 1);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(entries[1], "COMMAND .COM");
  // The host name does not fit eight plus three characters, so it is listed under a short alias.
  EXPECT_EQ(entries[2], "LONGFI~1.TEX");
  EXPECT_EQ(entries[3], "README  .   ");
  EXPECT_EQ(ListFiles(c, "*.COM", count, entries), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ListFiles(c, "*.XYZ", count, entries), 0);
  EXPECT_EQ(count, 0);

  // Only plain directories, and no "." or ".." at the root.
  EXPECT_EQ(ListSubdirs(c, count, entries), 1);
  // SUB alone is left: 12h and 11h are the directory bit 10h with the hidden or the read-only bit
  // added, and such directories are dropped.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(entries[1], "SUB\\");
  ConChDir(c, "SUB");
  EXPECT_EQ(ListSubdirs(c, count, entries), 1);
  // Below the root the parent entry is listed, but "." is not.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(entries[1], "..\\");
  EXPECT_EQ(entries[2], "DEEP\\");
  // SUB holds nothing but a directory, and for the file search that counts as finding nothing.
  EXPECT_EQ(ListFiles(c, "*.*", count, entries), 0);
  chmod(tree.Path("LOCKED").c_str(), 0755);
}

TEST(ListFilesAndSubdirs, ResultsSayWhetherTheSearchFoundAnything) {
  DosTree tree;
  tree.File("ONLY.TXT", "o");
  tree.Dir("EMPTY");
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  std::vector<std::string> entries;
  int count = -1;
  // A file is found by the subdirectory search too: the result is 1 with no directory kept.
  EXPECT_EQ(ListSubdirs(c, count, entries), 1);
  // The count is for EMPTY alone; ONLY.TXT adds nothing to it.
  EXPECT_EQ(count, 1);
  ConChDir(c, "EMPTY");
  EXPECT_EQ(ListSubdirs(c, count, entries), 1);  // "." and ".."
  EXPECT_EQ(count, 1);
  // An empty root: nothing at all.
  ConChDir(c, "\\");
  std::filesystem::remove(tree.Path("ONLY.TXT"));
  std::filesystem::remove(tree.Path("EMPTY"));
  EXPECT_EQ(ListSubdirs(c, count, entries), 0);
  EXPECT_EQ(count, 0);
}

TEST(ListFiles, GrowsWithTheDirectory) {
  DosTree tree;
  // Starting at 10000 gives all numbers five digits, so order by name is also order by number.
  for (int i = 0; i < 2000; ++i) tree.File("F" + std::to_string(10000 + i) + ".DAT");
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  std::vector<std::string> entries(201);
  int count = 0;
  EXPECT_EQ(ListFiles(rig.c(), "*.DAT", count, entries), 1);
  ASSERT_EQ(count, 2000);
  // Index 0 is not used for a file, so 2000 files need 2001 elements; the vector came in with 201
  // and had to grow.
  ASSERT_GE(entries.size(), 2001u);
  EXPECT_EQ(entries[1], "F10000  .DAT");
  EXPECT_EQ(entries[2000], "F11999  .DAT");
}

}  // namespace
