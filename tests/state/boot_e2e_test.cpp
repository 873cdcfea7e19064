// The built busgame boots as a player sees it: ads requested, banners at 2 s, the menu at 3 s.
#include <gtest/gtest.h>

#include <sstream>

#include "support/run_support.h"

namespace {

// The lines of interest in the order they were written.
std::vector<std::string> timeline(const std::string& err) {
  // Texts are compared whole, without their time stamp, so a line that merely contains one of
  // these is not picked up.
  const std::vector<std::string> wanted = {"Requesting Rewarded ad.", "Requesting Interstitial ad.",
                                           "Initialization complete.", "Requesting Banner ad.",
                                           "trace: load mainmanu"};
  std::vector<std::string> out;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    // A line counts only if it starts with a bracketed stamp. In "[2.000] Requesting Banner ad."
    // the "] " is at 6, so the text starts at 8.
    auto close = line.find("] ");
    if (line.empty() || line[0] != '[' || close == std::string::npos) continue;
    std::string text = line.substr(close + 2);
    for (const auto& w : wanted)
      if (text == w) out.push_back(text == "Initialization complete." ? text : line);
  }
  return out;
}

// The parameter adds --offline. Both runs must give the same timeline, since boot may not depend
// on the network.
class BootRun : public ::testing::TestWithParam<bool> {};

TEST_P(BootRun, HeadlessBootTimeline) {
  e2e::TempDir dir;
  std::vector<std::string> args = {"--headless", "--seconds",  "3.5",
                                   "--trace",    "--data-dir", dir.path};
  if (GetParam()) args.push_back("--offline");
  auto r = e2e::run_busgame(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> expected = {
      "[0.000] Requesting Rewarded ad.", "[0.000] Requesting Interstitial ad.",
      "Initialization complete.",        "[2.000] Requesting Banner ad.",
      "[2.000] Requesting Banner ad.",   "[3.000] trace: load mainmanu"};
  EXPECT_EQ(timeline(r.err), expected) << r.err;
  EXPECT_EQ(e2e::count_lines(r.err, "Initialization complete."), 1);
  // The load of the boot scene is not among the wanted lines, so it is checked on its own.
  EXPECT_GE(e2e::line_time(r.err, "trace: load boot"), 0.0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(OnlineAndOffline, BootRun, ::testing::Values(false, true));

}  // namespace
