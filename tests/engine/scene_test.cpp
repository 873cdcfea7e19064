/*
 * Drives a real engine frame by frame and checks the state it leaves behind: scenes, lookups,
 * transforms and the draw list. Scene tests register a builder function per scene, and start()
 * runs the first one. Later loads, reloads and the freeing of destroyed objects wait for the end
 * of a frame, so a test makes its request, calls run_frame and only then checks the outcome.
 * Pointers into a replaced scene or a destroyed object are dead after that frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "spy.h"

namespace {

// Asks for a scene change from inside its own Update and notes whether "old" can still be found
// straight after. The answer goes into a reference to the test's own variable, since this
// component is destroyed along with "old".
struct Loader : eng::Component {
  explicit Loader(bool& saw) : still_here_after_request(saw) {}
  void Update() override {
    if (go) {
      go = false;
      engine().scenes().load("second");
      still_here_after_request = engine().find("old") != nullptr;  // carried out later
    }
  }
  bool go = false;
  bool& still_here_after_request;
};

TEST(Scene, LoadRequestedMidFrameHappensAtFrameEnd) {
  std::vector<std::string> log;
  eng::Engine e({.assets_dir = "", .trace = false, .echo_log = false});
  Loader* loader = nullptr;
  bool loader_saw_old = false;
  e.scenes().register_scene("first", [&](eng::Engine& en) {
    auto& old = en.create("old");
    old.add<Spy>(log, "old");
    loader = &old.add<Loader>(loader_saw_old);
    auto& keep = en.create("keep");
    keep.add<Spy>(log, "keep");
    keep.dont_destroy_on_load();
  });
  e.scenes().register_scene("second",
                            [&](eng::Engine& en) { en.create("new").add<Spy>(log, "new"); });
  e.start();
  e.run_frame(0);
  // Drops the first scene's start-up calls, so the list compared below holds just what the swap
  // caused.
  log.clear();
  loader->go = true;
  e.run_frame(1.0 / 60);
  EXPECT_TRUE(loader_saw_old);
  EXPECT_EQ(e.scenes().active_name(), "second");
  EXPECT_EQ(e.find("old"), nullptr);
  ASSERT_NE(e.find("keep"), nullptr);
  ASSERT_NE(e.find("new"), nullptr);
  // The old scene is taken down before the new one is built. "keep" adds no line because it is
  // carried over untouched, and new.Start is absent because it waits for the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "new.Awake",
                                           "new.OnEnable"}));
  e.run_frame(1.0 / 60);
  EXPECT_EQ(log.back(), "new.Start");
}

TEST(Scene, ReloadBuildsAFreshCopyAndLeavesStaticStateAlone) {
  static int game_wide = 0;
  int builds = 0;
  eng::Engine e;
  e.scenes().register_scene("only", [&](eng::Engine& en) {
    ++builds;
    en.create("thing").tag = "t";
  });
  e.start();
  eng::GameObject* first = e.find("thing");
  // The builder never deactivates "thing", so finding it active later proves a rebuilt object and
  // not this one.
  first->set_active(false);
  game_wide = 7;
  e.scenes().reload();
  EXPECT_EQ(builds, 1);  // a request only
  e.run_frame(1.0 / 60);
  EXPECT_EQ(builds, 2);
  eng::GameObject* second = e.find_with_tag("t");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->active_self());
  EXPECT_EQ(game_wide, 7);
  // One load from start() and one from reload().
  EXPECT_EQ(e.scenes().loads(), 2u);
}

TEST(Scene, DeferredDestroyAndFindByNameAndTag) {
  eng::Engine e;
  auto& a = e.create("a");
  a.tag = "zone";
  auto& b = e.create("b");
  b.tag = "zone";
  b.set_active(false);
  // Lookups skip inactive objects unless the second argument is true.
  EXPECT_EQ(e.find_all_with_tag("zone").size(), 1u);
  EXPECT_EQ(e.find_all_with_tag("zone", true).size(), 2u);
  EXPECT_EQ(e.find("b"), nullptr);
  EXPECT_EQ(e.find("b", true), &b);
  e.destroy(a);
  EXPECT_EQ(e.find("a"), nullptr);    // gone for the game at once
  EXPECT_EQ(e.objects().size(), 2u);  // memory goes at the frame end
  e.run_frame(0);
  EXPECT_EQ(e.objects().size(), 1u);
}

TEST(Scene, TraceNamesEachLoad) {
  eng::Engine e({.assets_dir = "", .trace = true, .echo_log = false});
  e.scenes().register_scene("boot", [](eng::Engine&) {});
  e.start();
  const auto lines = e.recent_log();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const eng::LogLine& l) { return l.text == "trace: load boot"; }));
}

TEST(Transform, WorldSpaceThroughParents) {
  eng::Engine e;
  auto& p = e.create("p");
  p.transform().local_position = {10, 0, 0};
  p.transform().set_euler({0, 90, 0});
  auto& c = e.create("c", &p);
  c.transform().local_position = {0, 0, -2};  // 2 m ahead of the parent
  // The turn takes the local (0, 0, -2) to (-2, 0, 0), and the parent's (10, 0, 0) makes that (8,
  // 0, 0).
  eng::Vec3 w = c.transform().position();
  EXPECT_NEAR(w.x, 8, 1e-4);  // parent faces -X after a +90 degree turn about Y
  EXPECT_NEAR(w.z, 0, 1e-4);
  // A world position is worked back through the parent, here to local (0, 1, -10).
  c.transform().set_position({0, 1, 0});
  EXPECT_NEAR(glm::length(c.transform().position() - eng::Vec3(0, 1, 0)), 0, 1e-4);
  // Turning about a point keeps the face towards it.
  auto& cam = e.create("cam");
  cam.transform().local_position = {0, 0, 10};
  cam.transform().look_at({0, 0, 0});
  cam.transform().rotate_around({0, 0, 0}, {0, 1, 0}, 90);
  EXPECT_NEAR(cam.transform().position().x, 10, 1e-3);
  eng::Vec3 f = cam.transform().forward();
  EXPECT_NEAR(f.x, -1, 1e-3);
  // A turn of nothing (an orbit come to rest) leaves the pose exactly as it was, frame after
  // frame, so a still picture stays still.
  for (int i = 0; i < 64; ++i) {
    cam.transform().rotate_around({1.5f, 0, -2}, {0, 1, 0}, 7.3f + 5.1f * static_cast<float>(i));
    const eng::Vec3 at = cam.transform().local_position;
    const eng::Quat q = cam.transform().local_rotation;
    for (int k = 0; k < 3; ++k) cam.transform().rotate_around({1.5f, 0, -2}, {0, 1, 0}, 0.0f);
    // Compared exactly, as a tolerance would hide a tiny drift that adds up over frames.
    ASSERT_EQ(cam.transform().local_position, at) << i;
    ASSERT_EQ(cam.transform().local_rotation, q) << i;
  }
}

}  // namespace

namespace {

// The draw list follows activation, enabling and destruction, whatever order they come in.
TEST(Scene, DrawListHoldsExactlyTheShownRenderers) {
  eng::Engine e;
  std::vector<eng::MeshRenderer*> r;
  auto& group = e.create("group");
  for (int i = 0; i < 6; ++i)
    r.push_back(
        &e.create("m" + std::to_string(i), i < 3 ? &group : nullptr).add<eng::MeshRenderer>());
  auto shown = [&] {
    // A set drops duplicates, so a size that differs from the list's reveals a renderer listed
    // twice.
    std::set<const eng::MeshRenderer*> s(e.mesh_renderers().begin(), e.mesh_renderers().end());
    EXPECT_EQ(s.size(), e.mesh_renderers().size()) << "no renderer listed twice";
    return s;
  };
  EXPECT_EQ(shown().size(), 6u);
  group.set_active(false);
  r[4]->set_enabled(false);
  // m0 to m2 are hidden through their parent and m4 by its own switch.
  EXPECT_EQ(shown(), (std::set<const eng::MeshRenderer*>{r[3], r[5]}));
  // Destroyed while still shown, with other renderers coming back before the frame ends; r[5] must
  // not be followed after run_frame.
  e.destroy(r[5]->object());
  group.set_active(true);
  r[4]->set_enabled(true);
  e.run_frame(0);
  EXPECT_EQ(shown(), (std::set<const eng::MeshRenderer*>{r[0], r[1], r[2], r[3], r[4]}));
}

}  // namespace
