// The print-queue toolkit with a substitute queue behind INT 2Fh AH=01h: the names that reach
// the spooler, path completion, the 32-file limits, the toolkit's error codes, the name list.
#include "spooler/print_queue.h"

#include <gtest/gtest.h>

#include <array>

#include "console/files.h"
#include "platform/print/print_spooler.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// Answers the six spooler functions and records what reached it.
struct SubstituteQueue : pc::PrintMultiplex {
  // When false, Call returns with the registers as they came and records nothing, so the caller
  // sees an interrupt that nobody answers.
  bool installed = true;
  // Function 1 fails with 8 once queue holds this many names. 100 is above the 32 names of one
  // submit, so a test meets error 8 by lowering it.
  size_t capacity = 100;
  int status_error = 0;            // status fails with this code when not 0
  int end_error = 0;               // end of status fails with this code when not 0
  std::vector<std::string> queue;  // submitted names, as they arrived
  std::vector<std::string> cancels;
  // Takes the place of queue in a status answer when not empty. An entry must be exactly 64 bytes,
  // since entries are laid out 64 bytes apart.
  std::vector<std::string> entries;  // status entries as they are put in memory (64 bytes each)
  std::vector<int> calls;            // the functions called, in order

  static std::string Asciiz(const pc::Memory& mem, uint16_t s, uint16_t o) {
    std::string out;
    while (uint8_t b = mem.Byte(s, o++)) out += char(b);
    return out;
  }
  // The function number comes in AL; a result goes back as carry plus a code in AX. Function 3 has
  // no case, so it is recorded in calls and succeeds without emptying queue.
  void Call(pc::SpoolerAccess& m, pc::Regs& r) override {
    if (!installed) return;
    calls.push_back(r.al());
    int e = 0;
    switch (r.al()) {
      // AL = FFh is the answer "installed". It returns at once, so AX is not overwritten and carry
      // is left as it was.
      case 0: r.set_al(0xFF); return;
      case 1: {
        const pc::Memory& mem = m.memory();
        EXPECT_EQ(mem.Byte(r.ds, r.dx), 0) << "level";
        // DS:DX points to a packet, not to the name: the level byte, then the name's offset at +1
        // and its segment at +3.
        std::string name = Asciiz(mem, mem.Word(r.ds, uint16_t(r.dx + 3)), mem.Word(r.ds, uint16_t(r.dx + 1)));
        if (queue.size() >= capacity) e = 8;
        else queue.push_back(name);
        break;
      }
      // Here DS:DX points straight to the name. The name is recorded but queue keeps its files.
      case 2: cancels.push_back(Asciiz(m.memory(), r.ds, r.dx)); break;
      case 4: {
        // The assignment is meant: a non-zero code leaves the switch before memory or DS:SI is
        // touched, and the code below turns it into carry and AX.
        if ((e = status_error)) break;
        std::vector<std::string> shown = entries;
        if (shown.empty())
          for (const std::string& q : queue) shown.push_back(q + std::string(64 - q.size(), '\0'));
        // An entry that starts with a NUL ends the list, so an empty queue still gives the reader
        // something to stop at.
        shown.push_back(std::string(64, '\0'));
        // Entry k lies at 3000:0040 + 64k, so the third one (k = 2) starts at 3000:00C0.
        for (size_t k = 0; k < shown.size(); ++k) m.memory().SetBytes(0x3000, uint16_t(0x40 + 64 * k), shown[k]);
        r.ds = 0x3000;
        r.si = 0x40;
        break;
      }
      case 5: e = end_error; break;
    }
    if (e) r.ax = uint16_t(e);
    // Carry is cleared on success too; otherwise one left over from earlier code would read as a
    // failure.
    r.set_carry(e != 0);
  }
};

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("A.TXT", "a");
    tree.Dir("SUB");
    tree.File("SUB/A.TXT", "a");
    tree.File("SUB/B.TXT", "b");
    tree.File("SUB/C.BAT", "c");
    tree.File("SUB/.HIDDEN", "h");
    tree.Dir("SUB/DIR");
    rig = std::make_unique<Rig>("", std::map<std::string, std::string>{{"PC_DRIVE_C", tree.root()},
                                                                       {"XDG_STATE_HOME", state.root()}});
    auto q = std::make_unique<SubstituteQueue>();
    // The pointer is taken before the move, which leaves q empty. It is good only while the
    // machine keeps this queue.
    spooler = q.get();
    rig->m().SetPrintSpooler(std::move(q));
  }
  Console& c() { return rig->c(); }

  // Declared before rig, so the rig is destroyed first, while the folders it works in still exist.
  DosTree tree, state;
  std::unique_ptr<Rig> rig;
  SubstituteQueue* spooler = nullptr;
};

using Names = std::vector<std::string>;

// Stars and spaces drop out and "?" fills the name to eight and the extension to three: "a*b.t*"
// keeps A and B, adds six "?", then T and two more. "ABC.TXT" has both parts and no star, so it
// goes out unpadded, while "ABC" without an extension is padded.
TEST_F(Toolkit, CancelSendsTheEightPlusThreeForm) {
  struct Case {
    std::string typed, sent;
  } cases[] = {
      {"*.BAT", "????????.BAT"}, {"AB*.*", "AB??????.???"}, {"a*b.t*", "AB??????.T??"},
      {"ABC", "ABC?????.???"},   {".TXT", "????????.TXT"},  {"", "????????.???"},
      {"ABC.TXT", "ABC.TXT"},    {"A?C.TXT", "A?C.TXT"},    {"A B*.T T", "AB??????.TT?"},
  };
  for (const Case& k : cases) {
    const std::string spec = "C:\\SUB\\" + k.typed;
    int error = -1;
    PrintQueueCancel(c(), spec, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(spooler->cancels.back(), "C:\\SUB\\" + k.sent) << k.typed;
    EXPECT_EQ(spec, "C:\\SUB\\" + k.typed) << "the caller's spec is left as it was";
  }
}

TEST_F(Toolkit, NamesAreCompletedFromTheCurrentDirectory) {
  struct Case {
    std::string cwd, typed, completed;
  } cases[] = {
      {"\\", "a.txt", "C:\\A.TXT"},
      {"\\", "\\sub\\a.txt", "C:\\SUB\\A.TXT"},
      {"\\", "sub/a.txt", "C:\\SUB\\A.TXT"},  // "/" is taken as "\"
      {"\\SUB", "a.txt", "C:\\SUB\\A.TXT"},
      {"\\SUB", "\\A.TXT", "C:\\A.TXT"},
      {"\\SUB", "c:\\a.txt", "C:\\A.TXT"},
      {"\\SUB", "C:A.TXT", "C:A.TXT"},  // a drive: nothing is added
      {"\\SUB", "..\\A.TXT", "C:\\SUB\\..\\A.TXT"},
  };
  for (const Case& k : cases) {
    ConChDir(c(), k.cwd);
    // Emptied for each case, so that comparing the whole queue also shows that nothing else was
    // submitted.
    spooler->queue.clear();
    std::string spec = k.typed;
    int count = -1, error = -1;
    PrintQueueSubmit(c(), spec, count, error);
    EXPECT_EQ(error, 0) << k.typed;
    EXPECT_EQ(count, 1) << k.typed;
    // The spec is also an output: the caller gets back the completed, upper-case form.
    EXPECT_EQ(spec, k.completed) << k.typed;
    EXPECT_EQ(spooler->queue, Names{k.completed}) << k.typed;
  }
  ConChDir(c(), "\\SUB");
  int error = -1;
  PrintQueueCancel(c(), "b.*", error);
  PrintQueueCancel(c(), "\\*.txt", error);
  // Completion and padding both apply: "b.*" gets the current directory and seven "?" after the B,
  // while a leading backslash gets just the drive.
  EXPECT_EQ(spooler->cancels, (Names{"C:\\SUB\\B???????.???", "C:\\????????.TXT"}));
}

TEST_F(Toolkit, ASpecEndingInABackslashQueuesEveryNormalFileOfTheDirectory) {
  std::string spec = "c:\\sub\\";
  int count = -1, error = -1;
  PrintQueueSubmit(c(), spec, count, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(spec, "C:\\SUB\\");
  EXPECT_EQ(spooler->queue, (Names{"C:\\SUB\\A.TXT", "C:\\SUB\\B.TXT", "C:\\SUB\\C.BAT"}));  // no hidden file, no directory
}

TEST_F(Toolkit, OneSubmitQueuesAtMost32AndStopsAtAFullQueue) {
  tree.Dir("MANY");
  // Counting from 100 gives every name three digits, so alphabetical and numerical order agree.
  // The first is F100, which makes F131 the 32nd.
  for (int i = 0; i < 40; ++i) tree.File("MANY/F" + std::to_string(100 + i) + ".TXT");
  std::string spec = "\\MANY\\*.TXT";
  int count = -1, error = -1;
  PrintQueueSubmit(c(), spec, count, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 32);
  ASSERT_EQ(spooler->queue.size(), 32u);
  EXPECT_EQ(spooler->queue.back(), "C:\\MANY\\F131.TXT");

  spooler->queue.clear();
  spooler->capacity = 3;
  // Three names fit and the fourth is refused with 8. The count still tells how many got in before
  // the error.
  PrintQueueSubmit(c(), spec, count, error);
  EXPECT_EQ(error, 8);
  EXPECT_EQ(count, 3);
}

TEST_F(Toolkit, TheToolkitsOwnCodes) {
  std::string spec;
  int count = -1, error = -1;
  PrintQueueSubmit(c(), spec, count, error);
  EXPECT_EQ(error, 17);
  spec = "C:\\SUB\\*.EXE";
  PrintQueueSubmit(c(), spec, count, error);
  EXPECT_EQ(error, 18);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(spec, "C:\\SUB\\*.EXE");
  spec = "C:\\NODIR\\*.*";
  EXPECT_EQ(ErrorOf([&] { PrintQueueSubmit(c(), spec, count, error); }), 76);  // not caught
  EXPECT_EQ(spooler->calls, (std::vector<int>{0, 0, 0}));  // installation checks, no submit

  spooler->calls.clear();
  PrintQueueCancel(c(), "", error);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(spooler->calls.empty()) << "no spooler call at all";

  spooler->installed = false;
  spec = "";
  PrintQueueSubmit(c(), spec, count, error);
  // The spec is empty as well, yet the result is 16 and not 17: the installation check comes
  // before the look at the spec.
  EXPECT_EQ(error, 16);
  EXPECT_EQ(PrintQueueInstalled(c()), 0);
}

TEST_F(Toolkit, TheQueueAsANameList) {
  // Names go into slots 1 to 32 and slot 0 is left alone, hence 33. The "old" filling shows which
  // slots a call has written.
  std::array<std::string, 33> names;
  names.fill("old");
  int count = -1, error = -1;
  std::string list = "x";
  PrintQueueStatus(c(), list, error);
  EXPECT_EQ(list, "");
  EXPECT_EQ(error, 0);
  PrintQueueList(c(), names, count, error);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names[1], "old");

  spooler->queue = {"C:\\B.TXT", "C:\\SUB\\A.TXT", "C:\\A.TXT"};
  PrintQueueList(c(), names, count, error);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Names(names.begin(), names.begin() + 5), (Names{"old", "C:\\B.TXT", "C:\\SUB\\A.TXT", "C:\\A.TXT", "old"}));
  // The status call accounts for the lone 4; each of the two list calls sends 4 and then 5.
  EXPECT_EQ(spooler->calls, (std::vector<int>{4, 4, 5, 4, 5}));

  // A 64-character entry without a NUL adds nothing; the entries after it still count.
  spooler->entries = {std::string(64, 'Q'), "C:\\B.TXT" + std::string(56, '\0')};
  PrintQueueStatus(c(), list, error);
  // A bar follows each name, the last one included.
  EXPECT_EQ(list, "C:\\B.TXT|");
  // 40 entries: 32 are read.
  spooler->entries.assign(40, "C:\\A.TXT" + std::string(56, '\0'));
  PrintQueueList(c(), names, count, error);
  EXPECT_EQ(count, 32);
}

TEST_F(Toolkit, AFailedStatusSendsNoEndOfStatus) {
  std::array<std::string, 33> names;
  int count = -1, error = -1;
  spooler->status_error = 5;
  PrintQueueList(c(), names, count, error);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(spooler->calls, std::vector<int>{4});
  spooler->status_error = 0;
  spooler->end_error = 9;
  PrintQueueList(c(), names, count, error);
  EXPECT_EQ(error, 9);  // the end of status gives the routine's error
  PrintQueueCancelAll(c(), error);
  // end_error is still 9, but cancelling everything does not report it.
  EXPECT_EQ(error, 0);
  EXPECT_EQ(spooler->calls.back(), 3);
}

// The other bits must not matter: FFFFh includes bit 0 and gives -1, 0002h has just bit 1 and
// gives 0.
TEST(CarrySet, IsBitZero) {
  EXPECT_EQ(CarrySet(0x0001), -1);
  EXPECT_EQ(CarrySet(0xFFFF), -1);
  EXPECT_EQ(CarrySet(0x0002), 0);
  EXPECT_EQ(CarrySet(0), 0);
}

}  // namespace
