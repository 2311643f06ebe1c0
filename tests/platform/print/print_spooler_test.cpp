// INT 2Fh AH=01h: the resident PRINT spooler, its error codes, its status copy and its state
// file (format, permissions, lock, damaged and newer files, several programs at once).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <set>

#include "support/dos_tree.h"
#include "platform/dos/dosfs.h"
#include "platform/machine.h"
#include "platform/print/print_spooler.h"
#include "platform/print/queue_file.h"

namespace {

// Submit puts the parameter packet at offset 0000 of this segment and the name at 0100, while
// Cancel uses the name alone. The packet bytes in Submit, and in the eight-program test, spell the
// segment out as 00 50, so a change here has to be made there too.
constexpr uint16_t kBuf = 0x5000;  // a free segment for the packet and the names

// A machine with drive C: on a tree of its own and the queue in a state folder of its own.
class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("A.TXT", "a");
    tree.File("B.TXT", "b");
    tree.Dir("X");
    tree.File("X/ABC.TXT", "abc");
    tree.File("X/ABD.BAT", "abd");
    tree.File("X/LongFileName.text", "long");
    tree.Dir("X/DEEP");
    Boot();
  }
  // The state folder is separate from drive C:, so the queue file never turns up among the files a
  // test submits.
  pc::Settings Config(int queue = 10, bool on = true) const {
    pc::Settings s;
    s.drive_c = tree.root();
    s.state_home = state.root();
    s.spooler_queue = queue;
    s.spooler = on;
    return s;
  }
  // A fresh run: nothing carries over but what is on disk.
  void Boot(int queue = 10, bool on = true) {
    // The trees stay as they are, so the new machine finds the queue file the last one left. The
    // recorded messages are cleared too, which lets a test count those of one run.
    m = std::make_unique<pc::Machine>(Config(queue, on), pc::MakeVirtualClock());
    said.clear();
    m->SetDiagnostics([this](const std::string& line) { said.push_back(line); });
  }
  pc::Regs Call(uint8_t function, pc::Regs r = {}) {
    // AH=01h selects the spooler and AL the function, so function 04h goes out as AX=0104h.
    // Whatever AX the caller set is overwritten.
    r.ax = uint16_t(0x0100 | function);
    m->Interrupt(0x2F, r);
    return r;
  }
  bool Installed() { return Call(0x00).al() == 0xFF; }
  // The code of a failed call, 0 when the carry flag is clear.
  static int Code(const pc::Regs& r) { return r.carry() ? r.al() : 0; }
  int Submit(const std::string& name) {
    // The added NUL ends the name as DOS expects. It also overwrites enough of a longer name left
    // by an earlier call.
    m->memory().SetBytes(kBuf, 0x100, name + '\0');
    // The length 5 is needed because the literal starts with a NUL and would otherwise give an
    // empty string. After the level byte come offset 00 01 and segment 00 50, low byte first.
    m->memory().SetBytes(kBuf, 0x000, std::string("\0\x00\x01\x00\x50", 5));  // level 0, 5000:0100
    pc::Regs r;
    r.ds = kBuf;
    r.dx = 0;
    return Code(Call(0x01, r));
  }
  // Function 02h takes DS:DX pointing at the name itself, with no packet in between, so DX is
  // 0100h here and 0 in Submit.
  int Cancel(const std::string& name) {
    m->memory().SetBytes(kBuf, 0x100, name + '\0');
    pc::Regs r;
    r.ds = kBuf;
    r.dx = 0x100;
    return Code(Call(0x02, r));
  }
  // The queue as a status call shows it, and the end of status.
  std::vector<std::string> Queue() {
    pc::Regs r = Call(0x04);
    EXPECT_EQ(Code(r), 0);
    std::vector<std::string> names;
    // Entries are 64 bytes apart and the list ends at one that starts with NUL. That empty entry
    // is the loop's sole end, so a status copy without it would keep the loop running.
    for (uint16_t off = r.si;; off = uint16_t(off + 64)) {
      std::string entry = m->memory().Bytes(r.ds, off, 64);
      if (entry[0] == '\0') break;
      names.push_back(entry.substr(0, entry.find('\0')));
    }
    // Every status call is paired with an end of status, made after the names have been copied out
    // of the machine's memory.
    EXPECT_EQ(Code(Call(0x05)), 0);
    return names;
  }
  std::string StateFile() const { return state.Read("textsuite/print-queue"); }
  // The folder is made first because a test may plant a state file before any submit has created
  // it.
  void WriteState(const std::string& text) const {
    state.Dir("textsuite");
    state.File("textsuite/print-queue", text);
  }

  // Members are destroyed in reverse order, so the machine goes before the trees it works on.
  DosTree tree, state;
  std::unique_ptr<pc::Machine> m;
  std::vector<std::string> said;
};

using Names = std::vector<std::string>;

TEST_F(Spooler, InstallationCheck) {
  EXPECT_TRUE(Installed());
  Boot(10, false);
  pc::Regs r = Call(0x00);
  EXPECT_EQ(r.ax, 0x0100);  // nothing resident: the registers come back as they went
  // A spooler switched off by the settings is no failure, so nothing is reported, unlike a state
  // file that cannot be used.
  EXPECT_TRUE(said.empty());
}

TEST_F(Spooler, SubmitQueuesTheDosFullPathInOrder) {
  // The change of directory gives the two names without a leading backslash, "ABD.BAT" and
  // "C:LongFileName.text", their place in X.
  ASSERT_TRUE(m->dos().ChangeDir("X") == 0);
  EXPECT_EQ(Submit("c:\\x\\abc.txt"), 0);
  EXPECT_EQ(Submit("ABD.BAT"), 0);              // relative to the current directory
  EXPECT_EQ(Submit("C:\\X\\DEEP\\..\\LONGFI~1.TEX"), 0);
  EXPECT_EQ(Submit("C:LongFileName.text"), 0);  // a host name shows as its DOS name
  // The last two submits name the same file and both stay: the queue does not merge duplicates.
  EXPECT_EQ(Queue(), (Names{"C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT", "C:\\X\\LONGFI~1.TEX", "C:\\X\\LONGFI~1.TEX"}));
}

TEST_F(Spooler, SubmitErrors) {
  // 8.3 names that stay as they are: the full path of A.TXT is 63 characters long.
  const std::string dirs = "D2345678/D2345678/D2345678/D2345678/D2345678/D234/E234";
  // The length adds up as 3 for "C:\", 5 times 9, twice 5 and 5 for "A.TXT", which is 63. With its
  // NUL that just fills a 64-byte status entry; "AB.TXT" makes 64 characters and is refused with
  // code 12.
  tree.Dir(dirs);
  tree.File(dirs + "/A.TXT");
  tree.File(dirs + "/AB.TXT");
  const std::string deep = "C:\\D2345678\\D2345678\\D2345678\\D2345678\\D2345678\\D234\\E234\\";
  ASSERT_EQ((deep + "A.TXT").size(), 63u);
  struct Case {
    std::string name;
    int code;
  } cases[] = {
      {"C:\\NONE.TXT", 2},      {"C:\\X", 2},  // a directory is no file to print
      {"C:\\X\\*.TXT", 2},      {"", 2},
      {"C:\\NODIR\\A.TXT", 3},  {"D:\\A.TXT", 3},
      {deep + "AB.TXT", 12},    {deep + "A.TXT", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Submit(c.name), c.code) << c.name;
  // The one accepted name is the whole queue, so none of the refused submits left an entry behind.
  EXPECT_EQ(Queue(), Names{deep + "A.TXT"});
}

TEST_F(Spooler, AFullQueueRefusesWithCode8) {
  Boot(2);
  EXPECT_EQ(Submit("C:\\A.TXT"), 0);
  EXPECT_EQ(Submit("C:\\B.TXT"), 0);
  EXPECT_EQ(Submit("C:\\X\\ABC.TXT"), 8);
  EXPECT_EQ(Queue(), (Names{"C:\\A.TXT", "C:\\B.TXT"}));
}

TEST_F(Spooler, CancelMatchesTheTemplateInTheResolvedDirectory) {
  // Code 2 means the directory exists but no queued file matches, 3 that the directory does not
  // resolve, 12 that the name is too long. "ABC" without an extension does not match ABC.TXT,
  // because its blank extension differs from TXT. The template with 60 letters is 5 + 60 = 65
  // characters long.
  struct Case {
    std::string name;
    int code;
    Names left;
  } cases[] = {
      {"C:\\X\\ABC?????.???", 0, {"C:\\A.TXT", "C:\\X\\ABD.BAT"}},  // "?" matches a padding blank
      {"C:\\X\\AB??????.???", 0, {"C:\\A.TXT"}},
      {"c:\\x\\deep\\..\\ABC.TXT", 0, {"C:\\A.TXT", "C:\\X\\ABD.BAT"}},
      {"C:\\????????.???", 0, {"C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT"}},  // the root's only
      {"C:\\X\\ABC", 2, {"C:\\A.TXT", "C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT"}},
      {"C:\\X\\DEEP\\????????.???", 2, {"C:\\A.TXT", "C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT"}},
      {"C:\\NODIR\\????????.???", 3, {"C:\\A.TXT", "C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT"}},
      {"C:\\X\\ABC.TXT\\????????.???", 3, {"C:\\A.TXT", "C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT"}},
      {"C:\\X\\" + std::string(60, 'A'), 12, {"C:\\A.TXT", "C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT"}},
  };
  for (const Case& c : cases) {
    // Emptying the queue and submitting the same three files again makes each case independent of
    // what the one before cancelled.
    ASSERT_EQ(Code(Call(0x03)), 0);
    for (const char* f : {"C:\\A.TXT", "C:\\X\\ABC.TXT", "C:\\X\\ABD.BAT"}) ASSERT_EQ(Submit(f), 0);
    EXPECT_EQ(Cancel(c.name), c.code) << c.name;
    EXPECT_EQ(Queue(), c.left) << c.name;
  }
}

TEST_F(Spooler, StatusCopiesTheQueueAndChangesNothingOnDisk) {
  // An empty queue: one NUL entry, and no state file is made by reading it.
  pc::Regs r = Call(0x04);
  EXPECT_EQ(Code(r), 0);
  EXPECT_EQ(r.ds, pc::seg::kSpooler);
  EXPECT_EQ(m->memory().Bytes(r.ds, r.si, 64), std::string(64, '\0'));
  EXPECT_FALSE(std::filesystem::exists(state.Path("textsuite/print-queue")));
  EXPECT_EQ(Code(Call(0x05)), 0);
  EXPECT_EQ(Code(Call(0x05)), 0);  // nothing held: still a success

  ASSERT_EQ(Submit("C:\\A.TXT"), 0);
  ASSERT_EQ(Submit("C:\\X\\ABC.TXT"), 0);
  struct stat before {}, after {};
  ASSERT_EQ(stat(state.Path("textsuite/print-queue").c_str(), &before), 0);
  r = Call(0x04);
  // Names are padded with NULs to 64 bytes: 8 + 56 for the first and 12 + 52 for the second. A
  // third entry of NULs ends the list.
  EXPECT_EQ(m->memory().Bytes(r.ds, r.si, 192),
            "C:\\A.TXT" + std::string(56, '\0') + "C:\\X\\ABC.TXT" + std::string(52, '\0') + std::string(64, '\0'));
  EXPECT_EQ(Code(Call(0x05)), 0);
  ASSERT_EQ(stat(state.Path("textsuite/print-queue").c_str(), &after), 0);
  // A file replaced by a new one would show another inode, and one rewritten in place another
  // modification time, so both are compared.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(Code(Call(0x06)), 1);  // no such function
}

TEST_F(Spooler, TheQueueOutlivesTheRunInAFileCatCanRead) {
  // The host name holds a real tab, which DOS shows as the alias TABHER~1.
  tree.File("X/tab\there", "t");
  ASSERT_EQ(Submit("C:\\A.TXT"), 0);
  ASSERT_EQ(Submit("C:\\X\\TABHER~1"), 0);
  Boot();
  EXPECT_EQ(Queue(), (Names{"C:\\A.TXT", "C:\\X\\TABHER~1"}));
  // A raw tab separates the DOS name from the host path, so the tab inside the path is written as
  // a backslash and "t". Otherwise the line could not be split again.
  EXPECT_EQ(StateFile(), "textsuite print queue, format 1\n"
                         "C:\\A.TXT\t" + tree.Path("A.TXT") + "\n"
                         "C:\\X\\TABHER~1\t" + tree.Path("X/tab\\there") + "\n");
  struct stat st {};
  ASSERT_EQ(stat(state.Path("textsuite").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const char* f : {"textsuite/print-queue", "textsuite/print-queue.lock"}) {
    ASSERT_EQ(stat(state.Path(f).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  EXPECT_FALSE(std::filesystem::exists(state.Path("textsuite/print-queue.new")));
  EXPECT_EQ(Code(Call(0x03)), 0);
  // Clearing the queue keeps the file with its heading line and does not delete it.
  EXPECT_EQ(StateFile(), "textsuite print queue, format 1\n");
}

TEST_F(Spooler, ADamagedOrNewerStateFileIsLeftAsItIs) {
  const std::string texts[] = {
      "textsuite print queue, format 1\nC:\\A.TXT " + tree.Path("A.TXT") + "\n",
      "textsuite print queue, format 2\nsomething else\n",
      "my shopping list\n",
  };
  // The first text has a space where the tab belongs, the second a newer format number, the third
  // no heading at all. All three must end the same way: not installed, code 5 for every call and
  // the file unchanged.
  for (const std::string& text : texts) {
    WriteState(text);
    Boot();
    EXPECT_FALSE(Installed()) << text;
    ASSERT_EQ(said.size(), 1u) << text;
    EXPECT_NE(said[0].find(state.Path("textsuite/print-queue")), std::string::npos) << said[0];
    EXPECT_EQ(Submit("C:\\B.TXT"), 5);
    EXPECT_EQ(Cancel("C:\\????????.???"), 5);
    EXPECT_EQ(Code(Call(0x03)), 5);
    EXPECT_EQ(Code(Call(0x04)), 5);
    EXPECT_EQ(said.size(), 1u) << "said once a run";
    EXPECT_EQ(StateFile(), text);
  }
  // No Boot followed the last text, so the message still held here is the one about the shopping
  // list.
  EXPECT_NE(said[0].find("does not name the print-queue format"), std::string::npos) << said[0];
}

// Whatever stands where the new queue is written, and is no regular file, is refused at once
// and left as it is, with the queue and the lock: a FIFO there never holds the spooler.
TEST_F(Spooler, ANewFileThatIsNotARegularFileIsRefusedUntouched) {
  const std::string text = "textsuite print queue, format 1\nC:\\A.TXT\t" + tree.Path("A.TXT") + "\n";
  const std::string fresh = state.Path("textsuite/print-queue.new");
  struct Case {
    const char* kind;
    std::function<void()> make;
    mode_t type;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(fresh.c_str(), 0600), 0); }, S_IFIFO},
      {"a directory", [&] { state.Dir("textsuite/print-queue.new"); }, S_IFDIR},
      {"a link to a file", [&] { ASSERT_EQ(symlink(tree.Path("B.TXT").c_str(), fresh.c_str()), 0); }, S_IFLNK},
      {"a socket", [&] {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         // The socket address has a small fixed space for the path, and the copy below does not
         // check the length itself.
         ASSERT_LT(fresh.size(), sizeof a.sun_path);
         std::strcpy(a.sun_path, fresh.c_str());
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
         // Closing the socket leaves its name in the file system, so the path keeps its socket
         // type for the check below.
         close(fd);
       }, S_IFSOCK},
  };
  for (const Case& k : cases) {
    WriteState(text);
    // This clears what the previous kind left there. A link is removed itself, not the file it
    // points to.
    std::filesystem::remove_all(fresh);
    k.make();
    for (bool with_reader : {false, true}) {
      if (with_reader && k.type != S_IFIFO) continue;
      // A FIFO that someone reads opens without waiting; it is refused all the same.
      const int reader = with_reader ? open(fresh.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      Boot();
      // Opening a FIFO for writing can block until someone reads it. On a thread of its own, a
      // submit that hangs becomes a failure after three seconds instead of stopping the test run.
      auto submit = std::async(std::launch::async, [&] { return Submit("C:\\B.TXT"); });
      if (submit.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << k.kind << ": the submit waits";
        const int release = open(fresh.c_str(), O_RDONLY | O_NONBLOCK);  // lets it go on
        submit.wait();
        close(release);
      }
      EXPECT_EQ(submit.get(), 5) << k.kind;
      if (reader >= 0) {
        char buf[64];
        // With nothing in the FIFO the read gives 0 when no writer has it open, or -1 when one
        // does; one byte or more means the spooler wrote into it.
        EXPECT_LE(read(reader, buf, sizeof buf), 0) << "nothing was written into the FIFO";
        close(reader);
      }
      EXPECT_EQ(said, Names{fresh + " is not a regular file; it is left as it is"}) << k.kind;
      EXPECT_EQ(StateFile(), text) << k.kind;
      struct stat st {};
      // lstat looks at the link itself; stat would follow it and report the regular file behind
      // it.
      ASSERT_EQ(lstat(fresh.c_str(), &st), 0) << k.kind;
      EXPECT_EQ(st.st_mode & S_IFMT, k.type) << k.kind;
      // B.TXT is the target of the link case, so a write through the link would show here.
      EXPECT_EQ(tree.Read("B.TXT"), "b") << k.kind;
      // The lock was let go: the next program reads the queue at once.
      Boot();
      EXPECT_EQ(Queue(), Names{"C:\\A.TXT"}) << k.kind;
    }
  }
}

TEST_F(Spooler, AStateFolderThatCannotBeMadeMeansNotInstalled) {
  state.File("file");
  pc::Settings s = Config();
  // The state home is a regular file, so no folder can be made below it.
  s.state_home = state.Path("file");
  m = std::make_unique<pc::Machine>(s, pc::MakeVirtualClock());
  m->SetDiagnostics([this](const std::string& line) { said.push_back(line); });
  EXPECT_FALSE(Installed());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(state.Path("file")), std::string::npos) << said[0];
}

TEST_F(Spooler, EightProgramsAtOnceLoseNothing) {
  constexpr int kPrograms = 8, kEach = 4;
  for (int p = 0; p < kPrograms; ++p)
    for (int f = 0; f < kEach; ++f) tree.File("P" + std::to_string(p) + "F" + std::to_string(f) + ".TXT");
  // Eight programs with four files each make 32 submits, so the queue has room for all of them
  // even if no cancel has happened yet, and code 8 cannot occur.
  const pc::Settings s = Config(32);
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each child builds its own machine after the fork, so the programs meet only in the files
      // on disk, as separate runs would.
      pc::Machine pm(s, pc::MakeVirtualClock());
      auto call = [&](uint8_t fn, const std::string& name) {
        pm.memory().SetBytes(kBuf, 0x100, name + '\0');
        pm.memory().SetBytes(kBuf, 0x000, std::string("\0\x00\x01\x00\x50", 5));
        pc::Regs r;
        r.ax = uint16_t(0x0100 | fn);
        r.ds = kBuf;
        r.dx = fn == 1 ? 0 : 0x100;
        pm.Interrupt(0x2F, r);
        return r.carry() ? r.al() : 0;
      };
      // The codes are ORed together, so a single failed call makes the child's exit status 1.
      int bad = 0;
      for (int f = 0; f < kEach; ++f) bad |= call(1, "C:\\P" + std::to_string(p) + "F" + std::to_string(f) + ".TXT");
      bad |= call(2, "C:\\P" + std::to_string(p) + "F0.TXT");  // each cancels its first
      // _exit leaves at once, without returning into the test runner or running the exit handlers
      // copied from the parent.
      _exit(bad ? 1 : 0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<pc::QueuedFile> files;
  std::string why;
  bool future = false;
  ASSERT_TRUE(pc::ParseQueueFile(StateFile(), files, why, future)) << why;
  // The order of the entries depends on how the programs interleave, so the names are compared
  // without it. A multiset still notices a name queued twice.
  std::multiset<std::string> got, want;
  for (const pc::QueuedFile& f : files) got.insert(f.dos);
  for (int p = 0; p < kPrograms; ++p)
    for (int f = 1; f < kEach; ++f) want.insert("C:\\P" + std::to_string(p) + "F" + std::to_string(f) + ".TXT");
  EXPECT_EQ(got, want);
}

TEST(QueueFileText, ReadsWhatItWritesAndRefusesWhatItDidNot) {
  // The second path holds each kind of character that needs escaping: a backslash, a tab, both
  // line ends and another control character.
  const std::vector<pc::QueuedFile> files = {{"C:\\A.TXT", "/a b/A.TXT"}, {"C:\\X\\B", "/x\\y\t\n\r\x01z"}};
  const std::string text = pc::FormatQueueFile(files);
  EXPECT_EQ(text, "textsuite print queue, format 1\nC:\\A.TXT\t/a b/A.TXT\nC:\\X\\B\t/x\\\\y\\t\\n\\r\\x01z\n");
  std::vector<pc::QueuedFile> back;
  std::string why;
  // It starts as true so that the check below proves the parser sets it to false.
  bool future = true;
  ASSERT_TRUE(pc::ParseQueueFile(text, back, why, future)) << why;
  EXPECT_EQ(back, files);
  EXPECT_FALSE(future);

  const std::string head = "textsuite print queue, format 1\n";
  // The future flag tells a newer format from a damaged file, though both are refused. Among the
  // damaged ones are a DOS name without a drive, one of 3 + 61 = 64 characters, a host path that
  // is not absolute, an unknown escape and a hex escape with one digit.
  struct Case {
    std::string text;
    bool ok;
    bool future;
  } cases[] = {
      {head, true, false},
      {head + "\nC:\\A\t/a", true, false},  // blank lines and a last line without its end
      {"textsuite print queue, format 3\n", false, true},
      {"", false, false},
      {"textsuite print queue, format \n", false, false},
      {head + "C:\\A /a\n", false, false},
      {head + "A.TXT\t/a\n", false, false},
      {head + "C:\\" + std::string(61, 'A') + "\t/a\n", false, false},
      {head + "C:\\A\ta\n", false, false},
      {head + "C:\\A\t/a\\q\n", false, false},
      {head + "C:\\A\t/a\\x4\n", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::ParseQueueFile(c.text, back, why, future), c.ok) << c.text;
    EXPECT_EQ(future, c.future) << c.text;
  }
}

}  // namespace
