#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

struct Waiter : eng::Component {
  std::vector<std::string> steps;
  eng::Sequence wait_then(double s, std::string name) {
    steps.push_back(name + ".begin");
    co_await eng::seconds(s);
    steps.push_back(name + ".end");
  }
  eng::Sequence two_waits() {
    co_await eng::seconds(1);
    steps.push_back("first");
    co_await eng::seconds(1);
    steps.push_back("second");
  }
  eng::Sequence unscaled(double s) {
    co_await eng::unscaled_seconds(s);
    steps.push_back("unscaled");
  }
};

struct Fixture {
  eng::Engine e;
  Waiter* w;
  Fixture() {
    // The pointer refers to a component held by the engine, so it is good only while e lives and
    // the object has not been destroyed.
    w = &e.create("w").add<Waiter>();
    e.run_frame(0);
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so 0.95 s is 57 frames and 0.1 s is 6,
    // whatever the floating-point error in the product.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) e.run_frame(1.0 / 60);
  }
  bool has(const std::string& s) const {
    return std::find(w->steps.begin(), w->steps.end(), s) != w->steps.end();
  }
};

TEST(Sequence, RunsAtOnceUpToItsFirstWait) {
  Fixture f;
  f.w->start_sequence(f.w->wait_then(1, "a"));
  EXPECT_EQ(f.w->steps, (std::vector<std::string>{"a.begin"}));
}

// Waits count game time: at the boundary (0.95 s then 0.1 s more) for scales 1 and 2.
TEST(Sequence, WaitsInGameTimeAtTimeScales) {
  // At scale 2, 0.45 s is 27 frames or 0.9 s of game time, and 6 more frames make 1.1 s.
  struct Case {
    double scale, before, after;
  } cases[] = {{1.0, 0.95, 0.10}, {2.0, 0.45, 0.10}};
  for (auto c : cases) {
    Fixture f;
    f.e.time().time_scale = c.scale;
    f.w->start_sequence(f.w->wait_then(1, "a"));
    f.run(c.before);
    EXPECT_FALSE(f.has("a.end")) << "scale " << c.scale;
    f.run(c.after);
    EXPECT_TRUE(f.has("a.end")) << "scale " << c.scale;
  }
}

TEST(Sequence, StandsStillWhileTimeScaleIsZero) {
  Fixture f;
  f.w->start_sequence(f.w->wait_then(1, "a"));
  f.w->start_sequence(f.w->unscaled(1));
  f.run(0.5);
  f.e.time().time_scale = 0;
  f.run(10);
  EXPECT_FALSE(f.has("a.end"));
  EXPECT_TRUE(f.has("unscaled"));  // unscaled waits go on in a pause
  f.e.time().time_scale = 1;
  // The wait stood at about 0.5 s through the pause, so 27 frames bring it to 0.95 s and the next
  // 6 take it past 1 s.
  f.run(0.45);
  EXPECT_FALSE(f.has("a.end"));
  f.run(0.1);
  EXPECT_TRUE(f.has("a.end"));
}

TEST(Sequence, EndsWhenItsOwnersObjectIsDeactivated) {
  Fixture f;
  f.w->start_sequence(f.w->two_waits());
  f.run(1.05);
  EXPECT_TRUE(f.has("first"));
  f.w->object().set_active(false);
  f.w->object().set_active(true);  // reactivation does not bring it back
  f.run(2);
  EXPECT_FALSE(f.has("second"));
}

// Writes to a log that outlives the component: what the sequence does after its owner is gone
// shows without reading freed memory.
struct Outliver : eng::Component {
  struct FrameGone {
    std::vector<std::string>* log;
    ~FrameGone() { log->push_back("frame gone"); }
  };
  static eng::Sequence wait_then_log(double s, std::vector<std::string>* log) {
    FrameGone guard{log};
    co_await eng::seconds(s);
    log->push_back("resumed");
  }
};

TEST(Sequence, EndsWhenItsOwnerIsDestroyed) {
  std::vector<std::string> log;
  eng::Engine e;
  auto& o = e.create("o").add<Outliver>();
  e.run_frame(0);
  o.start_sequence(Outliver::wait_then_log(0.5, &log));
  e.destroy(o.object());
  for (int i = 0; i < 60; ++i) e.run_frame(1.0 / 60);
  // Never resumed, and its frame let go with the owner rather than with the engine.
  EXPECT_EQ(log, (std::vector<std::string>{"frame gone"}));
}

TEST(Sequence, TwoSequencesOfOneComponentRunIndependently) {
  Fixture f;
  f.w->start_sequence(f.w->wait_then(1, "a"));
  f.run(0.5);
  f.w->start_sequence(f.w->wait_then(1, "b"));
  f.run(0.55);
  EXPECT_TRUE(f.has("a.end"));
  EXPECT_FALSE(f.has("b.end"));
  f.run(0.5);
  EXPECT_TRUE(f.has("b.end"));
}

// A sequence that deactivates its own object ends at that point.
struct SelfStopper : eng::Component {
  int after = 0;
  eng::Sequence run() {
    co_await eng::seconds(0.1);
    // This runs inside the coroutine it ends. The counter after the next wait shows whether the
    // sequence was ever resumed.
    object().set_active(false);
    co_await eng::seconds(0.1);
    ++after;
  }
};

TEST(Sequence, DeactivatingItsOwnObjectFromInsideEndsIt) {
  eng::Engine e;
  auto& s = e.create("s").add<SelfStopper>();
  e.run_frame(0);
  s.start_sequence(s.run());
  for (int i = 0; i < 30; ++i) e.run_frame(1.0 / 60);
  EXPECT_EQ(s.after, 0);
}

}  // namespace
