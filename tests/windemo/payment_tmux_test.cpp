// The payment form in a real terminal (tmux): the fields typed into, the payment computed, the
// calculator popped up over the form and closed again, the form closed, the program ended.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/runner.h"
#include "support/tmux_session.h"
#include "windemo/windemo_session.h"
#include "windemo/windemo.h"

namespace {

using tmuxtest::Session;

TEST(PaymentTmux, TypesIntoTheFormAndUsesTheCalculator) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  Session s("env -u PC_KEYS -u PC_SCREEN -u PC_MOUSE " + tmuxtest::Quote(WindemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));
  s.Keys("d");
  ASSERT_TRUE(s.WaitFor("Field Input")) << s.Text();
  s.Keys("Up Enter");
  ASSERT_TRUE(s.WaitFor("[ Payment Calculator ]")) << s.Text();

  // The fields typed in (a mistyped letter refused on the way), then F2.
  s.Keys("10000 Enter 1 x 2 Enter 12 F2");
  ASSERT_TRUE(s.WaitFor("Payment:     888.49")) << s.Text();
  EXPECT_NE(s.Text().find("Principal Amount:   10000.00"), std::string::npos) << s.Text();

  // The calculator over the form, with the keypad's digits and operators.
  s.Keys("F5");
  ASSERT_TRUE(s.WaitFor("[ Calculator ]")) << s.Text();
  s.Keys("KP7 KP* KP6 Enter");
  ASSERT_TRUE(s.WaitFor("42.0000")) << s.Text();
  RunResult headless = RunInProcess(
      WindemoProgram(), "x{Wait:100}d{Up}{Enter}10000{Enter}1x2{Enter}12{F2}{F5}7*6{Enter}");
  EXPECT_EQ(headless.status, kStatusScriptEnded);
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(headless.dump), "the calculator over the form");
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitGone("[ Calculator ]")) << s.Text();
  EXPECT_NE(s.Text().find("Payment:     888.49"), std::string::npos) << s.Text();

  // Esc closes the form, then the pull-down, then the bar: the program ends with status 0.
  Settle();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitGone("[ Payment Calculator ]")) << s.Text();
  Settle();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitGone("Field Input")) << s.Text();
  Settle();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("exit 0", 8)) << s.Text();
}

}  // namespace
