// The CUPS client library loaded on demand: every function found in the system's library, and a
// library that cannot be loaded failing every call of the CUPS queue with its reason.
#include "platform/print/cups_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/print/cups_queue.h"
#include "platform/machine.h"
#include "platform/print/print_spooler.h"
#include "support/dos_tree.h"

namespace {

constexpr const char* kMissing = "libtextsuite-missing.so.0";

std::string Failed(const std::string& file) {
  return "print service: the CUPS client library " + file + " cannot be loaded: ";
}

TEST(CupsLibrary, TheSystemsLibraryHasEveryFunction) {
  pc::CupsLibrary lib;
  std::string why;
  ASSERT_TRUE(pc::LoadCupsLibrary(pc::kCupsLibraryFile, lib, why)) << why;
  EXPECT_EQ(why, "");
  // Every slot filled: a table of pointers the size of one pointer each, none of them null.
  const auto* slot = reinterpret_cast<const unsigned char*>(&lib);
  for (size_t at = 0; at < sizeof lib; at += sizeof(void*)) {
    void* p = nullptr;
    std::memcpy(&p, slot + at, sizeof p);
    EXPECT_NE(p, nullptr) << "function " << at / sizeof(void*) << " of the table";
  }
  // Loaded again, it is the same library.
  pc::CupsLibrary again;
  ASSERT_TRUE(pc::LoadCupsLibrary(pc::kCupsLibraryFile, again, why)) << why;
  EXPECT_EQ(again.cupsGetJobs2, lib.cupsGetJobs2);
  EXPECT_NE(lib.cupsServer(), nullptr);
}

TEST(CupsLibrary, AFileThatCannotBeLoadedSaysWhy) {
  const DosTree dir;
  dir.File("notes.so", "not a library\n");
  const std::string text = dir.Path("notes.so");
  struct Case {
    std::string file;
    std::string reason;  // a part of the loader's own reason
  } cases[] = {
      {kMissing, "cannot open shared object file"},
      {text, "notes.so"},
      {"libtinfo.so.6", "undefined symbol: cupsLastErrorString"},  // a library, but not this one
  };
  for (const Case& c : cases) {
    pc::CupsLibrary lib;
    std::string why;
    EXPECT_FALSE(pc::LoadCupsLibrary(c.file, lib, why)) << c.file;
    EXPECT_EQ(why.substr(0, Failed(c.file).size()), Failed(c.file)) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    EXPECT_EQ(lib.cupsLastErrorString, nullptr) << "left as it was: " << c.file;
  }
}

TEST(CupsLibrary, WithoutItEveryQueueCallIsRefused) {
  pc::CupsQueue queue("LASER", "", kMissing);
  std::string why;
  EXPECT_FALSE(queue.Usable(why));
  EXPECT_EQ(why.substr(0, Failed(kMissing).size()), Failed(kMissing)) << why;
  const std::string said = why;

  std::vector<pc::QueuedFile> files = {{"C:\\A.TXT", "/a.txt"}};
  why.clear();
  EXPECT_EQ(queue.List(files, why), pc::spoolerr::kAccessDenied);
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(why, said);
  why.clear();
  EXPECT_EQ(queue.Add({"C:\\A.TXT", "/a.txt"}, 10, why), pc::spoolerr::kAccessDenied);
  EXPECT_EQ(why, said);
  why.clear();
  EXPECT_EQ(queue.Remove([](const pc::QueuedFile&) { return true; }, why), pc::spoolerr::kAccessDenied);
  EXPECT_EQ(why, said);
  why.clear();
  EXPECT_EQ(queue.Clear(why), pc::spoolerr::kAccessDenied);
  EXPECT_EQ(why, said);
}

// The spooler on such a queue is not installed, and says why on one line.
TEST(CupsLibrary, WithoutItTheSpoolerIsNotInstalled) {
  const DosTree tree, state;
  pc::Settings s;
  s.drive_c = tree.root();
  s.state_home = state.root();
  pc::Machine m(s, pc::MakeVirtualClock());
  std::vector<std::string> said;
  m.SetDiagnostics([&](const std::string& line) { said.push_back(line); });
  m.SetPrintSpooler(std::make_unique<pc::PrintSpooler>(std::make_unique<pc::CupsQueue>("LASER", "", kMissing), 10));
  pc::Regs r;
  r.ax = 0x0100;
  m.Interrupt(0x2F, r);
  EXPECT_EQ(r.al(), 0x00);  // not installed
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].substr(0, Failed(kMissing).size()), Failed(kMissing)) << said[0];
}

}  // namespace
