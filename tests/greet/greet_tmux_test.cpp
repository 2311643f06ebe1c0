// The greeting on a terminal of 24 rows (tmux): the rows shown follow the visible cursor, from
// the top of the screen, and the notice of the small terminal goes after two seconds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(GreetTerminal, TwentyFourRowsShowTheRowsFromTheTop) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  tmuxtest::Session s("env -u PC_KEYS -u PC_SCREEN " + tmuxtest::Quote(std::string(SUITE_BINARY_DIR) + "/greet/greet"),
                      "tmux-256color", 24);
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Hit any key 20")) << s.Text();  // the view of rows 11-17 is full
  s.Keys("x");
  ASSERT_TRUE(s.WaitFor("What is your name?")) << s.Text();
  ASSERT_TRUE(s.WaitGone("showing what fits", 3)) << s.Text();
  const std::vector<std::string> lines = Lines(s.Text());
  ASSERT_EQ(lines.size(), 24u) << s.Text();
  // The screen's rows 1-24: the banner, the view of rows 11-17 and the prompt on row 18.
  EXPECT_EQ(lines[0].find("  PrismBASIC PrismBASIC"), 0u) << s.Text();
  EXPECT_NE(lines[16].find("A formatted"), std::string::npos) << s.Text();
  EXPECT_NE(lines[17].find("What is your name?"), std::string::npos) << s.Text();
  EXPECT_EQ(lines[23].find("  PrismBASIC PrismBASIC"), 0u) << s.Text();
  EXPECT_EQ(s.Format("#{cursor_y}"), "17");
  s.Keys("Ann Enter");
  EXPECT_TRUE(s.WaitFor("exit 0", 8)) << s.Text();
}

}  // namespace
