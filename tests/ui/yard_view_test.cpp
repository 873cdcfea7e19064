// What the chase view shows of a yard while the bus turns in: the bay's corners and the bus's tail
// must stay clear of the on-screen controls on every screen shape, or the player cannot judge the
// lines. The autopilot drives the level through the real buttons and physics; every frame of the
// approach is projected through the chase camera at the four shapes the layout test uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "levels/level_checks.h"
#include "levels/level_data.h"
#include "levels/level_route.h"
#include "platform/ui_router.h"
#include "support/scene_fixture.h"

namespace {

using eng::Rect;
using eng::Vec2;
using eng::Vec3;

const Vec2 kSizes[] = {{1280, 720}, {2400, 1080}, {1920, 1200}, {1024, 768}};
constexpr float kApproach = 22.0f;  // metres from the bay's centre: the turn in and the last metres

// Where p lands on a screen of `size` through `cam`; false behind the camera.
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

bool inside(const Rect& r, Vec2 p) {
  return p.x > r.x && p.x < r.x + r.w && p.y > r.y && p.y < r.y + r.h;
}

// What covers the view: every control a finger can touch, and the driver's display and badges.
std::vector<std::pair<std::string, Rect>> covers(eng::Engine& e) {
  std::vector<std::pair<std::string, Rect>> out;
  for (const auto& el : e.ui_elements()) {
    const eng::GameObject& o = el.graphic->object();
    const eng::GameObject* owner = nullptr;
    for (const eng::GameObject* p = &o; p && !owner; p = p->parent())
      for (auto& c : p->components())
        if (auto* h = dynamic_cast<eng::PointerHandler*>(c.get()); h && h->active_and_enabled())
          owner = p;
    // The belt reminder over the bus's roof leaves at its first press, before the bus drives off.
    if (owner && owner->name() == "seat_belt_button") continue;
    if (owner && el.graphic->raycast_target) {
      out.emplace_back(owner->name(), eng::ui_rect_of(*owner));
      continue;
    }
    const std::string& n = o.name();
    if (n == "drivers_display" || n == "level_badge" || n == "chance_img")
      out.emplace_back(n, el.rect);
  }
  return out;
}

struct Tally {
  int frames = 0;     // frames of the approach seen through the chase camera
  int covered = 0;    // of them, frames with a corner or the tail under a control
  int off = 0;        // frames with a corner of the bay or a parked bus off the screen
  std::string first;  // the first covering seen
};

struct Point {
  const char* name;
  Vec3 at;
};

// Drives parking level n by the autopilot on a screen of `size` and tallies what the chase view
// showed of the bay and the tail while the bus was within kApproach of the bay.
Tally drive_and_watch(int n, Vec2 size) {
  bt::Harness h;
  h.e().set_screen_size(size);
  h.boot();
  Autopilot pilot(h.e(), Autopilot::Mode::Parking, n);
  const levels::LevelData d = levels::load_level_file(
      std::string(BUS_SOURCE_DIR) + "/assets/levels/" + levels::level_file_name(2, n));
  const levels::Pose bay = d.parking.bay;
  const Vec2 along = levels::forward_of(bay.heading) * (d.parking.bay_length * 0.5f);
  const Vec2 across = levels::right_of(bay.heading) * (d.parking.bay_width * 0.5f);
  // The buses parked either side of the bay: what the player must not touch on the way in.
  std::vector<Vec3> neighbours;
  for (const levels::Obstacle& o : d.parking.obstacles) {
    if (o.kind != "bus" || glm::length(o.p - bay.p) > 7.0f) continue;
    const levels::Box2 b = levels::obstacle_box(o);
    for (float i : {-1.0f, 1.0f})
      for (float j : {-1.0f, 1.0f})
        neighbours.push_back(levels::to3(b.c + levels::right_of(b.heading) * (b.half.x * i) +
                                             levels::forward_of(b.heading) * (b.half.y * j),
                                         0.02f));
  }
  Tally t;
  int seen_frames = 0;
  for (int frame = 0; frame < 60 * 240 && !pilot.finished(); ++frame) {
    pilot.before_frame(h.e().time().unscaled_time() + 1.0 / 60.0);
    h.frames(1);
    eng::GameObject* bus = h.obj("bus");
    eng::GameObject* camm = h.obj("camm");
    if (!bus || !camm || !camm->active_in_hierarchy()) continue;
    if (++seen_frames < 2) continue;  // the scene's first frame: the camera places itself after
    if (auto* body = bus->get<eng::RigidBody>(); body && body->is_kinematic()) continue;
    const Vec3 c = bus->transform().position();
    if (glm::length(Vec2(c.x, c.z) - bay.p) > kApproach) continue;
    const Vec3 f = bus->transform().rotation() * Vec3(0, 0, -1);
    const Vec3 r = bus->transform().rotation() * Vec3(1, 0, 0);
    std::vector<Point> pts = {
        {"bay corner", levels::to3(bay.p + along + across, 0.02f)},
        {"bay corner", levels::to3(bay.p + along - across, 0.02f)},
        {"bay corner", levels::to3(bay.p - along + across, 0.02f)},
        {"bay corner", levels::to3(bay.p - along - across, 0.02f)},
        {"tail", c - f * 6.0f + r * 1.2f + Vec3(0, 0.4f, 0)},
        {"tail", c - f * 6.0f - r * 1.2f + Vec3(0, 0.4f, 0)},
    };
    for (const Vec3& q : neighbours) pts.push_back({"parked bus", q});
    const auto& cam = *camm->get<eng::Camera>();
    {
      ++t.frames;
      bool covered = false, off = false;
      const auto rects = covers(h.e());
      for (const Point& p : pts) {
        Vec2 at;
        const bool seen = project(cam, p.at, size, at) && at.x >= 0 && at.y >= 0 &&
                          at.x <= size.x && at.y <= size.y;
        if (!seen) {
          off = off || std::string(p.name) != "tail";
          continue;
        }
        for (const auto& [name, rect] : rects)
          if (inside(rect, at)) {
            if (t.first.empty() && !covered) {
              char buf[160];
              std::snprintf(buf, sizeof buf, "%s at (%.0f, %.0f) under %s, bus %.1f m from bay",
                            p.name, at.x, at.y, name.c_str(), glm::length(Vec2(c.x, c.z) - bay.p));
              t.first = buf;
            }
            covered = true;
          }
      }
      t.covered += covered;
      t.off += off;
    }
  }
  EXPECT_TRUE(pilot.won()) << "the autopilot parks level " << n;
  return t;
}

class YardView : public ::testing::TestWithParam<int> {};

TEST_P(YardView, TheBayAndTheTailStayClearOfTheControls) {
  const int n = GetParam();
  for (std::size_t s = 0; s < std::size(kSizes); ++s) {
    const Tally t = drive_and_watch(n, kSizes[s]);
    std::printf(
        "parking %d at %.0fx%.0f: %d frames, %d with a point under a control, %d with a "
        "corner off screen%s%s\n",
        n, kSizes[s].x, kSizes[s].y, t.frames, t.covered, t.off,
        t.first.empty() ? "" : "; first: ", t.first.c_str());
    EXPECT_GT(t.frames, 60);
    EXPECT_EQ(t.covered, 0) << t.first;
    EXPECT_EQ(t.off, 0) << "the whole bay stays on the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Yards, YardView, ::testing::Values(1, 5, 7),
                         [](const auto& i) { return "parking" + std::to_string(i.param); });

}  // namespace
