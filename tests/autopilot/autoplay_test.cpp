// Every level is won by the autopilot through the real game: `busgame --headless --autoplay` from
// a fresh store, menu buttons to result panel, real physics. One test case per level, so CTest
// runs them side by side.
#include <gtest/gtest.h>

#include <regex>

#include "support/run_support.h"

namespace {

struct Level {
  const char* mode;
  int n;
};

void PrintTo(const Level& l, std::ostream* os) {
  *os << l.mode << " " << l.n;
}

class Autoplay : public ::testing::TestWithParam<Level> {};

TEST_P(Autoplay, WinsTheLevel) {
  const Level l = GetParam();
  e2e::TempDir data;
  const std::string which = std::string(l.mode) + ":" + std::to_string(l.n);
  const e2e::RunResult r =
      e2e::run_busgame({"--headless", "--autoplay", which, "--data-dir", data.path});
  const std::regex won("autoplay: won " + std::string(l.mode) + " " + std::to_string(l.n) +
                       " after ([0-9.]+) s \\(level ([0-9.]+) s\\)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, won)) << r.out << "\n" << r.err.substr(0, 4000);
  EXPECT_EQ(r.exit_code, 0);
  RecordProperty("game_seconds", m[1].str());
  // The level's own time leaves out the boot and the menu.
  EXPECT_LT(std::stod(m[2].str()), std::stod(m[1].str()));
  EXPECT_GT(std::stod(m[2].str()), 10.0);
}

std::vector<Level> all_levels() {
  std::vector<Level> v;
  for (int n = 1; n <= 10; ++n) v.push_back({"pickup", n});
  for (int n = 1; n <= 10; ++n) v.push_back({"parking", n});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Levels, Autoplay, ::testing::ValuesIn(all_levels()),
                         [](const ::testing::TestParamInfo<Level>& i) {
                           return std::string(i.param.mode) + std::to_string(i.param.n);
                         });

TEST(Autoplay, ReportsALossWhenTheRunEndsUnfinished) {
  // With too little time to finish, the run reports a loss and exits 1.
  e2e::TempDir data;
  const e2e::RunResult r = e2e::run_busgame(
      {"--headless", "--autoplay", "parking:1", "--data-dir", data.path, "--seconds", "15"});
  EXPECT_NE(r.out.find("autoplay: lost parking 1 after"), std::string::npos) << r.out;
  EXPECT_EQ(r.exit_code, 1);
}

}  // namespace
