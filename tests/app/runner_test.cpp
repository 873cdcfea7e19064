// The runner over a fake back end: what runs when, and what ends a run.
#include "app/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A back end with a 0.1 s clock (or the steps in `deltas`, then 0.1) that records what the runner
// asks of it.
class FakeFrontend : public eng::Frontend {
 public:
  bool open(std::string* error) override {
    if (fail_open) *error = "no display";
    return !fail_open;
  }
  // Plays the listed steps first and then falls back to 0.1 s, so a test scripts only the
  // irregular start of a run.
  double next_delta() override {
    if (next_step < deltas.size()) return deltas[next_step++];
    return 0.1;
  }
  // Returns true for the first quit_after_polls calls and false from then on. With 3, three frames
  // are presented and the fourth poll ends the run.
  bool poll_events() override { return ++polls <= quit_after_polls; }
  bool can_capture(std::string* why) override {
    if (!captures) *why = "no GL";
    return captures;
  }
  bool capture(const std::string& path, std::string*) override {
    // Tags the shot with the number of frames presented so far, which is also the zero-based index
    // of the frame being captured, because present counts it only afterwards.
    shots.push_back(path + "@" + std::to_string(frames));
    return true;
  }
  void present() override { ++frames; }
  void close() override { closed = true; }

  bool fail_open = false, captures = true, closed = false;
  int polls = 0, quit_after_polls = 1 << 30, frames = 0;
  std::vector<std::string> shots;
  std::vector<double> deltas;
  size_t next_step = 0;
};

class Remote : public app::LockStepDriver {
 public:
  explicit Remote(int frames) : left_(frames) {}
  // Allows as many frames as the constructor was given and refuses the next one. A negative count
  // would refuse at once, so the table test attaches a driver only for counts of zero or more.
  bool before_frame(double) override { return left_-- > 0; }

 private:
  int left_;
};

eng::EngineConfig quiet() {
  eng::EngineConfig c;
  c.echo_log = false;
  return c;
}

TEST(Runner, FramesRunUpToTheLimitAndShotsAreTakenAtTheirFrame) {
  eng::Engine e(quiet());
  e.scenes().register_scene("boot", [](eng::Engine&) {});
  FakeFrontend fe;
  app::RunnerOptions o;
  o.seconds = 1.0;
  // Listed out of time order on purpose of the check below: b.png is due at frame 0, while 0.25 is
  // first reached by the frame at 0.3, which has index 3.
  o.screenshots = {{"a.png", 0.25}, {"b.png", 0.0}};
  std::vector<double> seen;
  o.before_frame = [&](double now) { seen.push_back(now); };
  EXPECT_EQ(app::Runner(e, fe, o).run(), 0);
  ASSERT_EQ(seen.size(), 11u) << "frames at 0, 0.1, ... 1.0 and none after";
  EXPECT_NEAR(seen.back(), 1.0, 1e-9);
  // Each shot is of the first frame at or after its time, before that frame is shown.
  EXPECT_EQ(fe.shots, (std::vector<std::string>{"b.png@0", "a.png@3"}));
  EXPECT_TRUE(fe.closed);
}

// A slow machine's long frames and a stretch in the background: with a fixed step the times of
// the limit and the shots are frames all the same, and time away is still no time.
TEST(Runner, AFixedStepCountsFramesWhateverTheBackEndsClockSays) {
  eng::Engine e(quiet());
  e.scenes().register_scene("boot", [](eng::Engine&) {});
  FakeFrontend fe;
  // Any step above zero counts as one fixed step of 0.25, whether it is 4.0 or 0.001, and a zero
  // step adds nothing. That is why 0.25 appears twice in the expected times and 0.5 is reached at
  // frame index 3.
  fe.deltas = {4.0, 0.0, 2.5, 0.001};
  app::RunnerOptions o;
  o.seconds = 1.0;
  o.fixed_step = 0.25;
  o.screenshots = {{"a.png", 0.5}};
  std::vector<double> seen;
  o.before_frame = [&](double now) { seen.push_back(now); };
  EXPECT_EQ(app::Runner(e, fe, o).run(), 0);
  EXPECT_EQ(seen, (std::vector<double>{0, 0.25, 0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(fe.shots, (std::vector<std::string>{"a.png@3"}));
}

// A tester who looks before acting: each frame's step is the wall's divided by the factor, so
// the game's times (limit, shots) come that many times later on the wall; with a fixed step too.
TEST(Runner, SlowDividesEveryStep) {
  for (double fixed : {0.0, 0.25}) {
    eng::Engine e(quiet());
    e.scenes().register_scene("boot", [](eng::Engine&) {});
    FakeFrontend fe;
    fe.deltas = {0.4, 0.4, 0.4, 0.4, 0.4, 0.4};
    app::RunnerOptions o;
    o.seconds = 0.5;
    o.fixed_step = fixed;
    o.slow = 4;
    std::vector<double> seen;
    o.before_frame = [&](double now) { seen.push_back(now); };
    EXPECT_EQ(app::Runner(e, fe, o).run(), 0);
    const double step = (fixed > 0 ? fixed : 0.4) / 4;
    ASSERT_GE(seen.size(), 3u) << fixed;
    EXPECT_NEAR(seen[1] - seen[0], step, 1e-9) << fixed;
    EXPECT_NEAR(seen[2] - seen[1], step, 1e-9) << fixed;
  }
}

TEST(Runner, WhatEndsARun) {
  struct Case {
    const char* what;
    int quit_after_polls = 1 << 30;
    // Here and in remote_frames, -1 leaves that way of ending a run switched off.
    int finish_after = -1;  // frames
    int remote_frames = -1;
    bool captures = true;
    bool fail_open = false;
    int frames, status;
  } cases[] = {
      {"the window closes", 3, -1, -1, true, false, 3, 1},  // the 5 s shot is never taken
      {"the player finishes", 1 << 30, 4, -1, true, false, 4, 1},
      {"the remote driver goes", 1 << 30, -1, 6, true, false, 6, 1},
      {"no capture: reported once, the run goes on", 1 << 30, -1, -1, false, false, 51, 1},
      {"the back end cannot open", 1 << 30, -1, -1, true, true, 0, 1},
  };
  for (const Case& c : cases) {
    eng::Engine e(quiet());
    e.scenes().register_scene("boot", [](eng::Engine&) {});
    FakeFrontend fe;
    fe.quit_after_polls = c.quit_after_polls;
    fe.captures = c.captures;
    fe.fail_open = c.fail_open;
    Remote remote(c.remote_frames);
    app::RunnerOptions o;
    o.seconds = 5.0;
    // Due at the very end of the 5 s run, so any row that ends sooner leaves this shot untaken.
    // The row without capture still runs its full 51 frames, from 0 to 5.0 in steps of 0.1.
    o.screenshots = {{"late.png", 5.0}};
    if (c.finish_after >= 0) o.finished = [&](double) { return fe.frames >= c.finish_after; };
    if (c.remote_frames >= 0) o.remote = &remote;
    EXPECT_EQ(app::Runner(e, fe, o).run(), c.status) << c.what;
    EXPECT_EQ(fe.frames, c.frames) << c.what;
    // A back end that failed to open must not be closed; after a successful open, close is
    // expected however the run ended.
    EXPECT_EQ(fe.closed, !c.fail_open) << c.what;
  }
}

TEST(Runner, ScriptedPressesAndHoldsFireOnceAtTheirTime) {
  eng::Engine e(quiet());
  int clicks = 0, downs = 0, ups = 0;
  e.scenes().register_scene("boot", [&](eng::Engine& en) {
    eng::GameObject& canvas = en.create("canvas");
    canvas.add<eng::Canvas>();
    for (const char* op : {"tap", "horn"}) {
      eng::GameObject& o = en.create(op, &canvas);
      auto& rt = o.add<eng::RectTransform>();
      rt.size = {100, 100};
      // The buttons are 100 wide and their centres 600 apart, so a press on one can't land on the
      // other.
      rt.anchored_position = {std::string(op) == "tap" ? -300.0f : 300.0f, 0};
      o.add<eng::Image>().raycast_target = true;
      auto& b = o.add<eng::Button>();
      b.op = op;
      if (std::string(op) == "tap")
        b.on_click = [&] { ++clicks; };
      else {
        b.on_down = [&] { ++downs; };
        b.on_up = [&] { ++ups; };
      }
    }
  });
  FakeFrontend fe;
  app::RunnerOptions o;
  o.seconds = 2.0;
  // Two identical entries must both fire, so the expected click count is 2; equal presses are not
  // merged into one.
  o.presses = {{"tap", 0.3}, {"tap", 0.3}};
  o.holds = {{"horn", 0.5, 1.2}};
  // The -1 start values make the checks fail if the sample at 1.0 s is never taken.
  int downs_at_1 = -1, ups_at_1 = -1;
  o.before_frame = [&](double now) {
    // Adding up 0.1 in doubles does not land exactly on 1.0, so the time is compared with a
    // tolerance. The sample falls between 0.5 and 1.2, when the horn should be down and not yet
    // released.
    if (std::abs(now - 1.0) < 1e-6) {
      downs_at_1 = downs;
      ups_at_1 = ups;
    }
  };
  EXPECT_EQ(app::Runner(e, fe, o).run(), 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(downs_at_1, 1);
  EXPECT_EQ(ups_at_1, 0) << "held from 0.5 s to 1.2 s";
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

}  // namespace
