// End to end: the real binary, headless, walked from the main panel to pick-up level 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "support/run_support.h"

namespace {

// Time of the first "[T] TEXT" line whose text is exactly `text`.
std::optional<double> time_of(const std::string& log, const std::string& text) {
  // For "[4.01] trace: press maintobus" the bracket is found at index 5, so the time is the 4
  // characters from index 1 and the text starts at index 7.
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto close = line.find("] ");
    // Lines of any other shape are passed over before they are cut up. The empty test must come
    // before line[0] is read.
    if (line.empty() || line[0] != '[' || close == std::string::npos) continue;
    if (line.substr(close + 2) == text) return std::stod(line.substr(1, close - 1));
  }
  return std::nullopt;
}

}  // namespace

TEST(MenuEndToEnd, MainToShowroomToModeToPickupLevel1LoadsTheDriveFiveSecondsLater) {
  const auto dir = std::filesystem::temp_directory_path() / "menu_e2e_test";
  // Clears what an earlier run may have left, so the game starts with an empty data directory.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(dir / "data");
  // The last press comes at 5.5 s and the drive should load near 10.5 s, so running for 11.5 s
  // leaves about a second to spare.
  const auto run =
      e2e::run_busgame({"--headless", "--trace", "--data-dir", (dir / "data").string(), "--press",
                        "maintobus@4", "--press", "bustomod@4.5", "--press", "modetopick@5",
                        "--press", "pk_level1@5.5", "--seconds", "11.5"});
  std::stringstream log;
  log << run.err;
  SCOPED_TRACE(log.str());
  const int rc = run.exit_code;
  EXPECT_EQ(rc, 0);

  const auto menu = time_of(log.str(), "trace: load mainmanu");
  const auto showroom = time_of(log.str(), "trace: press maintobus");
  const auto mode = time_of(log.str(), "trace: press bustomod");
  const auto pick = time_of(log.str(), "trace: press modetopick");
  const auto level = time_of(log.str(), "trace: press pk_level1");
  const auto drive = time_of(log.str(), "trace: load gameplay");
  // Every time must be present before the comparisons dereference them. If this stops the test,
  // the directory stays behind until the next run clears it.
  ASSERT_TRUE(menu && showroom && mode && pick && level && drive);
  EXPECT_LT(*menu, *showroom);
  EXPECT_LT(*showroom, *mode);
  EXPECT_LT(*mode, *pick);
  EXPECT_LT(*pick, *level);
  EXPECT_NEAR(*drive - *level, 5.0, 2.5 / 60);
  std::filesystem::remove_all(dir);
}
