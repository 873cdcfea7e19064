/*
 * Pins down the order in which the engine calls component hooks, by letting components write to a
 * shared log that is compared as a whole. Awake and OnEnable come when an object first becomes
 * active, Start waits for a frame, and the frame then runs fixed steps, Update, sequences and
 * LateUpdate. Several tests clear the log after a first frame, so that only later calls are
 * compared.
 */
#include <gtest/gtest.h>

#include "spy.h"

namespace {

TEST(Lifecycle, SceneWakesEveryObjectBeforeStartingAny) {
  std::vector<std::string> log;
  eng::Engine e;
  e.scenes().register_scene("s", [&](eng::Engine& en) {
    auto& a = en.create("a");
    a.add<Spy>(log, "a");
    // A child under the first object shows that the order also holds across the hierarchy.
    auto& b = en.create("b", &a);
    b.add<Spy>(log, "b");
    en.create("c").add<Spy>(log, "c");
  });
  e.start();
  e.run_frame(0);
  const std::vector<std::string> expected = {"a.Awake",    "a.OnEnable", "b.Awake",
                                             "b.OnEnable", "c.Awake",    "c.OnEnable",
                                             "a.Start",    "b.Start",    "c.Start"};
  EXPECT_EQ(log, expected);
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenAndReactivationReEnables) {
  std::vector<std::string> log;
  eng::Engine e;
  auto& p = e.create("p");
  auto& c = e.create("c", &p);
  c.add<Spy>(log, "c");
  e.run_frame(0);
  log.clear();
  p.set_active(false);
  EXPECT_FALSE(c.active_in_hierarchy());
  // The child's own flag stays set while its parent is off, which is why it comes back when the
  // parent does.
  EXPECT_TRUE(c.active_self());
  p.set_active(false);  // no change, no call
  p.set_active(true);
  e.run_frame(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));  // Start only once
}

TEST(Lifecycle, ComponentOnInactiveObjectWakesOnlyWhenFirstActivated) {
  std::vector<std::string> log;
  eng::Engine e;
  e.scenes().register_scene("s", [&](eng::Engine& en) {
    auto& o = en.create("o");
    o.set_active(false);
    auto& s = o.add<Spy>(log, "o");
    s.record_updates = true;
  });
  e.start();
  for (int i = 0; i < 3; ++i) e.run_frame(1.0 / 60);
  EXPECT_TRUE(log.empty());
  // The second argument makes find() return inactive objects too. Awake and OnEnable run inside
  // set_active(), before any frame.
  e.find("o", true)->set_active(true);
  EXPECT_EQ(log, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
  e.run_frame(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.Start", "o.Update"}));
}

TEST(Lifecycle, DisabledComponentWakesButNeitherEnablesNorStarts) {
  std::vector<std::string> log;
  eng::Engine e;
  e.scenes().register_scene("s", [&](eng::Engine& en) {
    auto& s = en.create("o").add<Spy>(log, "o");
    // Switching the component off while the scene is still being built comes before its waking, so
    // only Awake is logged.
    s.set_enabled(false);
  });
  e.start();
  e.run_frame(0);
  EXPECT_EQ(log, (std::vector<std::string>{"o.Awake"}));
  e.find("o")->get<Spy>()->set_enabled(true);
  e.run_frame(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.Start"}));
}

// The frame order of fixed steps, Update, sequences and LateUpdate.
struct OrderSpy : eng::Component {
  std::vector<std::string>* log;
  void FixedUpdate() override { log->push_back("fixed"); }
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
  void Start() override { start_sequence(seq()); }
  eng::Sequence seq() {
    // The zero-length first frame starts this wait but does not advance it; the next frame of 0.02
    // s outlasts the 0.01 s.
    co_await eng::seconds(0.01);
    log->push_back("sequence");
  }
};

TEST(Lifecycle, FrameOrderAndFixedStepsFollowGameTime) {
  std::vector<std::string> log;
  eng::Engine e;
  // The pointer is set after add() but before the first frame, and no hook here uses it earlier.
  e.create("o").add<OrderSpy>().log = &log;
  e.run_frame(0);  // Start
  log.clear();
  e.run_frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "sequence", "late"}));
  log.clear();
  e.run_frame(0.05);  // 2.5 steps owed: two now, the half carries over
  // A fixed step is 0.02 s, so 0.05 s holds two whole steps and leaves 0.01 s.
  EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 2);
  log.clear();
  // At scale 0 no game time passes, so even the 0.01 s left over does not become a step.
  e.time().time_scale = 0;
  e.run_frame(0.1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 0);
  EXPECT_DOUBLE_EQ(e.time().delta_time(), 0.0);
}

TEST(Lifecycle, FrameGameTimeIsClamped) {
  eng::Engine e;
  e.run_frame(5.0);  // a stall of five seconds
  // Only game time is cut to max_delta; unscaled time takes the full five seconds.
  EXPECT_NEAR(e.time().time(), e.time().max_delta, 1e-12);
  EXPECT_NEAR(e.time().unscaled_time(), 5.0, 1e-12);
}

}  // namespace
