// Road paint and street life laid over a built route: the stop's lettering and the crossing in
// front of it. Looks only: nothing here is solid or tagged.
#include "art/surfaces.h"
#include "levels/level_build.h"

namespace lvl {

void dress_stop(BuildCtx& c, const Pose& q) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2, lane = lane_offset(p);
  const eng::Vec2 right = right_of(q.heading), fw = forward_of(q.heading);
  // "BUS STOP" in the box, near its front end where the driver looks.
  c.flat("stop_lettering", nullptr, q.p + right * lane - fw * 4.5f, q.heading, {2.6f, 0.012f, 5.0f},
         &prefab::stop_lettering(c.e), 0.022f);
  // A zebra crossing a few metres ahead of the box, for the passengers who got off.
  eng::Material* white = c.mat("zebra", {0.95f, 0.95f, 0.93f, 1});
  const eng::Vec2 at = q.p + fw * 5.0f;
  for (float x = -half + 0.6f; x < half - 0.3f; x += 1.0f)
    c.flat("stop_zebra", nullptr, at + right * (x + 0.25f), q.heading, {0.5f, 0.012f, 3.0f}, white,
           0.02f);
}

}  // namespace lvl
