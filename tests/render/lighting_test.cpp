// The lighting decisions made before any GL call: which local lights a camera takes, which
// objects get a blob shadow, where the sun's shadow map lies, and what the quality key means.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "render/blob_shadows.h"
#include "render/local_lights.h"
#include "render/render_quality.h"
#include "render/shadow_casters.h"
#include "render/shadow_map.h"

namespace {

using eng::Mat4;
using eng::Vec3;
using eng::Vec4;

class Lights : public ::testing::Test {
 protected:
  Lights() : engine_(quiet()) {}
  static eng::EngineConfig quiet() {
    eng::EngineConfig c;
    c.echo_log = false;
    return c;
  }
  eng::Light& spot(const std::string& name, Vec3 at, float range, bool night_only = false) {
    eng::GameObject& o = engine_.create(name);
    o.transform().local_position = at;
    o.transform().look_at(at + Vec3(0, -1, 0.01f));
    eng::Light& l = o.add<eng::Light>();
    l.kind = eng::LightKind::Spot;
    l.range = range;
    l.night_only = night_only;
    return l;
  }
  // A camera at the origin looking down -Z, 60 degrees, 0.3 to 200 m.
  void planes(Vec4 out[6]) {
    const Mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 200.0f);
    render::frustum_planes(proj, out);
  }
  eng::Engine engine_;
};

TEST_F(Lights, TheSunIsTheFirstDirectionalLightAndLocalLightsAreNot) {
  spot("lamp", {0, 5, -10}, 10);
  // A night-only directional light is the moon: it never makes it day.
  eng::GameObject& m = engine_.create("moon");
  auto& moon = m.add<eng::Light>();
  moon.night_only = true;
  moon.intensity = 0.25f;
  EXPECT_FALSE(render::find_sun(engine_.lights()).on);
  EXPECT_NEAR(render::find_sun(engine_.lights(), true).color.x, 0.25f, 1e-4f);
  eng::GameObject& s = engine_.create("sun");
  s.transform().look_at({0, -1, 0});
  s.add<eng::Light>().intensity = 0.5f;
  const render::Sun sun = render::find_sun(engine_.lights());
  EXPECT_TRUE(sun.on);
  EXPECT_NEAR(sun.direction.y, -1.0f, 1e-4f);
  EXPECT_NEAR(sun.color.x, 0.5f, 1e-4f);
}

TEST_F(Lights, ACameraTakesTheNearestLightsThatReachIntoItsView) {
  Vec4 p[6];
  planes(p);
  spot("far", {0, 5, -120}, 10);
  spot("near", {0, 5, -10}, 10);
  spot("behind", {0, 5, 30}, 10);          // its reach stops 20 m short of the eye
  spot("behind_reaching", {0, 5, 6}, 10);  // lights the ground the camera sees
  spot("street", {0, 5, -40}, 10, true);   // a street lamp: after dark only
  auto picked = render::pick_local_lights(engine_.lights(), p, Vec3(0), false, 8);
  ASSERT_EQ(picked.size(), 4u);
  EXPECT_NEAR(picked[0].pos.z, 6.0f, 1e-4f);  // nearest first
  EXPECT_NEAR(picked[1].pos.z, -10.0f, 1e-4f);
  EXPECT_NEAR(picked[2].pos.z, -40.0f, 1e-4f);
  EXPECT_NEAR(picked[3].pos.z, -120.0f, 1e-4f);
  EXPECT_NEAR(picked[0].pos.w, 0.1f, 1e-5f);  // 1 / range

  // By day the street lamp is out; a budget keeps only the nearest.
  picked = render::pick_local_lights(engine_.lights(), p, Vec3(0), true, 2);
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_NEAR(picked[1].pos.z, -10.0f, 1e-4f);
  for (const auto& l : render::pick_local_lights(engine_.lights(), p, Vec3(0), true, 8))
    EXPECT_NE(l.pos.z, -40.0f);
}

TEST_F(Lights, SpotConesAndPointLightsArePackedForTheShader) {
  Vec4 p[6];
  planes(p);
  eng::Light& s = spot("spot", {0, 5, -10}, 20);
  s.spot_angle = 90.0f;
  s.intensity = 2.0f;
  s.color = {1, 0.5f, 0.25f};
  eng::GameObject& o = engine_.create("bulb");
  o.transform().local_position = {1, 1, -5};
  eng::Light& point = o.add<eng::Light>();
  point.kind = eng::LightKind::Point;
  point.range = 3;
  eng::GameObject& off = engine_.create("dark");
  eng::Light& dark = off.add<eng::Light>();
  dark.kind = eng::LightKind::Point;
  dark.intensity = 0.0f;  // a switched-off lamp costs nothing
  const auto picked = render::pick_local_lights(engine_.lights(), p, Vec3(0), false, 8);
  ASSERT_EQ(picked.size(), 2u);
  const auto& sp = picked[1].pos.z == -10.0f ? picked[1] : picked[0];
  const auto& pt = picked[1].pos.z == -10.0f ? picked[0] : picked[1];
  EXPECT_NEAR(sp.dir.y, -1.0f, 1e-3f);
  EXPECT_NEAR(sp.dir.w, std::cos(glm::radians(45.0f)), 1e-4f);  // outer edge
  EXPECT_GT(sp.color.w, sp.dir.w);                              // inner edge inside it
  EXPECT_NEAR(sp.color.x, 2.0f, 1e-5f);
  EXPECT_NEAR(sp.color.z, 0.5f, 1e-5f);
  EXPECT_LT(pt.dir.w, -1.0f);  // every direction is inside a point light's "cone"
}

// By night the slots go to what the view shows lit: a chase camera 7 m up behind the bus,
// looking down the road (-Z) at 20 degrees, lamps 5.6 m up with wide cones.
class NightLights : public Lights {
 protected:
  Mat4 chase() const {
    const Vec3 eye(0, 7, 0);
    const Mat4 view = glm::lookAt(
        eye, eye + Vec3(0, -std::sin(glm::radians(20.0f)), -std::cos(glm::radians(20.0f))),
        Vec3(0, 1, 0));
    return glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 200.0f) * view;
  }
  eng::Light& lamp(const std::string& name, Vec3 at) {
    eng::Light& l = spot(name, at, 30.0f, true);
    l.spot_angle = 140.0f;
    l.intensity = 6.0f;
    return l;
  }
  std::vector<render::PackedLight> pick(int max) {
    return render::pick_night_lights(engine_.lights(), chase(), Vec3(0, 7, 0), 0.0f, max);
  }
  static bool has(const std::vector<render::PackedLight>& v, float z) {
    return std::any_of(v.begin(), v.end(),
                       [&](const render::PackedLight& l) { return std::abs(l.pos.z - z) < 1e-3f; });
  }
};

TEST_F(NightLights, TheLampsThatLightTheGroundInViewTakeTheSlots) {
  struct Case {
    const char* what;
    std::vector<Vec3> lamps;
    int max;
    std::vector<float> taken, left;  // lamps by z
  };
  const Case cases[] = {
      // Nearest first would take the one behind: its pool ends short of what the camera sees.
      {"a pool ahead beats a nearer lamp behind the camera",
       {{0, 5.6f, 16}, {0, 5.6f, -30}},
       1,
       {-30},
       {16}},
      // Just behind the camera, its wide pool lies on the ground at the foot of the view, more
      // of the screen than a pool far down the road.
      {"a lamp just behind lights the ground in view",
       {{0, 5.6f, 2}, {0, 5.6f, -100}},
       1,
       {2},
       {-100}},
      // Two lamps on one pool are worth less than two pools: one of the pair and the other one.
      {"a second pool beats a doubled one",
       {{-7, 5.6f, -25}, {-7, 5.6f, -25.5f}, {8, 5.6f, -26}},
       2,
       {-26},
       {}},
  };
  for (const Case& c : cases) {
    for (eng::Light* l : std::vector<eng::Light*>(engine_.lights())) l->object().set_active(false);
    int i = 0;
    for (Vec3 at : c.lamps) lamp("lamp" + std::to_string(i++), at);
    const auto picked = pick(c.max);
    EXPECT_EQ(static_cast<int>(picked.size()), c.max) << c.what;
    for (float z : c.taken) EXPECT_TRUE(has(picked, z)) << c.what << ": lamp at " << z;
    for (float z : c.left) EXPECT_FALSE(has(picked, z)) << c.what << ": lamp at " << z;
  }
}

TEST_F(NightLights, TheBusHeadlightsKeepTheirSlotUnderTheStreetLamps) {
  // The beam lies on ground the lamps light already, so it adds the least, yet the driver
  // switched it on: it is drawn, and the lamps share what is left.
  lamp("ahead", {0, 5.6f, -20});
  lamp("further", {0, 5.6f, -32});
  eng::GameObject& o = engine_.create("beam");
  o.transform().local_position = {0, 1, -8};
  o.transform().look_at(Vec3(0, 0.2f, -30));
  eng::Light& beam = o.add<eng::Light>();
  beam.kind = eng::LightKind::Spot;
  beam.range = 40.0f;
  beam.spot_angle = 30.0f;
  beam.intensity = 2.0f;
  const auto picked = pick(2);
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_TRUE(has(picked, -8)) << "the headlight";
  EXPECT_NEAR(picked[0].color.x, 2.0f, 1e-4f);
  EXPECT_TRUE(has(picked, -20));
}

TEST_F(NightLights, ALampThatOnlyJustMadeItFadesSoASwapIsNoJump) {
  // Two lamps well apart, the same way ahead: whichever is taken barely beats the other, so it
  // is nearly out; a clear winner keeps its whole colour.
  lamp("left", {-14, 5.6f, -40});
  lamp("right", {14, 5.6f, -40.05f});
  auto picked = pick(1);
  ASSERT_LE(picked.size(), 1u);
  for (const auto& l : picked) EXPECT_LT(l.color.x, 3.0f);
  lamp("near", {0, 5.6f, -15});
  picked = pick(1);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_NEAR(picked[0].pos.z, -15.0f, 1e-3f);
  EXPECT_NEAR(picked[0].color.x, 6.0f, 1e-4f);
  // With a slot for each, every light is taken whole, lighting the ground or not.
  lamp("high", {0, 40, -20}).spot_angle = 10.0f;
  picked = pick(8);
  EXPECT_EQ(picked.size(), 4u);
  for (const auto& l : picked) EXPECT_NEAR(l.color.x, 6.0f, 1e-4f);
}

Mat4 placed(Vec3 pos, Vec3 size, float yaw_degrees = 0.0f) {
  return glm::translate(Mat4(1.0f), pos) *
         glm::rotate(Mat4(1.0f), glm::radians(yaw_degrees), Vec3(0, 1, 0)) *
         glm::scale(Mat4(1.0f), size);
}

TEST(BlobShadows, SmallThingsOnTheGroundGetOneTurnedLikeTheirFootprint) {
  struct Case {
    const char* what;
    Mat4 m;
    bool blob;
  };
  const Case cases[] = {
      {"a person's leg", placed({2, 0.42f, 3}, {0.17f, 0.84f, 0.2f}), true},
      {"a bus's skirt, turned", placed({0, 0.38f, 0}, {2.5f, 0.16f, 11.6f}, 30.0f), true},
      {"a wheel", placed({1, 0.5f, 0}, {1, 1, 1}), true},
      {"a building's walls", placed({0, 10, 0}, {12, 20, 12}), false},
      {"a lamp post", placed({0, 3, 0}, {0.16f, 6, 0.16f}), false},
      {"a floating sign", placed({0, 4, 0}, {1, 0.5f, 0.1f}), false},
      {"road paint", placed({0, 0.01f, 0}, {0.2f, 0.0f, 3}), false},
      {"a plinth wider than a bus", placed({0, 0.4f, 0}, {20, 0.8f, 20}), false},
  };
  for (const Case& c : cases) {
    std::vector<float> out;
    render::blob_matrices(glm::value_ptr(c.m), 1, out);
    EXPECT_EQ(out.size(), c.blob ? 16u : 0u) << c.what;
  }
  std::vector<float> out;
  const Mat4 skirt = cases[1].m;
  render::blob_matrices(glm::value_ptr(skirt), 1, out);
  const Mat4 b = glm::make_mat4(out.data());
  EXPECT_NEAR(b[3].y, 0.3f + 0.03f, 1e-4f);  // just above the skirt's lowest point
  // Its long side follows the bus, a little past the footprint.
  const Vec3 along = glm::length(Vec3(b[0])) > glm::length(Vec3(b[2])) ? Vec3(b[0]) : Vec3(b[2]);
  EXPECT_GT(glm::length(along), 11.6f);
  EXPECT_NEAR(std::abs(glm::dot(glm::normalize(along), Vec3(skirt[2]) / 11.6f)), 1.0f, 1e-3f);
  // Its plane faces up (the mesh is one upward face, culled from below).
  EXPECT_GT(glm::determinant(glm::mat3(b)), 0.0f);
}

TEST(SunShadowMap, TheSquareLiesAroundTheFocusAndSnapsToWholeTexels) {
  const Vec3 sun = glm::normalize(Vec3(-0.4f, -1.0f, -0.3f));
  const Vec3 focus(31.3f, 0.0f, -12.7f);
  const Mat4 vp = render::sun_view_proj(focus, sun, 80.0f, 1024);
  const Vec4 c = vp * Vec4(focus, 1.0f);
  EXPECT_LT(std::abs(c.x), 2.0f / 1024 + 1e-4f);  // the focus within a texel of the centre
  EXPECT_LT(std::abs(c.y), 2.0f / 1024 + 1e-4f);
  EXPECT_LT(std::abs(c.z), 0.5f);
  // Points along the sun's ray share a texel; 40 m to the side is the square's edge.
  const Vec4 along = vp * Vec4(focus - sun * 20.0f, 1.0f);
  EXPECT_NEAR(along.x, c.x, 1e-4f);
  EXPECT_NEAR(along.y, c.y, 1e-4f);
  EXPECT_LT(along.z, c.z);  // nearer the sun: smaller depth
  const Vec3 side = glm::normalize(glm::cross(sun, Vec3(0, 1, 0)));
  EXPECT_NEAR(glm::length(eng::Vec2(vp * Vec4(focus + side * 40.0f, 1.0f)) - eng::Vec2(c)), 1.0f,
              1e-3f);
  // A small move of the focus moves the square by whole texels only, so shadows do not crawl.
  const Mat4 moved = render::sun_view_proj(focus + Vec3(0.013f, 0, 0.02f), sun, 80.0f, 1024);
  const Vec4 a = vp * Vec4(0, 0, 0, 1), b = moved * Vec4(0, 0, 0, 1);
  const float texels = (a.x - b.x) * 512.0f;
  EXPECT_NEAR(texels, std::round(texels), 1e-2f);
  // Texture space runs 0..1 across the square.
  const Vec4 t = render::to_texture_space(vp) * Vec4(focus, 1.0f);
  EXPECT_NEAR(t.x, 0.5f, 2e-3f);
  EXPECT_NEAR(t.y, 0.5f, 2e-3f);
}

// The casters' digest says when a kept map is still right; their box says whether one map holds
// them all (then laid around them, not around the moving view).
TEST(SunShadowMap, CasterSetsKnowWhenAMapStillHoldsAndWhenItHoldsThemAll) {
  auto placed = [](eng::Vec3 at, eng::Vec3 size, float yaw = 0.0f) {
    eng::Mat4 m = glm::translate(eng::Mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(yaw), eng::Vec3(0, 1, 0));
    return glm::scale(m, size);
  };
  auto set_of = [](const std::vector<eng::Mat4>& ms) {
    render::CasterSet s;
    for (const eng::Mat4& m : ms) s.add(glm::value_ptr(m));
    return s;
  };
  const std::vector<eng::Mat4> room = {placed({0, -0.1f, 0}, {40, 0.2f, 40}),
                                       placed({0, 0.6f, -19.75f}, {40, 1.2f, 0.4f}),
                                       placed({3, 2, 0}, {12, 3, 2.5f}, 30.0f)};
  const render::CasterSet a = set_of(room);
  EXPECT_TRUE(a.fits(80.0f)) << "a 40 m room in an 80 m map";
  EXPECT_FALSE(a.fits(50.0f)) << "its diagonal is longer than 50 m";
  EXPECT_NEAR(a.centre().x, 0.0f, 1e-4f);
  EXPECT_FALSE(set_of({placed({0, 0, 0}, {2, 2, 2}), placed({90, 0, 0}, {2, 2, 2})}).fits(80.0f))
      << "a street longer than the map";
  EXPECT_FALSE(render::CasterSet().fits(80.0f)) << "no casters";

  EXPECT_EQ(set_of(room).digest, a.digest) << "nothing moved";
  struct Change {
    const char* what;
    size_t which;
    eng::Mat4 to;
  };
  for (const Change& c : {Change{"moved", 2, placed({3.01f, 2, 0}, {12, 3, 2.5f}, 30.0f)},
                          Change{"turned in place", 2, placed({3, 2, 0}, {12, 3, 2.5f}, 31.0f)},
                          Change{"grown", 0, placed({0, -0.1f, 0}, {40, 0.3f, 40})}}) {
    std::vector<eng::Mat4> changed = room;
    changed[c.which] = c.to;
    EXPECT_NE(set_of(changed).digest, a.digest) << c.what;
  }
}

TEST(RenderQuality, TheStoredValuePicksTheShadows) {
  struct Case {
    int stored;
    bool map;
    int size;
  };
  for (const Case c : {Case{0, true, 1024}, Case{1, false, 0}, Case{2, true, 2048},
                       Case{7, true, 1024}, Case{-1, true, 1024}}) {
    const render::Quality q = render::quality_for(c.stored);
    EXPECT_EQ(q.shadow_map, c.map) << c.stored;
    if (c.map) {
      EXPECT_EQ(q.map_size, c.size) << c.stored;
    }
  }
  EXPECT_LT(render::quality_for(1).max_lights, render::quality_for(0).max_lights);
}

}  // namespace
