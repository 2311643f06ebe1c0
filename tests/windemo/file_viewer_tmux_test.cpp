// The file viewer in a real terminal (tmux): the picker opened on an empty name, a walk into a
// subdirectory and back out through "..\", and a file viewed full screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/dos_tree.h"
#include "support/tmux_session.h"
#include "windemo/windemo_session.h"

namespace {

using tmuxtest::Session;

TEST(FileViewerTmux, ThePickerWalksDownAndBackAndAFileIsViewed) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  tree.File("NOTES.TXT", "first line of the notes\r\nsecond line\r\n");
  tree.Dir("SUB");
  tree.File("SUB/INNER.TXT", "inner text\r\n");
  Session s("cd " + tmuxtest::Quote(tree.root()) + " && env -u PC_KEYS -u PC_SCREEN PC_DRIVE_C=" +
            tmuxtest::Quote(tree.root()) + " " + tmuxtest::Quote(WindemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));

  // Demos, File / List Window, Enter on the empty name: the picker on C:\.
  s.Keys("d");
  ASSERT_TRUE(s.WaitFor("File / List Window")) << s.Text();
  s.Keys("Down Down Enter");
  ASSERT_TRUE(s.WaitFor("Enter a Text File Name to Display")) << s.Text();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("NOTES   .TXT")) << s.Text();
  EXPECT_NE(s.Text().find("SUB\\"), std::string::npos) << s.Text();

  // Into SUB: its file and "..\"; back out: C:\ again.
  s.Keys("Down Enter");
  ASSERT_TRUE(s.WaitFor("INNER   .TXT")) << s.Text();
  EXPECT_NE(s.Text().find("..\\"), std::string::npos) << s.Text();
  EXPECT_EQ(s.Text().find("NOTES"), std::string::npos) << s.Text();
  s.Keys("Down Enter");
  ASSERT_TRUE(s.WaitFor("NOTES   .TXT")) << s.Text();
  EXPECT_EQ(s.Text().find("INNER"), std::string::npos) << s.Text();

  // The file, full screen, then back to the pull-down.
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("first line of the notes")) << s.Text();
  EXPECT_NE(s.Text().find("LIST DEMO"), std::string::npos) << s.Text();
  EXPECT_NE(s.Text().find("C:\\NOTES   .TXT"), std::string::npos) << s.Text();
  EXPECT_NE(s.Text().find("second line"), std::string::npos) << s.Text();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitGone("LIST DEMO")) << s.Text();
  ASSERT_TRUE(s.WaitFor("Pop Windows")) << s.Text();
  Settle();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitGone("Pop Windows")) << s.Text();
  Settle();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("exit 0", 8)) << s.Text();
}

}  // namespace
