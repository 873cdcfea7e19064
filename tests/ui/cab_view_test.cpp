// The cab view on every screen shape: the dashboard's speed and gear must leave the road ahead
// in sight, where a kerb tree or a cone in front of the bus shows.
#include <gtest/gtest.h>

#include <string>

#include "menu/mainmanu.h"
#include "platform/ui_router.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

using eng::Rect;
using eng::Vec2;
using eng::Vec3;

bool project(const eng::Camera& cam, Vec3 p, Vec2 size, Vec2& out) {
  const eng::Transform& t = cam.transform();
  const eng::Mat4 view =
      glm::inverse(glm::translate(eng::Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
  const eng::Mat4 proj =
      glm::perspective(glm::radians(cam.fov), size.x / size.y, cam.near_clip, cam.far_clip);
  const eng::Vec4 c = proj * view * eng::Vec4(p, 1.0f);
  if (c.w <= 0.01f) return false;
  out = {(c.x / c.w * 0.5f + 0.5f) * size.x, (0.5f - c.y / c.w * 0.5f) * size.y};
  return true;
}

TEST(CabView, TheDashboardLeavesTheRoadAheadInSight) {
  for (Vec2 size : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(1920, 1200), Vec2(1024, 768)}) {
    const std::string shape = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    bt::Harness h;
    h.e().set_screen_size(size);
    h.boot();
    mainmanu::formode = modes::pickup;
    mainmanu::pk_levelno = 1;
    mainmanu::pr_levelno = 0;
    h.load("gameplay");
    h.frames(2);
    ASSERT_TRUE(h.press("switchcamera")) << shape;
    h.frames(3);
    eng::GameObject* cab = h.obj("cammm");
    eng::GameObject* dash = h.obj("cab_dash");
    ASSERT_TRUE(cab && cab->active_in_hierarchy()) << shape;
    ASSERT_TRUE(dash && dash->active_in_hierarchy()) << shape;
    const Rect r = eng::ui_rect_of(*dash);
    const eng::Transform& bus = h.obj("bus")->transform();
    const Vec3 f = bus.forward(), right = bus.rotation() * Vec3(1, 0, 0);
    // The ground from 8 m past the bumper on, in the bus's lane: under the driver, in the
    // middle and at the nearside.
    for (float ahead : {8.0f, 12.0f, 20.0f, 40.0f})
      for (float side : {-0.7f, 0.0f, 1.0f}) {
        const Vec3 p = bus.position() + f * (6.0f + ahead) + right * side;
        Vec2 at;
        ASSERT_TRUE(project(*cab->get<eng::Camera>(), Vec3(p.x, 0.0f, p.z), size, at));
        const bool under = at.x > r.x && at.x < r.x + r.w && at.y > r.y && at.y < r.y + r.h;
        EXPECT_FALSE(under) << shape << ": the road " << ahead << " m ahead, at (" << at.x << ", "
                            << at.y << "), lies under the dashboard";
      }
  }
}

}  // namespace
