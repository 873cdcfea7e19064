// Light and shadow on the pixels of an offscreen frame: the sun's shadow map, the blob shadows
// of the low quality and of the night, local lights and their pools, and windows lit after dark.
#include <gtest/gtest.h>

#include <cmath>

#include "render/render_quality.h"
#include "support/gl_fixture.h"

namespace {

using eng::MeshKind;
using eng::Vec3;
using eng::Vec4;

class Lighting : public rt::GlTest {
 protected:
  // A grey ground 40 m across, a 2 m cube standing on it, a camera looking down at both.
  void stage() {
    engine_->render_settings().ambient_color = Vec3(1);
    engine_->render_settings().ambient_intensity = 0.3f;
    mesh("ground", MeshKind::Plane, {0, 0, 0}, {40, 1, 40},
         material("ground", {0.8f, 0.8f, 0.8f, 1}, false));
    mesh("cube", MeshKind::Box, {0, 1, 0}, Vec3(2), material("cube", {0.8f, 0.3f, 0.2f, 1}, false));
    cam_ = &camera({0, 14, 9}, {0, 0, 0});
  }
  eng::Light& sun(Vec3 forward) {
    eng::GameObject& o = engine_->create("sun");
    o.transform().look_at(forward);
    eng::Light& l = o.add<eng::Light>();
    l.color = Vec3(1);
    return l;
  }
  Vec3 at(const rt::Image& img, Vec3 world) {
    const eng::Vec2 p = rt::project(*cam_, world, 320, 180);
    return rt::rgb(img, int(p.x), int(p.y));
  }
  void quality(int q) { engine_->store().set_int(render::kQualityKey, q); }
  eng::Camera* cam_ = nullptr;
};

TEST_F(Lighting, TheSunCastsTheCubesShadowOnTheGroundAtEveryMappedQuality) {
  stage();
  sun(glm::normalize(Vec3(1, -1, 0)));  // shadow falls towards +X
  for (int q : {0, 2}) {
    quality(q);
    const rt::Image img = shot();
    const Vec3 shade = at(img, {2.6f, 0, 0}), open = at(img, {-2.6f, 0, 0}),
               far = at(img, {8, 0, 6});
    EXPECT_LT(shade.x, open.x - 0.25f) << "quality " << q;
    EXPECT_COLOR_NEAR(open, far, 0.03f) << "quality " << q;  // no shadow where nothing stands
    // The shaded ground keeps its ambient light.
    EXPECT_GT(shade.x, 0.1f) << "quality " << q;
  }
}

TEST_F(Lighting, AReusedShadowMapFollowsAMovedCasterWithinTwoFramesAndANewSunAtOnce) {
  stage();
  eng::Light& s = sun(glm::normalize(Vec3(1, -1, 0)));
  quality(0);
  (void)shot();
  engine_->find("cube")->transform().local_position = {-6, 1, 0};
  (void)shot();  // may still show the old map
  rt::Image img = shot();
  EXPECT_LT(at(img, {-3.4f, 0, 0}).x, at(img, {-8.6f, 0, 0}).x - 0.25f) << "moved with the cube";
  EXPECT_COLOR_NEAR(at(img, {2.6f, 0, 0}), at(img, {8, 0, 6}), 0.03f) << "none left behind";

  s.transform().look_at(glm::normalize(Vec3(-1, -1, 0)));  // now it falls towards -X
  img = shot();
  EXPECT_LT(at(img, {-8.6f, 0, 0}).x, at(img, {-3.4f, 0, 0}).x - 0.25f);
}

// A still scene small enough for one map (a showroom) keeps its map while the camera circles:
// the shadow stays where the sun puts it from each side that sees it.
TEST_F(Lighting, AStillSceneKeepsItsShadowAsTheCameraCircles) {
  stage();
  sun(glm::normalize(Vec3(1, -1, 0)));
  quality(0);
  for (float deg : {0.0f, 40.0f, 90.0f, 140.0f, 180.0f, 250.0f, 320.0f}) {
    const float a = glm::radians(deg);
    cam_->transform().local_position = {9 * std::sin(a), 14, 9 * std::cos(a)};
    cam_->transform().look_at({0, 0, 0});
    const rt::Image img = shot();
    // Open ground well clear of the cube, so it never hides them.
    const Vec3 open = at(img, {3, 0, 5}), open2 = at(img, {-5, 0, -5});
    if (deg < 200.0f) {  // from the other side the cube hides its shadow
      EXPECT_LT(at(img, {2.6f, 0, 0}).x, open.x - 0.25f) << deg << " degrees";
    }
    EXPECT_COLOR_NEAR(open, open2, 0.03f) << deg << " degrees";
  }
}

TEST_F(Lighting, LowQualityAndSunlessNightsGiveABlobUnderTheCubeInstead) {
  stage();
  eng::Light& s = sun(glm::normalize(Vec3(1, -1, 0)));
  quality(1);
  rt::Image img = shot();
  // Darker right round the cube on every side; the sun's direction no longer matters.
  const Vec3 far = at(img, {8, 0, 6});
  for (Vec3 p : {Vec3(1.2f, 0, 0), Vec3(-1.2f, 0, 0), Vec3(0, 0, 1.2f)})
    EXPECT_LT(at(img, p).x, far.x - 0.08f) << p.x << "," << p.z;
  EXPECT_GT(at(img, {2.6f, 0, 0}).x, far.x - 0.04f);  // and nothing where the sun's shadow was

  quality(0);
  s.set_enabled(false);
  img = shot();
  EXPECT_LT(at(img, {-1.2f, 0, 0}).x, at(img, {8, 0, 6}).x - 0.04f);
}

TEST_F(Lighting, AStreetLampLightsItsPoolOnlyAfterDark) {
  stage();
  eng::GameObject& lamp = engine_->create("lamp");
  lamp.transform().local_position = {-6, 5, 0};
  lamp.transform().look_at({-6, 0, 0.01f});
  eng::Light& l = lamp.add<eng::Light>();
  l.kind = eng::LightKind::Spot;
  l.range = 8;
  l.spot_angle = 90;
  l.intensity = 1.5f;
  l.night_only = true;
  rt::Image img = shot();
  const Vec3 pool = at(img, {-6, 0, 0}), edge = at(img, {-6, 0, 3.5f}), out = at(img, {6, 0, 0});
  EXPECT_GT(pool.x, out.x + 0.4f);
  EXPECT_GT(pool.x, edge.x + 0.1f);  // bright in the middle, fading to the rim
  EXPECT_GT(edge.x, out.x);

  eng::Light& s = sun({0, -1, 0.01f});
  s.intensity = 0.5f;
  img = shot();
  EXPECT_COLOR_NEAR(at(img, {-6, 0, 0}), at(img, {6, 0, 6}), 0.03f);  // by day it is out
  l.night_only = false;  // a headlight shines by day too
  EXPECT_GT(at(shot(), {-6, 0, 0}).x, at(img, {6, 0, 6}).x + 0.2f);
}

TEST_F(Lighting, WindowsGlowAfterDarkWhereTheEmissionMapIsLit) {
  eng::Camera& cam = camera({0, 0, 0}, {0, 0, -10});
  eng::Texture& wall = engine_->assets().texture("wall");
  wall.width = wall.height = 2;
  wall.rgba.assign(4, 0xFFFFFFFFu);
  ++wall.version;
  eng::Texture& mask = engine_->assets().texture("mask");  // left half glass, right half wall
  mask.width = mask.height = 2;
  mask.rgba = {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u};
  ++mask.version;
  eng::Material& facade = material("facade", {0.5f, 0.5f, 0.5f, 1}, false);
  facade.set_main_texture(&wall);
  facade.emission_map = &mask;
  facade.night_emission = Vec3(0.8f, 0.6f, 0.3f);
  mesh("wall", MeshKind::Box, {0, 0, -4}, Vec3(3, 3, 1), facade);
  engine_->render_settings().ambient_intensity = 0.2f;
  // The two texel centres of the face (the 2x2 pictures blend linearly between them).
  const eng::Vec2 a = rt::project(cam, {-0.75f, 0, -3.5f}, 320, 180);
  const eng::Vec2 b = rt::project(cam, {0.75f, 0, -3.5f}, 320, 180);
  rt::Image img = shot();
  const Vec3 left = rt::rgb(img, int(a.x), int(a.y)), right = rt::rgb(img, int(b.x), int(b.y));
  const Vec3 glow = left.x > right.x ? left - right : right - left;
  EXPECT_COLOR_NEAR(glow, Vec3(0.8f, 0.6f, 0.3f), 0.06f);

  eng::GameObject& s = engine_->create("sun");
  s.transform().look_at({0, 0, -1});
  s.add<eng::Light>();
  img = shot();
  // By day the glass is as dark as the wall.
  EXPECT_COLOR_NEAR(rt::rgb(img, int(a.x), int(a.y)), rt::rgb(img, int(b.x), int(b.y)), 0.03f);
}

}  // namespace
