// The process runner the end-to-end tests share: a hung program is killed instead of hanging the
// suite, and what the child sees and says comes back intact.
#include <gtest/gtest.h>

#include "support/run_support.h"

namespace {

TEST(ProcessRunner, KillsAProgramThatOutlivesItsTimeLimit) {
  const auto r = e2e::run_process({"/bin/sleep", "30"}, {.env = {}, .timeout_s = 0.2});
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit_code, 128 + 9);
  EXPECT_NE(r.err.find("killed after"), std::string::npos);
}

TEST(ProcessRunner, PassesEnvironmentAndCollectsBothStreamsAndTheExitCode) {
  const auto r =
      e2e::run_process({"/bin/sh", "-c", "echo \"$BUS_RUNNER_PROBE\"; echo oops >&2; exit 3"},
                       {.env = {"BUS_RUNNER_PROBE=first", "BUS_RUNNER_PROBE=second"}});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out, "second\n");  // a later entry replaces an earlier one of the same name
  EXPECT_EQ(r.err, "oops\n");
}

TEST(ProcessRunner, AProgramThatCannotStartIsReportedNotRun) {
  const auto r = e2e::run_process({"/nonexistent/busgame"});
  EXPECT_FALSE(r.timed_out);
  EXPECT_NE(r.exit_code, 0);
}

}  // namespace
