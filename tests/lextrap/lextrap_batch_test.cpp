// The batch checker run as a process: lextrap -d T|P|Q|I FILE... writes each file's report to
// stdout as RESERVED.FND would hold it, with LF line ends; its exit status tells what it found.
#include <gtest/gtest.h>

#include <string>

#include "lextrap/lextrap.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// Finds of the Interpreted list on lines 2 (two words) and 5; a comment, a string, DATA text and
// a word in small letters that are not finds; CR LF, LF and CR line ends mixed.
const std::string kSource =
    "10 ' LOCAL in a comment\r\n"
    "20 LOCAL = 5: OUTPUT$ = \"x\"\n"
    "30 print local\r"
    "40 DATA LOCAL\r\n"
    "50 X = ENVIRON$(\"LOCAL\") + LOCAL\r\n";
const std::string kClean = "10 X = 1\r\n20 PRINT \"LOCAL\"\r\n";

// Every CR LF as LF.
std::string WithLf(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

class LextrapBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("TEST.BAS", kSource);
    tree.File("CLEAN.BAS", kClean);
  }
  // lextrap with these arguments, in C:'s root.
  CommandResult Lextrap(const std::string& args, const std::string& before = "") {
    return RunCommandApart("cd '" + tree.root() + "' && " + before + "PC_DRIVE_C='" + tree.root() + "' " +
                           SUITE_BINARY_DIR + "/lextrap/lextrap " + args);
  }
  // What the dialogue's file destination writes for NAME with the dialect's letter.
  std::string ReportFile(const std::string& name, const std::string& dialect) {
    RunOptions o;
    o.env["PC_DRIVE_C"] = tree.root();
    RunInProcess(LextrapProgram(), name + "\n" + dialect + "\nF\n x", o);
    std::string report = tree.Read("RESERVED.FND");
    std::remove(tree.Path("RESERVED.FND").c_str());
    return report;
  }
  DosTree tree;
};

TEST_F(LextrapBatch, StdoutHoldsWhatTheReportFileWouldWithLfLineEnds) {
  for (const char* dialect : {"T", "P", "Q", "I"}) {
    const std::string expected = WithLf(ReportFile("TEST.BAS", dialect));
    ASSERT_EQ(expected.rfind("TEST.BAS\n\n", 0), 0u) << dialect;
    CommandResult r = Lextrap(std::string("-d ") + dialect + " TEST.BAS");
    EXPECT_EQ(r.out, expected) << dialect;
    EXPECT_EQ(r.err, "") << dialect;
    EXPECT_EQ(r.status, expected.size() > 10 ? 1 : 0) << dialect;
  }
  // The Interpreted list's finds, in full.
  EXPECT_EQ(Lextrap("-dI TEST.BAS").out,
            "TEST.BAS\n\n"
            "FOUND \"LOCAL\" AT LINE 2 \n20 LOCAL = 5: OUTPUT$ = \"x\"\n\n"
            "FOUND \"OUTPUT\" AT LINE 2 \n20 LOCAL = 5: OUTPUT$ = \"x\"\n\n"
            "FOUND \"LOCAL\" AT LINE 5 \n50 X = ENVIRON$(\"LOCAL\") + LOCAL\n\n");
  EXPECT_FALSE(std::filesystem::exists(tree.Path("RESERVED.FND")));
}

TEST_F(LextrapBatch, FilesInTheOrderGivenAndTheExitStatus) {
  tree.File("-DASH.BAS", "LOCAL = 1\n");
  tree.Dir("SUB");
  tree.File("SUB/b.bas", "LOCAL = 2\n");
  tree.File("a source with a long name.bas", "10 LOCAL = 3\n");
  // The manual page's examples of sources that are clean by the rules: small letters, and a line
  // cut at the REM inside a word.
  tree.File("small.bas", "20 local = 5: output$ = \"x\"\r\n");
  tree.File("PREMIUM.BAS", "30 PREMIUM = 1: LOCAL = 2\r\n");
  const std::string dash = "-DASH.BAS\n\nFOUND \"LOCAL\" AT LINE 1 \nLOCAL = 1\n\n";
  const std::string test = WithLf(ReportFile("TEST.BAS", "I"));
  struct Case {
    std::string args;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"-d i CLEAN.BAS", "CLEAN.BAS\n\n", "", 0},
      {"-d I CLEAN.BAS TEST.BAS clean.bas", "CLEAN.BAS\n\n" + test + "clean.bas\n\n", "", 1},
      // A file that cannot be read is named on stderr only; the others are still scanned.
      {"-d I TEST.BAS NOSUCH.BAS CLEAN.BAS", test + "CLEAN.BAS\n\n",
       "lextrap: NOSUCH.BAS: Error 53: File not found\n", 2},
      {"-d I 'NOSUCH\\X.BAS' SUB CLEAN.BAS", "CLEAN.BAS\n\n",
       "lextrap: NOSUCH\\X.BAS: Error 76: Path not found\nlextrap: SUB: Error 75: Path/File access error\n", 2},
      {"-d I 'SUB\\B.BAS' sub/b.bas", "SUB\\B.BAS\n\nFOUND \"LOCAL\" AT LINE 1 \nLOCAL = 2\n\n"
                                      "sub/b.bas\n\nFOUND \"LOCAL\" AT LINE 1 \nLOCAL = 2\n\n", "", 1},
      {"-d I 'a source with a long name.bas'",
       "a source with a long name.bas\n\nFOUND \"LOCAL\" AT LINE 1 \n10 LOCAL = 3\n\n", "", 1},
      {"-d I -- -DASH.BAS", dash, "", 1},
      {"-d I small.bas PREMIUM.BAS", "small.bas\n\nPREMIUM.BAS\n\n", "", 0},
      {"-- -DASH.BAS -d I", "", "lextrap: -d DIALECT is needed to check files; 'lextrap --help' lists the options\n", 2},
      // Bad options: nothing is scanned.
      {"TEST.BAS", "", "lextrap: -d DIALECT is needed to check files; 'lextrap --help' lists the options\n", 2},
      {"-d X TEST.BAS", "", "lextrap: -d takes the dialect T, P, Q or I, not 'X'; 'lextrap --help' lists the options\n", 2},
      {"-d IQ TEST.BAS", "", "lextrap: -d takes the dialect T, P, Q or I, not 'IQ'; 'lextrap --help' lists the options\n", 2},
      {"-d", "", "lextrap: -d needs a dialect: T, P, Q or I; 'lextrap --help' lists the options\n", 2},
      {"-d I", "", "lextrap: no FILE to check; 'lextrap --help' lists the options\n", 2},
      {"-d I -DASH.BAS", "", "lextrap: unknown option '-DASH.BAS'; 'lextrap --help' lists the options\n", 2},
      {"-d I TEST.BAS -q", "", "lextrap: unknown option '-q'; 'lextrap --help' lists the options\n", 2},
  };
  for (const Case& k : cases) {
    CommandResult r = Lextrap(k.args);
    EXPECT_EQ(r.out, k.out) << k.args;
    EXPECT_EQ(r.err, k.err) << k.args;
    EXPECT_EQ(r.status, k.status) << k.args;
  }
  EXPECT_FALSE(std::filesystem::exists(tree.Path("RESERVED.FND")));
}

// Any number of files, beyond the 126 characters of a DOS command line; a report that cannot
// be written is status 1; without arguments lextrap is the dialogue (stdin is its key script).
TEST_F(LextrapBatch, ManyFilesAFullDiskAndTheDialogueWithoutArguments) {
  std::string args = "-d I", out;
  for (int i = 0; i < 200; ++i) {
    args += " CLEAN.BAS";
    out += "CLEAN.BAS\n\n";
  }
  CommandResult r = Lextrap(args + " TEST.BAS");
  EXPECT_EQ(r.out, out + WithLf(ReportFile("TEST.BAS", "I")));
  EXPECT_EQ(r.status, 1);

  r = Lextrap("-d I CLEAN.BAS >/dev/full");
  EXPECT_EQ(r.err, "lextrap: write error: No space left on device\n");
  EXPECT_EQ(r.status, 1);

  r = Lextrap("");  // the dialogue, its key script empty
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_NE(r.out.find("\" LEXTRAP \""), std::string::npos) << r.out;
  tree.File("ANSWERS.TXT", "\n");
  r = Lextrap("< ANSWERS.TXT");  // a blank name ends it
  EXPECT_EQ(r.status, 0);
}

// A line longer than memory holds is that file's error: Error 7 on stderr, status 2 at the end,
// and the files after it are still checked.
TEST_F(LextrapBatch, OutOfMemoryOnOneFileIsThatFilesError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the process where memory runs out";
#endif
  // A gigabyte without a line end, as a hole in the file: nothing on the disk.
  tree.File("HUGE.BAS");
  std::filesystem::resize_file(tree.Path("HUGE.BAS"), std::uintmax_t(1) << 30);
  CommandResult r = Lextrap("-d I HUGE.BAS TEST.BAS CLEAN.BAS", "ulimit -v 400000; ");
  EXPECT_EQ(r.err, "lextrap: HUGE.BAS: Error 7: Out of memory\n");
  EXPECT_EQ(r.out, "HUGE.BAS\n\n" + WithLf(ReportFile("TEST.BAS", "I")) + "CLEAN.BAS\n\n");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
