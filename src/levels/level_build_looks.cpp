// Road paint and street life laid over a built route: the stop's lettering and the crossing in
// front of it. Looks only: nothing here is solid or tagged.
#include <algorithm>
#include <cmath>

#include "art/prefabs.h"
#include "art/surfaces.h"
#include "levels/level_build.h"
#include "platform/pathfollow.h"
#include "props/walk_cycle.h"

namespace levels {

void dress_stop(BuildCtx& c, const Pose& q) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2, lane = lane_offset(p);
  const eng::Vec2 right = right_of(q.heading), fw = forward_of(q.heading);
  // "BUS STOP" in the box (it runs kStopBox metres on from the stop's station), where the
  // driver looks.
  const float box = layout::kStopBox;
  c.flat("stop_lettering", nullptr, q.p + right * lane + fw * (box * 0.5f), q.heading,
         {2.6f, 0.012f, box - 0.6f}, &art::stop_lettering(c.e), 0.022f);
  // A zebra crossing a few metres ahead of the box, for the passengers who got off.
  eng::Material* white = c.mat("zebra", {0.95f, 0.95f, 0.93f, 1});
  const eng::Vec2 at = q.p + fw * (box + 2.5f);
  for (float x = -half + 0.6f; x < half - 0.3f; x += 1.0f)
    c.flat("stop_zebra", nullptr, at + right * (x + 0.25f), q.heading, {0.5f, 0.012f, 3.0f}, white,
           0.02f);
}

namespace {

constexpr int kMaxWalkers = 24;

bool walked_kind(const std::string& kind) {
  return kind == "city" || kind == "suburb" || kind == "village" || kind == "harbour";
}

// A stroll of `length` metres along one pavement from station s, out and back; empty when any
// point of it is off the pavement or on ground a feature keeps (a stop, a crossing).
std::vector<eng::Vec3> stroll(BuildCtx& c, float s, float length, int side, float across) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  std::vector<eng::Vec3> out;
  for (float k = 0; k <= length; k += 4.0f) {
    const Pose q = p.route.at(std::min(p.route.length(), s + k));
    const eng::Vec2 at = q.p + right_of(q.heading) * (static_cast<float>(side) * (half + across));
    if (p.route.distance_to(at) < half + 0.8f || !c.free_ground({at, {0.5f, 0.5f}, 0.0f}))
      return {};
    out.push_back(to3(at, 0.15f));
  }
  for (int i = static_cast<int>(out.size()) - 2; i > 0; --i) out.push_back(out[i]);
  return out;
}

}  // namespace

void build_street_life(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  int walkers = 0;
  for (const Scenery& sc : p.scenery) {
    if (!walked_kind(sc.kind)) continue;
    for (int side = -1; side <= 1; side += 2) {
      if (sc.side != 0 && sc.side != side) continue;
      for (float s = sc.from + c.rand(5, 20); s < sc.to - 30.0f && walkers < kMaxWalkers;
           s += c.rand(40, 70)) {
        const float across = 0.25f + c.rand(1.0f, layout::kPavement - 0.8f);
        std::vector<eng::Vec3> path = stroll(c, s, c.rand(20, 32), side, across);
        if (path.size() < 4) continue;
        auto& walker = c.node("walker", c.group(sc.group), path.front());
        art::passenger(c.e, &walker, walkers * 5 + 1);
        auto& follow = walker.add<path::GroundPathFollower>();
        follow.waypoints = std::move(path);
        follow.speed = c.rand(1.1f, 1.5f);
        follow.turn_rate = 240.0f;
        walker.add<props::WalkCycle>();
        c.count += 8;
        ++walkers;
      }
    }
  }
}

}  // namespace levels
