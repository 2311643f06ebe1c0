// The DOS handle table: reads, writes, seeks and closes, and the gathering of small writes.
#include "platform/dos/dos_handles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// A new host file under a new handle, open for reading and writing.
int Create(pc::DosHandles& handles, const std::string& path, uint16_t& h) {
  return handles.Add(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644), 2, h);
}

TEST(DosHandles, SmallWritesAreGatheredAndWrittenAtTheirTime) {
  DosTree tree;
  pc::DosHandles fs;
  uint16_t h = 0;
  ASSERT_EQ(Create(fs, tree.Path("OUT.TXT"), h), 0);
  size_t put = 0;
  ASSERT_EQ(fs.Write(h, "abc", 3, put), 0);
  EXPECT_EQ(put, 3u);
  EXPECT_EQ(tree.Read("OUT.TXT"), "");  // held back
  fs.FlushAll();
  EXPECT_EQ(tree.Read("OUT.TXT"), "abc");

  const std::string big(70000, 'x');  // past 64 KiB: written at once
  ASSERT_EQ(fs.Write(h, big.data(), big.size(), put), 0);
  EXPECT_EQ(tree.Read("OUT.TXT").size(), 70003u);

  ASSERT_EQ(fs.Write(h, "d", 1, put), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  ASSERT_EQ(fs.Write(h, "e", 1, put), 0);  // what was held for 50 ms goes out with it
  EXPECT_EQ(tree.Read("OUT.TXT").size(), 70005u);

  ASSERT_EQ(fs.Write(h, "f", 1, put), 0);
  int64_t pos = 0;
  ASSERT_EQ(fs.Seek(h, 0, 1, pos), 0);  // a seek sees every byte written
  EXPECT_EQ(pos, 70006);
  ASSERT_EQ(fs.Write(h, "g", 1, put), 0);
  ASSERT_EQ(fs.Close(h), 0);
  EXPECT_EQ(tree.Read("OUT.TXT").size(), 70007u);
}

TEST(DosHandles, AnotherHandleSeesWhatWasWrittenInOrder) {
  DosTree tree;
  pc::DosHandles fs;
  uint16_t a = 0, b = 0;
  size_t n = 0;
  ASSERT_EQ(Create(fs, tree.Path("SHARED.TXT"), a), 0);
  ASSERT_EQ(fs.Write(a, "hello", 5, n), 0);
  ASSERT_EQ(fs.Add(open(tree.Path("SHARED.TXT").c_str(), O_RDWR), 2, b), 0);
  char buf[8] = {};
  ASSERT_EQ(fs.Read(b, buf, sizeof buf, n), 0);
  EXPECT_EQ(std::string(buf, n), "hello");
  int64_t pos = 0;
  ASSERT_EQ(fs.Seek(b, 0, 0, pos), 0);
  ASSERT_EQ(fs.Seek(a, 0, 0, pos), 0);
  ASSERT_EQ(fs.Write(b, "B", 1, n), 0);  // B first, then A over it, as DOS would write them
  ASSERT_EQ(fs.Write(a, "A", 1, n), 0);
  ASSERT_EQ(fs.Close(a), 0);
  ASSERT_EQ(fs.Close(b), 0);
  EXPECT_EQ(tree.Read("SHARED.TXT"), "Aello");
}

TEST(DosHandles, AWriteThatFailsLaterIsReportedByTheClose) {
  DosTree tree;
  pc::DosHandles fs;
  uint16_t h = 0;
  size_t n = 0;
  ASSERT_EQ(Create(fs, tree.Path("LIMITED.TXT"), h), 0);
  ASSERT_EQ(fs.Write(h, "0123456789abcdef", 16, n), 0);  // held back
  // The host refuses more than 8 bytes a file while the held bytes are written.
  WithFileSizeLimit(8, [&] { fs.FlushAll(); });
  EXPECT_EQ(fs.Write(h, "x", 1, n), pc::doserr::kWriteFault);  // the next write says so
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(fs.Close(h), pc::doserr::kWriteFault);  // and the close
  EXPECT_EQ(tree.Read("LIMITED.TXT"), "01234567");
}

TEST(DosHandles, AWriteThroughAReadHandleIsAccessDeniedAtOnce) {
  DosTree tree;
  tree.File("IN.TXT", "kept");
  pc::DosHandles handles;
  uint16_t h = 0;
  ASSERT_EQ(handles.Add(open(tree.Path("IN.TXT").c_str(), O_RDONLY), 0, h), 0);
  size_t put = 9;
  EXPECT_EQ(handles.Write(h, "lost", 4, put), pc::doserr::kAccessDenied);
  EXPECT_EQ(put, 0u);
  EXPECT_EQ(handles.Close(h), 0);  // nothing was held back to fail later
  EXPECT_EQ(tree.Read("IN.TXT"), "kept");
}

TEST(DosHandles, NumbersFromFiveAndRefusesPastTheTable) {
  DosTree tree;
  pc::DosHandles handles;
  uint16_t h = 0;
  ASSERT_EQ(Create(handles, tree.Path("A"), h), 0);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(handles.Close(7), pc::doserr::kInvalidHandle);
}

}  // namespace
