/*
 * Checks how the engine takes in work posted for its main thread and how it keeps its log. Posted
 * functions wait in order until run_frame() drains them. Log lines carry the engine's unscaled
 * time, go to each sink as they are written and stay in a list of limited length.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine.h"

namespace {

TEST(HandOver, WorkPostedFromAnotherThreadRunsOnTheMainThreadNextFrameInOrder) {
  eng::Engine e;
  std::vector<int> ran;
  std::thread::id main_id = std::this_thread::get_id();
  bool on_main = true;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i)
      e.post_to_main([&, i] {
        ran.push_back(i);
        on_main = on_main && std::this_thread::get_id() == main_id;
      });
  });
  // After the join all 100 posts are done, so the empty list below shows that posting itself ran
  // nothing.
  t.join();
  EXPECT_TRUE(ran.empty());  // nothing runs until the next frame
  e.run_frame(1.0 / 60);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_TRUE(on_main);
}

TEST(HandOver, WorkPostedDuringTheDrainWaitsForTheFrameAfter) {
  eng::Engine e;
  int stage = 0;
  e.post_to_main([&] {
    // The inner post arrives while the queue is being drained; holding it for the next frame keeps
    // work that reposts itself from trapping a frame forever.
    stage = 1;
    e.post_to_main([&] { stage = 2; });
  });
  e.run_frame(1.0 / 60);
  EXPECT_EQ(stage, 1);
  e.run_frame(1.0 / 60);
  EXPECT_EQ(stage, 2);
}

TEST(Log, LinesCarryTheUnscaledTime) {
  eng::Engine e({.assets_dir = "", .trace = false, .echo_log = false});
  // 90 frames of 1/60 s add up to 1.5 s.
  for (int i = 0; i < 90; ++i) e.run_frame(1.0 / 60);
  e.log("hello");
  auto lines = e.recent_log();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].time, 1.5, 1e-9);
}

// A long run does not grow the engine's log without end; a sink still sees every line, in order.
TEST(Log, KeepsOnlyRecentLinesWhileASinkSeesThemAll) {
  eng::Engine e({.assets_dir = "", .trace = false, .echo_log = false, .log_keep = 100});
  std::vector<std::string> seen;
  e.add_log_sink([&](const eng::LogLine& l) { seen.push_back(l.text); });
  for (int i = 0; i < 1000; ++i) e.log("line " + std::to_string(i));
  const auto kept = e.recent_log();
  ASSERT_EQ(kept.size(), 100u);
  EXPECT_EQ(kept.front().text, "line 900");
  EXPECT_EQ(kept.back().text, "line 999");
  ASSERT_EQ(seen.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[i], "line " + std::to_string(i));
}

}  // namespace
