// The contact tracker on its own: pairs of colliders in, object notifications out.
#include <gtest/gtest.h>

#include "physics/contact_tracker.h"

namespace {

using phys::ContactSide;
using phys::ContactTracker;

struct World {
  eng::Engine engine;
  eng::GameObject& bus = engine.create("bus");
  eng::GameObject& bumper = engine.create("bumper", &bus);
  eng::GameObject& zone = engine.create("zone");
  eng::GameObject& wall = engine.create("wall");
  ContactSide bus_body{1, &bus, &bus, false};
  ContactSide bus_bumper{2, &bumper, &bus, false};
  ContactSide zone_t{3, &zone, nullptr, true};
  ContactSide wall_s{4, &wall, nullptr, false};
  ContactTracker t;
  std::vector<std::string> step(
      std::initializer_list<std::pair<const ContactSide*, const ContactSide*>> touching) {
    for (auto& [a, b] : touching) t.touch(a, b);
    std::vector<eng::ContactEvent> out;
    t.finish(out);
    std::vector<std::string> s;
    for (auto& e : out) {
      const char* k = e.kind == eng::ContactEvent::TriggerEnter  ? "enter"
                      : e.kind == eng::ContactEvent::TriggerExit ? "exit"
                                                                 : "hit";
      s.push_back(std::string(k) + " " + e.self->name() + "<-" + e.other->name());
    }
    return s;
  }
};

using V = std::vector<std::string>;

TEST(ContactTracker, TriggersTellBothSidesOnceAndCountColliders) {
  World w;
  EXPECT_EQ(w.step({{&w.bus_body, &w.zone_t}}), (V{"enter bus<-zone", "enter zone<-bus"}));
  EXPECT_EQ(w.step({{&w.zone_t, &w.bus_body}}), V{});  // still inside, either order
  // A second collider of the bus comes in: the bus hears nothing new; the zone is told of the
  // bumper (a different object).
  EXPECT_EQ(w.step({{&w.bus_body, &w.zone_t}, {&w.bus_bumper, &w.zone_t}}),
            (V{"enter bumper<-zone", "enter zone<-bumper"}));
  // The body leaves, the bumper is still in: the bus stays inside.
  EXPECT_EQ(w.step({{&w.bus_bumper, &w.zone_t}}), (V{"exit zone<-bus"}));
  EXPECT_EQ(w.step({}), (V{"exit bumper<-zone", "exit bus<-zone", "exit zone<-bumper"}));
}

TEST(ContactTracker, CollisionsReportOnlyTheirStart) {
  World w;
  EXPECT_EQ(w.step({{&w.bus_body, &w.wall_s}}), (V{"hit bus<-wall", "hit wall<-bus"}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.step({{&w.bus_body, &w.wall_s}}), V{});
  // Another collider of the same body touching the same wall is not a new contact.
  EXPECT_EQ(w.step({{&w.bus_body, &w.wall_s}, {&w.bus_bumper, &w.wall_s}}), V{});
  // Apart for good: the next touch is a new contact.
  for (int i = 0; i < ContactTracker::kCollisionGraceSteps; ++i) EXPECT_EQ(w.step({}), V{});
  EXPECT_EQ(w.t.live_pairs(), 0u);
  EXPECT_EQ(w.step({{&w.bus_bumper, &w.wall_s}}), (V{"hit bus<-wall", "hit wall<-bus"}));
}

TEST(ContactTracker, AContactThatFlickersForAFewStepsIsStillOne) {
  World w;
  EXPECT_EQ(w.step({{&w.bus_body, &w.wall_s}}).size(), 2u);
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i + 1 < ContactTracker::kCollisionGraceSteps; ++i) EXPECT_EQ(w.step({}), V{});
    EXPECT_EQ(w.step({{&w.bus_body, &w.wall_s}}), V{});
  }
  // Triggers have no such grace: an overlap that ends, ends.
  w.step({{&w.bus_body, &w.zone_t}});
  EXPECT_EQ(w.step({{&w.bus_body, &w.wall_s}}), (V{"exit bus<-zone", "exit zone<-bus"}));
}

TEST(ContactTracker, ForgottenCollidersEndSilently) {
  World w;
  w.step({{&w.bus_body, &w.zone_t}});
  w.t.forget(&w.zone_t);
  EXPECT_EQ(w.t.live_pairs(), 0u);
  EXPECT_EQ(w.step({}), V{});
  // Back again: a fresh enter.
  EXPECT_EQ(w.step({{&w.bus_body, &w.zone_t}}), (V{"enter bus<-zone", "enter zone<-bus"}));
}

TEST(ContactTracker, LeavingOneZoneAndEnteringTheNextInOneStepExitsFirst) {
  World w;
  eng::GameObject& zone2 = w.engine.create("zone2");
  ContactSide z2{9, &zone2, nullptr, true};
  w.step({{&w.bus_body, &z2}});
  EXPECT_EQ(w.step({{&w.bus_body, &w.zone_t}}),
            (V{"exit bus<-zone2", "exit zone2<-bus", "enter bus<-zone", "enter zone<-bus"}));
}

}  // namespace
