// A parking yard is walled: driven flat out at any side, the bus stops at the wall instead of
// leaving the yard through the scenery.
#include <algorithm>
#include <cmath>

#include "driving/level_targets.h"
#include "level_fixture.h"
#include "levels/level_data.h"
#include "levels/level_route.h"

namespace {

using lt::LevelTest;

class YardWall : public LevelTest {
 protected:
  levels::LevelData data(int n) {
    return levels::load_level_file(std::string(LEVELS_DIR) + "/" +
                                   levels::level_file_name(modes::parking, n));
  }
};

TEST_F(YardWall, FlatOutTowardEverySideTheBusStaysInside) {
  struct Way {
    const char* name;
    float heading;
  };
  const Way ways[] = {{"far end", 0.0f}, {"near end", 180.0f}, {"left", 90.0f}, {"right", -90.0f}};
  for (int n : {1, 5, 7}) {
    const levels::ParkingLevel p = data(n).parking;
    for (const Way& w : ways) {
      SCOPED_TRACE("parking level " + std::to_string(n) + ", toward the " + w.name);
      parking(n);
      // Out of the way: only the wall may stop the bus.
      for (eng::GameObject* o : e().find_all_with_tag("parkingfail", true)) o->set_active(false);
      ASSERT_TRUE(h().press("startbus"));
      h().advance(2.1);
      ASSERT_TRUE(vehicle().engine_running);
      const eng::Vec3 at = bus().transform().position();
      bus().transform().set_position({p.yard_centre.x, at.y, p.yard_centre.y});
      bus().transform().set_rotation(levels::heading_rotation(w.heading));
      h().frames(2);
      e().input().set_key(eng::Key::Up, true);
      h().advance(14.0);
      e().input().set_key(eng::Key::Up, false);
      const eng::Vec3 end = bus().transform().position();
      const eng::Vec2 dir = levels::forward_of(w.heading);
      const float reach = std::abs(dir.x) > 0.5f ? p.yard_size.x * 0.5f : p.yard_size.y * 0.5f;
      // How far out the bus's nose got (the bus is 12 m long).
      const float nose = glm::dot(eng::Vec2(end.x, end.z) - p.yard_centre, dir) + 6.0f;
      // It got going and reached the wall's side of the yard, and stopped at the wall, 2 m out.
      EXPECT_GT(nose, reach - 3.0f);
      EXPECT_LT(nose, reach + 2.5f);
    }
  }
}

}  // namespace
