// Whole runs of the scanner in the headless mode: the dialogue, the three destinations, F1, the
// printer-error handler, and sources that are odd or broken.
#include "lextrap/lextrap.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "console/keys.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// ---- Reading a screen dump ---------------------------------------------------------------------

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Rows in the dump are padded with spaces to the screen's width, so trimming lets a test compare
  // just the visible text. Leading spaces stay, because they show the column where a text begins.
  return s;
}
std::string Row(const RunResult& r, int row) { return Trimmed(LineOf(r.dump, row)); }
int Attr(const RunResult& r, int row, int col) {
  return std::stoi(LineOf(r.dump, 26 + row).substr(size_t(col - 1) * 2, 2), nullptr, 16);
}
// The beep count comes after the text rows, the attribute rows and the cursor line (52). It reads
// like "beeps 1", so it is compared as text.
std::string Beeps(const RunResult& r) { return LineOf(r.dump, 53); }
// Looks at the text alone. A screen of spaces in any colours counts as blank.
bool Blank(const RunResult& r) {
  for (int row = 1; row <= 25; ++row)
    if (!Row(r, row).empty()) return false;
  return true;
}
// The text at (row, col), as long as `text`.
std::string At(const RunResult& r, int row, int col, const std::string& text) {
  // substr throws when its start is past the end of the string. A row that is too short therefore
  // gives "", and the test fails on its comparison instead of stopping with an exception.
  std::string line = LineOf(r.dump, row);
  return line.size() < size_t(col - 1) ? "" : line.substr(size_t(col - 1), text.size());
}

// ---- The reports as they are written -----------------------------------------------------------

std::string FoundLine(const std::string& word, int line) {
  // The space after the number is part of the report. It is needed when files are compared byte
  // for byte, but Row strips it, so a screen comparison has to pass this text through Trimmed.
  return "FOUND \"" + word + "\" AT LINE " + std::to_string(line) + " ";
}
std::string FileReport(const std::string& word, int line, const std::string& source) {
  return FoundLine(word, line) + "\r\n" + source + "\r\n\r\n";
}
// Differs from the file form by a bare LF before the last CR LF, so the two helpers are not
// interchangeable.
std::string PrinterReport(const std::string& word, int line, const std::string& source) {
  return FoundLine(word, line) + "\r\n" + source + "\r\n\n\r\n";
}
// There are two spaces on each side of "MATCHES FOUND.", and no plural rule: a count of 1 still
// gives "1  MATCHES".
std::string Total(int n) {
  return " FINISHED SEARCHING THIS FILE. " + std::to_string(n) + "  MATCHES FOUND.  PRESS A KEY TO QUIT!";
}

const std::string kF1Notice = "PRESS THE  F1  KEY TO QUIT AT ANY TIME!";

// A source with finds on lines 2, 5 (three words), 7 (one word twice) and 8.
const std::string kSource =
    "10 REM a program\r\n"
    "LOCK = 5\r\n"
    "X = lock\r\n"
    "\r\n"
    "LOCKED = LOCK : WITH ANY\r\n"
    "PRINT \"LOCK\"\r\n"
    "LOCK = LOCK\r\n"
    "X = ATTRIB\r\n";

const std::string kSourceFileReport = "TEST.BAS\r\n\r\n" + FileReport("LOCK", 2, "LOCK = 5") +
                                      FileReport("ANY", 5, "LOCKED = LOCK : WITH ANY") +
                                      FileReport("LOCK", 5, "LOCKED = LOCK : WITH ANY") +
                                      FileReport("WITH", 5, "LOCKED = LOCK : WITH ANY") +
                                      FileReport("LOCK", 7, "LOCK = LOCK") + FileReport("LOCK", 7, "LOCK = LOCK") +
                                      FileReport("ATTRIB", 8, "X = ATTRIB");

// Runs the program on a scripted keyboard. When the script runs out while the program still waits
// for a key, the run ends with kStatusScriptEnded and the dump holds the screen it was waiting on.
// Tests use this to stop at a chosen point: the same script made one key longer shows the next
// screen.
class LextrapRun : public ::testing::Test {
 protected:
  RunResult Run(const std::string& script, std::map<std::string, std::string> env = {}) {
    return RunWith(LextrapProgram(), script, std::move(env));
  }
  RunResult RunWith(const Program& p, const std::string& script, std::map<std::string, std::string> env = {}) {
    // Set after the caller's variables are taken over, so drive C: is the test's own tree whatever
    // env contains.
    env["PC_DRIVE_C"] = tree.root();
    RunOptions o;
    o.env = std::move(env);
    return RunInProcess(p, script, o);
  }
  // googletest builds a new fixture for each test, but all runs inside one test share this tree.
  // Files written by one run, such as RESERVED.FND, are still there for the next.
  DosTree tree;
};

// ---- The dialogue ------------------------------------------------------------------------------

TEST(LextrapNames, DotBasIsAddedOnlyToANameWithoutADot) {
  EXPECT_EQ(SourceNameOf("TEST"), "TEST.BAS");
  EXPECT_EQ(SourceNameOf("test"), "test.BAS");
  EXPECT_EQ(SourceNameOf("TEST."), "TEST.");
  // A dot anywhere in the text stops the extension, even one in the directory part, so a path
  // through ".." has to be typed with its extension.
  EXPECT_EQ(SourceNameOf("..\\SRC\\TEST"), "..\\SRC\\TEST");
  EXPECT_EQ(SourceNameOf("SRC\\TEST"), "SRC\\TEST.BAS");
}

TEST_F(LextrapRun, TitleScreenAndFileNamePrompt) {
  RunResult r = Run("");
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 2), std::string(31, ' ') + "\" LEXTRAP \"");
  EXPECT_FALSE(Row(r, 3).empty());
  EXPECT_FALSE(Row(r, 4).empty());
  const std::string text =
      "       LISTS ALL PRISMBASIC ( ver. 2.1 Prismpak ) RESERVED WORDS USED                  "
      "AS VARIABLES IN YOUR SOURCE CODE FROM EARLIER BASIC COMPILERS.";
  // The substr calls below split the text at 79. One leading space and 79 characters fill the 80
  // columns of row 7, and the other 70 go on row 8.
  ASSERT_EQ(text.size(), 149u);
  EXPECT_EQ(LineOf(r.dump, 7), " " + text.substr(0, 79));
  EXPECT_EQ(Row(r, 8), text.substr(79));
  EXPECT_EQ(Row(r, 12), " ENTER FILE NAME TO SEARCHED (.BAS DEFAULT EXTENSION, BLANK LINE TO QUIT)");
  // Read with LineOf because Row would strip the space after FILE. These five characters put the
  // cursor in column 6.
  EXPECT_EQ(LineOf(r.dump, 13).substr(0, 5), "FILE ");
  EXPECT_EQ(LineOf(r.dump, 52), "cursor 13 6 visible");  // the line editor shows it
}

TEST_F(LextrapRun, ABlankNameEndsTheProgram) {
  RunResult r = Run("\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Blank(r));
}

TEST_F(LextrapRun, AMissingFileIsAskedForAgainWithoutTheTitle) {
  tree.File("TEST.BAS", kSource);
  // The script stops at the message, so the title is still on the screen. The next run adds the
  // key that dismisses it and shows the question on its own.
  RunResult r = Run("NOPE\n");
  EXPECT_EQ(At(r, 15, 30, "FILE NOT FOUND"), "FILE NOT FOUND");
  EXPECT_EQ(Row(r, 25), std::string(16, ' ') + "PRESS A KEY TO CONTINUE");
  EXPECT_EQ(Row(r, 2), std::string(31, ' ') + "\" LEXTRAP \"");

  r = Run("NOPE\nx");
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 2), "");
  EXPECT_EQ(Row(r, 15), "");
  EXPECT_EQ(Row(r, 12), " ENTER FILE NAME TO SEARCHED (.BAS DEFAULT EXTENSION, BLANK LINE TO QUIT)");
  EXPECT_EQ(Row(r, 13), "FILE");

  // "TEST." is looked up as typed, so TEST.BAS does not answer it; "TEST" finds it.
  r = Run("TEST.\n");
  EXPECT_EQ(At(r, 15, 30, "FILE NOT FOUND"), "FILE NOT FOUND");
  // The x answers the message about "TEST.", and the second name is then accepted. The dialect
  // question proves that the file was found.
  r = Run("TEST.\nxTEST\n");
  EXPECT_EQ(Row(r, 12), " THE SOURCE CODE IN THIS FILE WAS WRITTEN FOR WHICH BASIC COMPILER ?");
}

TEST_F(LextrapRun, DirectoriesHiddenFilesAndMissingPathsAreNotFound) {
  tree.Dir("SRC");
  tree.Dir("SUB.BAS");
  tree.File(".hidden.bas", "LOCK = 1\r\n");
  // SRC becomes SRC.BAS, which does not exist, and "SRC." names the directory itself. SUB becomes
  // SUB.BAS, which exists but is a directory. .HIDDEN.BAS already has a dot, so it is looked up as
  // typed; a file of that name exists and is still not found.
  for (const char* name : {"SRC", "SRC.", "SUB", "NODIR\\TEST", ".HIDDEN.BAS"}) {
    RunResult r = Run(std::string(name) + "\n");
    EXPECT_EQ(At(r, 15, 30, "FILE NOT FOUND"), "FILE NOT FOUND") << name;
  }
}

TEST_F(LextrapRun, TheDialectAndDestinationAreAskedUntilAnsweredRightly) {
  tree.File("TEST.BAS", kSource);
  // The full word PRISM is refused although it begins with a valid letter. The question stays, and
  // row 13 is empty again for a new answer.
  RunResult r = Run("TEST\nPRISM\n");
  EXPECT_EQ(Row(r, 12), " THE SOURCE CODE IN THIS FILE WAS WRITTEN FOR WHICH BASIC COMPILER ?");
  EXPECT_EQ(Row(r, 4), "  (T)urbo 1.xx   (P)rism 2.00a-b   (Q)uick 3-4.xx   (I)nterpreted");
  for (int row : {1, 2, 3, 5, 13}) EXPECT_EQ(Row(r, row), "") << row;

  // A lower-case p is accepted. X is no destination, so that question is still on the screen when
  // the script ends.
  r = Run("TEST\nPRISM\np\nX\n");
  EXPECT_EQ(Row(r, 12), " SEND OUTPUT TO  (S)creen   (P)rinter   (F)ile");
  EXPECT_EQ(Row(r, 4), "");

  // The Prism list knows LOCK and ATTRIB but not ANY or WITH.
  r = Run("TEST\nPRISM\np\nX\nf\n  x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tree.Read("RESERVED.FND"),
            "TEST.BAS\r\n\r\n" + FileReport("LOCK", 2, "LOCK = 5") + FileReport("LOCK", 5, "LOCKED = LOCK : WITH ANY") +
                FileReport("LOCK", 7, "LOCK = LOCK") + FileReport("LOCK", 7, "LOCK = LOCK") +
                FileReport("ATTRIB", 8, "X = ATTRIB"));
}

// ---- The file ----------------------------------------------------------------------------------

TEST_F(LextrapRun, AWholeRunToTheFile) {
  tree.File("TEST.BAS", kSource);
  // Longer than the report to come, so a file that was overwritten without being cut to its new
  // length would still end in x's.
  tree.File("RESERVED.FND", std::string(5000, 'x'));  // replaced, not appended to

  RunResult r = Run("TEST\nT\nF\n");  // waits in the pause
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(At(r, 15, 25, "THE OUTPUT FILENAME IS RESERVED.FND"), "THE OUTPUT FILENAME IS RESERVED.FND");
  EXPECT_EQ(Row(r, 1), std::string(29, ' ') + "PRESS A KEY TO CONTINUE");
  EXPECT_EQ(Attr(r, 1, 30), 0xF0);  // blinking black on light grey
  EXPECT_EQ(Attr(r, 1, 29), 0x07);

  r = Run("TEST\nT\nF\n ");  // waits at the closing message
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 1), Total(7));
  // The message for 7 finds is 70 characters long, so columns 1 and 70 are its first and last and
  // the colour is checked at both ends.
  EXPECT_EQ(Attr(r, 1, 1), 0x78);
  EXPECT_EQ(Attr(r, 1, 70), 0x78);
  EXPECT_EQ(Row(r, 25), std::string(21, ' ') + kF1Notice);
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Row(r, row), "") << row;

  r = Run("TEST\nT\nF\n x");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Blank(r));
  EXPECT_EQ(tree.Read("RESERVED.FND"), kSourceFileReport);
}

// Answers piped from a writer that stays, as `{ printf ...; sleep 6; } | lextrap` gives them:
// the scan runs at once, and SIGTERM at the closing message keeps every find in the file.
TEST_F(LextrapRun, AnOpenKeyPipeDoesNotHoldTheScanUp) {
  std::string source, report = "SAMPLE.BAS\r\n\r\n";
  for (int i = 1; i <= 400; ++i) {
    const std::string line = std::to_string(10 * i) + " LOCAL = " + std::to_string(i);
    source += line + "\r\n";
    report += FileReport("LOCAL", i, line);
  }
  tree.File("SAMPLE.BAS", source);
  // How many finds the file holds, and whether it is the whole report (a short failure message).
  auto finds = [&] {
    const std::string written = tree.Read("RESERVED.FND");
    long n = 0;
    for (size_t at = 0; (at = written.find("FOUND", at)) != std::string::npos; ++at) ++n;
    return std::to_string(n) + (written == report ? " finds, the whole report" : " finds");
  };
  const auto start = std::chrono::steady_clock::now();
  FILE* keys = popen(("cd '" + tree.root() + "' && echo $$ >pid && PC_DRIVE_C=. PC_SCREEN=screen.txt exec " +
                      SUITE_BINARY_DIR + "/lextrap/lextrap >/dev/null 2>&1")
                         .c_str(),
                     "w");
  ASSERT_NE(keys, nullptr);
  fputs("SAMPLE\nI\nF\n ", keys);
  fflush(keys);
  while (tree.Read("RESERVED.FND") != report && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
    usleep(10000);
  EXPECT_EQ(finds(), "400 finds, the whole report");  // within two seconds, stdin still open
  const pid_t pid = std::stoi("0" + tree.Read("pid"));
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  const int status = pclose(keys);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_EQ(finds(), "400 finds, the whole report");
  EXPECT_EQ(Trimmed(LineOf(tree.Read("screen.txt"), 1)), Total(400));
}

TEST_F(LextrapRun, LineNumbersCountPhysicalLinesWhateverTheirEnds) {
  const std::string expected = FileReport("LOCK", 2, "LOCK = 2") + FileReport("LOCK", 4, "X = LOCK");
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string e = eol;
    tree.File("TEST.BAS", "A = 1" + e + "LOCK = 2" + e + e + "X = LOCK" + e);
    RunResult r = Run("TEST\nT\nF\n x");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(tree.Read("RESERVED.FND"), "TEST.BAS\r\n\r\n" + expected) << int(eol[0]);
  }
  // A last line without a line end counts too.
  tree.File("TEST.BAS", "A = 1\nLOCK = 2\n\nX = LOCK");
  Run("TEST\nT\nF\n x");
  EXPECT_EQ(tree.Read("RESERVED.FND"), "TEST.BAS\r\n\r\n" + expected);
}

// Line numbers and the count go past 32767 (a 16-bit count would overflow there).
TEST_F(LextrapRun, LongSourcesKeepTheirLineNumbers) {
  std::string source;
  for (int i = 1; i < 40000; ++i) source += "A = 1\r\n";
  tree.File("LONG.BAS", source + "LOCK = 1\r\n");
  RunResult r = Run("LONG\nT\nF\n x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tree.Read("RESERVED.FND"), "LONG.BAS\r\n\r\n" + FileReport("LOCK", 40000, "LOCK = 1"));
}

TEST_F(LextrapRun, AnEmptySourceFindsNothing) {
  tree.File("EMPTY.BAS", "");
  RunResult r = Run("EMPTY\nI\nS\n");
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 1), Total(0));
  // Spelled out once in full, so that a slip in Total's own wording or spacing cannot pass unseen.
  EXPECT_EQ(Row(r, 1), " FINISHED SEARCHING THIS FILE. 0  MATCHES FOUND.  PRESS A KEY TO QUIT!");
  r = Run("EMPTY\nI\nS\nq");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Blank(r));
}

// ---- The screen --------------------------------------------------------------------------------

TEST_F(LextrapRun, TheScreenShowsFiveReportsAPageAndEachWordOnceALine) {
  tree.File("TEST.BAS", kSource);
  // The empty line answers the destination question and selects the screen.
  RunResult r = Run("TEST\nT\n\n");  // the pause after the fifth report
  EXPECT_EQ(r.status, kStatusScriptEnded);
  const std::pair<std::string, int> shown[] = {{"LOCK", 2}, {"ANY", 5}, {"LOCK", 5}, {"WITH", 5}, {"LOCK", 7}};
  const char* sources[] = {"LOCK = 5", "LOCKED = LOCK : WITH ANY", "LOCKED = LOCK : WITH ANY",
                           "LOCKED = LOCK : WITH ANY", "LOCK = LOCK"};
  // A report takes four rows: the find, the source line and two empty ones. The five start at rows
  // 3, 7, 11, 15 and 19.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Row(r, 3 + 4 * k), Trimmed(FoundLine(shown[k].first, shown[k].second))) << k;
    EXPECT_EQ(Row(r, 4 + 4 * k), sources[k]) << k;
  }
  // The pause stands beside the status of the line being searched.
  EXPECT_EQ(Row(r, 1), "SEARCHING LINE  7            PRESS A KEY TO CONTINUE");
  EXPECT_EQ(Row(r, 25), std::string(21, ' ') + kF1Notice);

  r = Run("TEST\nT\n\n ");  // the sixth report on a cleared page, then the closing message
  EXPECT_EQ(Row(r, 3), "FOUND \"ATTRIB\" AT LINE 8");
  EXPECT_EQ(Row(r, 4), "X = ATTRIB");
  EXPECT_EQ(Row(r, 1), Total(6));  // LOCK = LOCK counted once on the screen
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(Row(r, row), "") << row;
}

// ---- F1 ----------------------------------------------------------------------------------------

TEST_F(LextrapRun, F1EndsTheProgramAtAQuestion) {
  tree.File("TEST.BAS", kSource);
  // F1 comes after the T is typed but before Enter, so a half-typed answer does not hold it back.
  RunResult r = Run("TEST\nT{F1}");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Blank(r));
}

TEST_F(LextrapRun, F1InTheMiddleOfAFileRunKeepsWhatWasWritten) {
  std::string source, all = "BIG.BAS\r\n\r\n";
  for (int i = 1; i <= 3000; ++i) {
    source += "LOCK = " + std::to_string(i) + "\r\n";
    all += FileReport("LOCK", i, "LOCK = " + std::to_string(i));
  }
  tree.File("BIG.BAS", source);
  // The space ends the pause about the output file and the scan starts. The wait lets some reports
  // be written before F1 arrives.
  RunResult r = Run("BIG\nT\nF\n {Wait:20}{F1}");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Blank(r));
  std::string written = tree.Read("RESERVED.FND");
  // A report here is at least 37 bytes, so 100 bytes past the heading means that more than two
  // were begun. The next check makes sure the scan did not reach its end.
  EXPECT_GT(written.size(), std::string("BIG.BAS\r\n\r\n").size() + 100);
  EXPECT_LT(written.size(), all.size());
  // What was written has to be an exact beginning of the full report. It may break off at any
  // byte, but nothing may be missing or out of order before that.
  EXPECT_EQ(all.substr(0, written.size()), written);
}

// The line of the last report written.
int LastReportedLine(const std::string& written) {
  // The search runs from the end, and stoi stops at the space after the number. 0 means that
  // nothing was reported. A text cut off right after "AT LINE " would make stoi throw.
  const size_t at = written.rfind("AT LINE ");
  return at == std::string::npos ? 0 : std::stoi(written.substr(at + 8));
}

// Each line of a scan takes the same virtual time, so a scripted F1 after a wait stops the scan
// at the same line on every run, in file mode and on the printer. The source mixes the lines the
// scan treats apart: a find, a line without one, a literal, a comment, a blank line.
TEST_F(LextrapRun, AScriptedF1StopsTheScanAtTheSameLine) {
  std::string source;
  for (int i = 1; i <= 2000; ++i)
    source += "LOCK = " + std::to_string(i) + "\r\nX = \"A\" + B$\r\n' note\r\n\r\n";
  tree.File("BIG.BAS", source);
  tree.Dir("lpt");
  // The expected lines depend on the virtual time a line costs, so they change if that cost does.
  // The printer script has no space before the wait, because a printer run does not pause before
  // it scans.
  struct Case { const char* keys; const char* file; int line; } cases[] = {
      {"BIG\nT\nF\n {Wait:20}{F1}", "RESERVED.FND", 301},
      {"BIG\nT\nF\n {Wait:3}{F1}", "RESERVED.FND", 41},
      {"BIG\nT\nP\n{Wait:20}{F1}", "lpt/lpt1.txt", 305},
  };
  for (const Case& k : cases) {
    RunResult r = Run(k.keys, {{"PC_LPT1", tree.Path("lpt/lpt1.txt")}});
    EXPECT_EQ(r.status, 0) << k.keys;
    EXPECT_EQ(LastReportedLine(tree.Read(k.file)), k.line) << k.keys;
  }
}

// ---- The printer -------------------------------------------------------------------------------

// The lextrap program with F12 standing for the operator who makes the printer ready: its
// target directory is made when F12 is pressed.
Program WithPrinterSwitch(DosTree& tree) {
  // The lambdas hold the tree by reference, so it must outlive the returned program. The key is
  // set up before LextrapMain takes over the console. Tests point PC_LPT1 into "offline", where
  // opening fails until F12 has made that directory.
  return {"lextrap", ProgramKind::Screen, [&tree](Console& c) {
            ConOnKey(c, 12, [&tree] { tree.Dir("offline"); });
            LextrapMain(c);
          }};
}

// A printer command that is slow to end: the last screen comes first, then a word on stderr
// that the program waits for the command; a quick command gets no such word.
TEST_F(LextrapRun, ASlowPrinterCommandIsWaitedForAfterTheLastScreen) {
  tree.File("TEST.BAS", "LOCK = 5\r\n");
  // A value of PC_LPT1 that begins with | is a command which receives the printed text.
  struct Case { const char* lpt1; bool waits; } cases[] = {{"|sleep 1.5", true}, {"|cat >/dev/null", false}};
  for (const Case& k : cases) {
    std::string said;
    // Runs the real binary, because the order of its output matters. 2>&1 puts stderr into the
    // same stream as the screen, so the place of the waiting message can be checked, and echo adds
    // the exit status as text.
    RunCommand("cd " + tree.root() + " && printf 'TEST\\nT\\nP\\nx' | PC_DRIVE_C=. PC_LPT1='" + k.lpt1 + "' " +
                   SUITE_BINARY_DIR + "/lextrap/lextrap 2>&1; echo \"status $?\"",
               &said);
    // The last screen (25 lines on stdout; the printer run ends on a cleared screen) is out first.
    const size_t waiting = said.find("lextrap: waiting for the printer command to end\n");
    if (k.waits) {
      // Has to be an ASSERT: the count below steps forward by this position, which would be far
      // outside the string if the message were not found.
      ASSERT_NE(waiting, std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.begin() + long(waiting), '\n'), 25) << said;
    } else {
      EXPECT_EQ(waiting, std::string::npos) << said;
    }
    EXPECT_NE(said.find("status 0"), std::string::npos) << said;
  }
}

TEST_F(LextrapRun, APrinterRun) {
  tree.File("TEST.BAS", "LOCK = 5\r\nX = 1\r\nLOCK = LOCK\r\n");
  // The directory is there from the start, so the first print succeeds and no error handler comes
  // up.
  tree.Dir("offline");
  RunResult r = RunWith(LextrapProgram(), "TEST\nT\nP\nx", {{"PC_LPT1", tree.Path("offline/lpt1.txt")}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tree.Read("offline/lpt1.txt"), std::string(29, ' ') + "TEST.BAS\n\r\n" +
                                                 PrinterReport("LOCK", 1, "LOCK = 5") +
                                                 PrinterReport("LOCK", 3, "LOCK = LOCK") +
                                                 PrinterReport("LOCK", 3, "LOCK = LOCK"));
}

TEST_F(LextrapRun, APrinterErrorAnsweredWithContinuePrintsTheFailedStatementWhole) {
  tree.File("TEST.BAS", "LOCK = 5\r\n");
  // The file's directory does not exist yet, so the first thing printed fails.
  std::map<std::string, std::string> env = {{"PC_LPT1", tree.Path("offline/lpt1.txt")}};

  RunResult r = RunWith(WithPrinterSwitch(tree), "TEST\nT\nP\n", env);  // waits in the handler
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 15), std::string(29, ' ') + "PRINTER ERROR   (A)bort   (C)ontinue");
  EXPECT_EQ(Beeps(r), "beeps 1");

  // Another key: the handler again, with a new beep.
  r = RunWith(WithPrinterSwitch(tree), "TEST\nT\nP\n{Wait:100}x", env);
  EXPECT_EQ(Row(r, 15), std::string(29, ' ') + "PRINTER ERROR   (A)bort   (C)ontinue");
  EXPECT_EQ(Beeps(r), "beeps 2");

  // F12 makes the directory and c tries again. This run has to be the last of the three: the
  // directory stays in the tree, and a later run would meet no printer error.
  r = RunWith(WithPrinterSwitch(tree), "TEST\nT\nP\n{Wait:100}{F12}c", env);  // the closing message
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 1), Total(1));
  EXPECT_EQ(Row(r, 25), std::string(21, ' ') + kF1Notice);
  // The heading is the statement that failed. It appears once and complete, so the retry neither
  // skips nor doubles any of it.
  EXPECT_EQ(tree.Read("offline/lpt1.txt"),
            std::string(29, ' ') + "TEST.BAS\n\r\n" + PrinterReport("LOCK", 1, "LOCK = 5"));
}

TEST_F(LextrapRun, APrinterErrorAnsweredWithAbortRestartsAtTheTitle) {
  tree.File("TEST.BAS", "LOCK = 5\r\n");
  std::map<std::string, std::string> env = {{"PC_LPT1", tree.Path("offline/lpt1.txt")}};
  // Abort does not end the program. It goes back to the first question with the error message
  // cleared.
  RunResult r = RunWith(WithPrinterSwitch(tree), "TEST\nT\nP\n{Wait:100}A", env);
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 2), std::string(31, ' ') + "\" LEXTRAP \"");
  EXPECT_EQ(Row(r, 12), " ENTER FILE NAME TO SEARCHED (.BAS DEFAULT EXTENSION, BLANK LINE TO QUIT)");
  EXPECT_EQ(Row(r, 15), "");

  // After the restart F1 is trapped again, and the printer is asked for from the start.
  r = RunWith(WithPrinterSwitch(tree), "TEST\nT\nP\n{Wait:100}a{F12}TEST\nT\nP\nx", env);
  // The name, dialect and destination have to be typed again after the abort. F12 is pressed
  // before that, so the second attempt can print.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tree.Read("offline/lpt1.txt"),
            std::string(29, ' ') + "TEST.BAS\n\r\n" + PrinterReport("LOCK", 1, "LOCK = 5"));
  r = RunWith(WithPrinterSwitch(tree), "TEST\nT\nP\n{Wait:100}a{F1}", env);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Blank(r));
}

// The screen is the program's; stderr says once why nothing prints and how to attach a printer.
TEST_F(LextrapRun, WithNoPrinterAttachedTheHandlerRunsAndStderrSaysWhy) {
  tree.File("TEST.BAS", "LOCK = 5\r\n");
  const std::string notice =
      "lextrap: no printer is attached to LPT1; to print, set PC_LPT1 to a file (PC_LPT1=FILE) or to a "
      "command (PC_LPT1='|lp')\n";
  struct Case {
    const char* keys;
    std::map<std::string, std::string> env;
    std::string err;
  } cases[] = {
      {"TEST\nT\nP\n", {}, notice},
      // Continued twice and aborted: the handler each time, the word once.
      {"TEST\nT\nP\n{Wait:100}c{Wait:100}c{Wait:100}a{Wait:100}TEST\nT\nP\n", {}, notice},
      {"TEST\nT\nP\n", {{"PC_LPT1", tree.Path("offline/lpt1.txt")}}, ""},  // a printer not ready
  };
  for (const Case& k : cases) {
    RunResult r = Run(k.keys, k.env);
    EXPECT_EQ(r.status, kStatusScriptEnded) << k.keys;
    EXPECT_EQ(Row(r, 15), std::string(29, ' ') + "PRINTER ERROR   (A)bort   (C)ontinue") << k.keys;
    for (int row = 1; row <= 25; ++row) {
      if (row == 15) continue;
      EXPECT_EQ(Row(r, row), "") << k.keys << " row " << row;
    }
    EXPECT_EQ(r.err, k.err) << k.keys;
  }
}

// ---- Odd and broken sources --------------------------------------------------------------------

TEST_F(LextrapRun, ABinaryFileIsScannedToItsEnd) {
  std::string bytes;
  // A fixed formula instead of random numbers, so each run scans the same bytes. The largest
  // product is about 158 million and fits an int.
  for (int i = 0; i < 20000; ++i) bytes += char((i * 7919 + i / 13) & 0xFF);
  // 1Ah ends a source, so one left among these bytes would stop the scan before the last line.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\x1A'), bytes.end());
  // The CR LF in front puts LOCK on a line of its own, apart from whatever the bytes before it
  // form.
  bytes += "\r\nLOCK = 1\r\n";
  tree.File("BIN.DAT", bytes);
  RunResult r = Run("BIN.DAT\nT\nF\n x");
  EXPECT_EQ(r.status, 0);
  std::string written = tree.Read("RESERVED.FND");
  // The bytes could contain other words of the list by chance, so the test looks for the LOCK
  // report instead of comparing the whole file.
  EXPECT_NE(written.find("FOUND \"LOCK\""), std::string::npos);
}

TEST_F(LextrapRun, TheEndOfTextByteEndsTheSource) {
  tree.File("TEST.BAS", "LOCK = 1\r\n\x1ALOCK = 2\r\n");
  RunResult r = Run("TEST\nT\nF\n x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tree.Read("RESERVED.FND"), "TEST.BAS\r\n\r\n" + FileReport("LOCK", 1, "LOCK = 1"));
}

TEST_F(LextrapRun, ALineOfSeveralMegabytes) {
  std::string big = "X = 1";
  while (big.size() < 3'000'000) big += ": Y = X + 1";
  big += ": LOCK = 2";
  tree.File("BIG.BAS", "A = 1\r\n" + big + "\r\nLOCK = 3\r\n");
  RunResult r = Run("BIG\nT\nF\n x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tree.Read("RESERVED.FND"),
            "BIG.BAS\r\n\r\n" + FileReport("LOCK", 2, big) + FileReport("LOCK", 3, "LOCK = 3"));
  // Two finds do not fill a page of five, so the run goes straight to the closing message without
  // a pause.
  r = Run("BIG\nT\n\n");  // on the screen the long line wraps and scrolls; the program goes on
  EXPECT_EQ(r.status, kStatusScriptEnded);
  // At compares just the columns of the message, in row 1, where it must stand even after the long
  // line has scrolled the screen.
  EXPECT_EQ(At(r, 1, 1, Total(2)), Total(2));
}

// The cases a quick scan can miss, each with the whole report of a file run (the Turbo list).
TEST_F(LextrapRun, HardCasesOfTheScanGiveTheirReports) {
  // The run of Y's is one huge word that matches nothing. The finds are at both ends of the line,
  // so losing either end would show.
  const std::string huge = "ANY " + std::string(5'000'000, 'Y') + " LOCK";
  // A literal is taken out and the text around it closes up, so LO"abc"CK counts as LOCK. MAX$ and
  // MAX% are words of their own, but each is also a find of MAX: the line with MAX$, MAX and MAX%
  // gives one MAX$, one MAX% and three MAX. $COM3, in contrast, is not a find of $COM as well.
  struct Case {
    const char* what;
    std::string source;
    std::string report;  // after the heading
  } cases[] = {
      {"a word at the start and the end of a line", "LOCK = ANY\r\nANY\r\n",
       FileReport("ANY", 1, "LOCK = ANY") + FileReport("LOCK", 1, "LOCK = ANY") + FileReport("ANY", 2, "ANY")},
      {"a word joined from two literal pieces", "X = LO\"abc\"CK\r\n\"a\"WITH\"b\" = 1\r\nX = AN\"\r\n",
       FileReport("LOCK", 1, "X = LO\"abc\"CK") + FileReport("WITH", 2, "\"a\"WITH\"b\" = 1")},
      {"MAX$ and MAX% beside MAX", "X = MAX$(A) + MAX(B): Y = MAX%\r\n",
       FileReport("MAX$", 1, "X = MAX$(A) + MAX(B): Y = MAX%") + FileReport("MAX%", 1, "X = MAX$(A) + MAX(B): Y = MAX%") +
           FileReport("MAX", 1, "X = MAX$(A) + MAX(B): Y = MAX%") +
           FileReport("MAX", 1, "X = MAX$(A) + MAX(B): Y = MAX%") +
           FileReport("MAX", 1, "X = MAX$(A) + MAX(B): Y = MAX%")},
      {"$COM beside $COM3", "$COM3 $COM\r\nX$COM = $COM4$\r\n",
       FileReport("$COM3", 1, "$COM3 $COM") + FileReport("$COM", 1, "$COM3 $COM") +
           FileReport("$COM4", 2, "X$COM = $COM4$")},
      {"lower case", "lock = LOCK: max$ = 1\r\nx = lock\r\nlock LOCKED LOCK\r\n",
       FileReport("LOCK", 1, "lock = LOCK: max$ = 1") + FileReport("LOCK", 3, "lock LOCKED LOCK")},
      {"a tab", "X =\tLOCK\r\n\tLOCK\r\nLOCK\t\r\nLOCK \t\r\n", FileReport("LOCK", 4, "LOCK \t")},
      {"a line of 5 MB", "A = 1\r\n" + huge + "\r\n", FileReport("ANY", 2, huge) + FileReport("LOCK", 2, huge)},
      {"CR line ends", "LOCK\rX\rANY\r", FileReport("LOCK", 1, "LOCK") + FileReport("ANY", 3, "ANY")},
      {"LF line ends", "LOCK\nX\nANY\n", FileReport("LOCK", 1, "LOCK") + FileReport("ANY", 3, "ANY")},
      {"text after 1Ah", "LOCK\r\n\x1A" "ANY\r\n", FileReport("LOCK", 1, "LOCK")},
      {"an empty file", "", ""},
  };
  // In the tab case a tab that touches LOCK hides it, before or after, so the first three lines
  // give nothing. In the fourth a space ends the word before the tab, and it is found. Lower-case
  // letters never match, but they do not spoil a capital LOCK later in the line.
  for (const Case& k : cases) {
    tree.File("TEST.BAS", k.source);
    RunResult r = Run("TEST\nT\nF\n x");
    EXPECT_EQ(r.status, 0) << k.what;
    // Compared with == inside EXPECT_TRUE, because a failing EXPECT_EQ would print both texts, and
    // one case has lines of 5 MB.
    EXPECT_TRUE(tree.Read("RESERVED.FND") == "TEST.BAS\r\n\r\n" + k.report) << k.what;
  }
}

TEST_F(LextrapRun, AWildCardNameThatMatchesEndsWithTheErrorReport) {
  tree.File("TEST.BAS", kSource);
  // The pattern matches TEST.BAS, so it passes the check that asks again for a missing file and
  // both later questions are answered. The error comes after them and ends the program instead of
  // returning to the file name.
  RunResult r = Run("*.BAS\nT\nS\n");
  EXPECT_EQ(r.status, kStatusError);
  bool reported = false;
  for (int row = 1; row <= 25; ++row) reported = reported || Row(r, row).find("Error 64") != std::string::npos;
  EXPECT_TRUE(reported) << r.dump;
}

TEST_F(LextrapRun, AnUnreadableFileEndsWithTheErrorReport) {
  // File permissions do not stop root, so the run would succeed and the test would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  tree.File("TEST.BAS", kSource);
  chmod(tree.Path("TEST.BAS").c_str(), 0);
  // The file is still found by its name, so the questions go on as usual and the failure comes
  // when it is to be read.
  RunResult r = Run("TEST\nT\nS\n");
  EXPECT_EQ(r.status, kStatusError);
  bool reported = false;
  // The report must begin in column 1. The error's number is left open here, unlike in the wild
  // card test.
  for (int row = 1; row <= 25; ++row) reported = reported || Row(r, row).find("Error ") == 0;
  EXPECT_TRUE(reported) << r.dump;
}

}  // namespace
