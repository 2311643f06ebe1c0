// Host directories as DOS sees them: opening the regular files among them.
#include "platform/dos/host_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/dos_tree.h"

namespace {

// Opens host paths through OpenRegular and checks the DOS error, the descriptor and the bytes on
// disk. With O_EXCL a name that already exists is refused and its content stays. On success the
// caller owns the descriptor and must close it.
TEST(OpenRegular, ACreateOfANewNameNeverTruncatesOneThatAppeared) {
  DosTree tree;
  tree.File("RACE.TXT", "written by someone else");
  int fd = -1;
  EXPECT_EQ(pc::OpenRegular(tree.Path("RACE.TXT"), O_RDWR | O_CREAT | O_EXCL, fd),
            pc::doserr::kAccessDenied);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(tree.Read("RACE.TXT"), "written by someone else");
  ASSERT_EQ(pc::OpenRegular(tree.Path("NEW.TXT"), O_RDWR | O_CREAT | O_EXCL, fd), 0);
  EXPECT_GE(fd, 0);
  close(fd);
}

TEST(OpenRegular, OnlyRegularFilesOpenAndNoneIsWaitedOn) {
  DosTree tree;
  tree.Dir("SUB");
  // No writer ever opens this fifo, so a blocking open would hang the test.
  mkfifo(tree.Path("fifo").c_str(), 0644);
  int fd = -1;
  EXPECT_EQ(pc::OpenRegular(tree.Path("fifo"), O_RDONLY, fd), pc::doserr::kFileNotFound);
  EXPECT_EQ(pc::OpenRegular(tree.Path("SUB"), O_RDONLY, fd), pc::doserr::kFileNotFound);
  EXPECT_EQ(pc::OpenRegular(tree.Path("none"), O_RDONLY, fd), pc::doserr::kFileNotFound);
  // Still -1 after three failures: none handed out a descriptor.
  EXPECT_EQ(fd, -1);
}

}  // namespace
