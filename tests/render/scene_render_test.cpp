// What the 3D pass draws: sky gradient, lit and unlit materials, fog, far clip, viewports,
// textures and transparency, each checked on the pixels of an offscreen frame.
#include <gtest/gtest.h>

#include "support/gl_fixture.h"
#include "support/ui_fixture.h"

namespace {

using eng::MeshKind;
using eng::Vec3;
using eng::Vec4;

class RenderScene : public rt::GlTest {
 protected:
  void sky(Vec3 zenith, Vec3 horizon) {
    eng::Material& m = engine_->assets().material("sky");
    m.color = Vec4(zenith, 1);
    m.color2 = Vec4(horizon, 1);
    engine_->render_settings().skybox = &m;
  }
  eng::Light& light(Vec3 forward, float intensity) {
    eng::GameObject& o = engine_->create("sun");
    o.transform().look_at(forward);  // from the origin: forward() points at it
    eng::Light& l = o.add<eng::Light>();
    l.color = Vec3(1);
    l.intensity = intensity;
    return l;
  }
};

TEST_F(RenderScene, SkyRunsFromHorizonToZenithBehindTheScene) {
  const Vec3 zenith(0.05f, 0.1f, 0.9f), horizon(0.9f, 0.85f, 0.3f);
  sky(zenith, horizon);
  camera({0, 1, 0}, {0, 1, -10});
  mesh("box", MeshKind::Box, {0, 1, -5}, Vec3(1), material("red", {1, 0, 0, 1}));
  const rt::Image img = shot();
  ASSERT_TRUE(img.ok());
  EXPECT_COLOR_NEAR(rt::rgb(img, 160, 90), Vec3(1, 0, 0), 0.05f);  // the box
  EXPECT_COLOR_NEAR(rt::rgb(img, 10, 90), horizon, 0.08f);         // level with the eye
  const Vec3 top = rt::rgb(img, 160, 0);
  EXPECT_LT(glm::length(top - zenith), glm::length(top - horizon));  // looking up: towards zenith
  EXPECT_GT(rt::distinct_colors(img), 4);
}

TEST_F(RenderScene, DirectionalLightAndHemisphereAmbientShadeLitMaterials) {
  engine_->render_settings().ambient_color = Vec3(1);
  engine_->render_settings().ambient_intensity = 0.3f;
  camera({0, 0, 0}, {0, 0, -10});
  mesh("box", MeshKind::Box, {0, 0, -4}, Vec3(1), material("white", {1, 1, 1, 1}, false));
  eng::Light& sun = light({0, 0, -1}, 0.6f);  // shines along -Z onto the face we see
  const Vec3 facing = rt::rgb(shot(), 160, 90);
  sun.transform().look_at({0, 0, 1});  // now it lights the far side only
  const Vec3 away = rt::rgb(shot(), 160, 90);
  sun.set_enabled(false);
  const Vec3 ambient = rt::rgb(shot(), 160, 90);
  // Sideways faces take half the sky's ambient and half the dimmer ground share.
  EXPECT_LT(ambient.x, 0.3f);
  EXPECT_GT(ambient.x, 0.3f * 0.62f);
  EXPECT_COLOR_NEAR(facing, ambient + Vec3(0.6f), 0.04f);
  // The face turned from the sun is not flat ambient: it takes a weak bounce.
  EXPECT_GT(away.x, ambient.x + 0.03f);
  EXPECT_LT(away.x, ambient.x + 0.2f);
  engine_->render_settings().ambient_intensity = 0.6f;
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), ambient * 2.0f, 0.04f);  // ambient scales linearly

  // Seen from above, the top face takes the whole sky; from below, the bottom only the ground.
  eng::Camera* cam = engine_->find("camera")->get<eng::Camera>();
  cam->transform().local_position = {0, 4, -3.9f};
  cam->transform().look_at({0, 0, -4});
  const Vec3 top = rt::rgb(shot(), 160, 90);
  EXPECT_COLOR_NEAR(top, Vec3(0.6f), 0.03f);
  cam->transform().local_position = {0, -4, -3.9f};
  cam->transform().look_at({0, 0, -4});
  const Vec3 bottom = rt::rgb(shot(), 160, 90);
  EXPECT_LT(bottom.x, top.x * 0.7f);
  EXPECT_GT(bottom.x, 0.1f);
}

TEST_F(RenderScene, FacesTurnedFromTheLightAreDarkerThanFacesTowardsIt) {
  eng::Camera& cam = camera({3, 3, 3}, {0, 0, 0});
  mesh("box", MeshKind::Box, {0, 0, 0}, Vec3(2), material("grey", {0.8f, 0.8f, 0.8f, 1}, false));
  light({-0.3f, -1.0f, -0.2f}, 1.0f);  // mostly from above
  const rt::Image img = shot();
  const eng::Vec2 top = rt::project(cam, {0, 1, 0}, 320, 180);   // centre of the top face
  const eng::Vec2 side = rt::project(cam, {1, 0, 0}, 320, 180);  // centre of the +X face
  const float top_light = rt::rgb(img, int(top.x), int(top.y)).x;
  const float side_light = rt::rgb(img, int(side.x), int(side.y)).x;
  EXPECT_GT(top_light, side_light + 0.15f);
}

TEST_F(RenderScene, FogBlendsDistantThingsIntoTheFogColour) {
  auto& rs = engine_->render_settings();
  rs.fog = true;
  rs.fog_color = Vec3(0.2f, 0.8f, 0.3f);
  rs.fog_start = 10;
  rs.fog_end = 50;
  camera({0, 0, 0}, {0, 0, -10});
  eng::GameObject& box =
      mesh("box", MeshKind::Box, {0, 0, -5}, Vec3(2), material("red", {1, 0, 0, 1}));
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), Vec3(1, 0, 0), 0.05f);
  box.transform().local_position = {0, 0, -35};  // its face 30 m away: halfway through the fog
  box.transform().local_scale = Vec3(10);
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), glm::mix(Vec3(1, 0, 0), rs.fog_color, 0.5f), 0.04f);
  box.transform().local_position = {0, 0, -120};
  box.transform().local_scale = Vec3(40);
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), rs.fog_color, 0.03f);
}

TEST_F(RenderScene, EachCameraClipsAtItsOwnFarDistance) {
  sky({0, 0, 1}, {0, 0, 1});
  eng::Camera& cam = camera({0, 0, 0}, {0, 0, -10});
  mesh("box", MeshKind::Box, {0, 0, -80}, Vec3(20), material("red", {1, 0, 0, 1}));
  struct Case {
    float far_clip;
    Vec3 expect;
  };
  for (const Case c : {Case{50, {0, 0, 1}}, Case{200, {1, 0, 0}}, Case{1000, {1, 0, 0}}}) {
    cam.far_clip = c.far_clip;
    EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), c.expect, 0.05f) << "far clip " << c.far_clip;
  }
}

TEST_F(RenderScene, ASmallCameraDrawsOverTheMainViewInItsViewport) {
  camera({0, 0, 0}, {0, 0, -10}, "main");
  mesh("ahead", MeshKind::Box, {0, 0, -5}, Vec3(30, 30, 1), material("red", {1, 0, 0, 1}));
  mesh("behind", MeshKind::Box, {0, 0, 5}, Vec3(30, 30, 1), material("green", {0, 1, 0, 1}));
  eng::Camera& mirror = camera({0, 0, 0}, {0, 0, 10}, "mirror");
  mirror.depth = 1;
  mirror.viewport = {0.75f, 0.75f, 0.25f, 0.25f};  // top-right quarter (y from the bottom)
  // Draw order follows depth whatever the creation order.
  const rt::Image img = shot();
  EXPECT_COLOR_NEAR(rt::rgb(img, 300, 10), Vec3(0, 1, 0), 0.05f);  // inside the mirror
  EXPECT_COLOR_NEAR(rt::rgb(img, 160, 90), Vec3(1, 0, 0), 0.05f);  // main view
  EXPECT_COLOR_NEAR(rt::rgb(img, 300, 60), Vec3(1, 0, 0), 0.05f);  // just below the mirror
}

TEST_F(RenderScene, TexturesRepeatAndFollowTheirVersion) {
  eng::Texture& t = engine_->assets().texture("halves");
  t.width = 2;
  t.height = 1;
  t.rgba = {0xFF0000FFu, 0xFFFF0000u};  // red, blue (bytes R,G,B,A)
  ++t.version;
  eng::Material& m = material("textured", {1, 1, 1, 1});
  m.set_main_texture(&t);
  camera({0, 0, 0}, {0, 0, -10});
  eng::GameObject& face = mesh("face", MeshKind::Box, {0, 0, -2}, Vec3(1.6f, 1.6f, 0.1f), m);
  (void)face;
  rt::Image img = shot();
  // Sampled with linear filtering: well inside each half the colour is pure.
  const Vec3 left = rt::rgb(img, 130, 90), right = rt::rgb(img, 190, 90);
  EXPECT_GT(left.x, 0.6f);
  EXPECT_LT(left.z, 0.4f);
  EXPECT_GT(right.z, 0.6f);
  EXPECT_LT(right.x, 0.4f);

  t.rgba = {0xFF00FF00u, 0xFF00FF00u};  // both green now
  ++t.version;
  img = shot();
  EXPECT_COLOR_NEAR(rt::rgb(img, 130, 90), Vec3(0, 1, 0), 0.05f);
}

TEST_F(RenderScene, AFinelyRepeatedTextureShowsItsAverageAndItsNewPixels) {
  // Red and blue texels far smaller than a pixel: only a correct mip chain gives purple (a missing
  // level draws black, the top level alone shimmers between red and blue).
  eng::Texture& t = engine_->assets().texture("checker");
  t.width = t.height = 8;
  t.rgba.resize(64);
  for (int i = 0; i < 64; ++i)
    t.rgba[static_cast<size_t>(i)] = (i + i / 8) % 2 ? 0xFFFF0000u : 0xFF0000FFu;
  ++t.version;
  eng::Material& m = material("fine", {1, 1, 1, 1});
  m.set_main_texture(&t);
  m.texture_scale = {200, 200};
  camera({0, 0, 0}, {0, 0, -10});
  mesh("face", MeshKind::Box, {0, 0, -2}, Vec3(1.6f, 1.6f, 0.1f), m);
  rt::Image img = shot();
  EXPECT_COLOR_NEAR(rt::rgb(img, 160, 90), Vec3(0.5f, 0, 0.5f), 0.12f);

  for (auto& p : t.rgba) p = 0xFF00FF00u;
  ++t.version;
  img = shot();
  EXPECT_COLOR_NEAR(rt::rgb(img, 160, 90), Vec3(0, 1, 0), 0.05f) << "the mips follow new pixels";
}

TEST_F(RenderScene, AnOddSizedTextureIsResizedWithItsPictureInPlace) {
  // Three texels across, one high: drawn from a power-of-two copy, each still fills its third.
  eng::Texture& t = engine_->assets().texture("thirds");
  t.width = 3;
  t.height = 1;
  t.rgba = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};  // red, green, blue
  ++t.version;
  eng::Material& m = material("thirds", {1, 1, 1, 1});
  m.set_main_texture(&t);
  eng::Camera& cam = camera({0, 0, 0}, {0, 0, -10});
  mesh("face", MeshKind::Box, {0, 0, -2}, Vec3(1.5f, 1.5f, 0.1f), m);
  rt::Image img = shot();
  auto at = [&](float x) {
    const eng::Vec2 p = rt::project(cam, {x, 0, -1.95f}, 320, 180);
    return rt::rgb(img, static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const Vec3 left = at(-0.5f), middle = at(0.0f), right = at(0.5f);
  EXPECT_GT(left.x, std::max(left.y, left.z)) << rt::describe(left, {1, 0, 0});
  EXPECT_GT(middle.y, std::max(middle.x, middle.z)) << rt::describe(middle, {0, 1, 0});
  EXPECT_GT(right.z, std::max(right.x, right.y)) << rt::describe(right, {0, 0, 1});

  t.rgba.assign(3, 0xFF00FF00u);
  ++t.version;
  img = shot();
  EXPECT_COLOR_NEAR(at(-0.5f), Vec3(0, 1, 0), 0.05f) << "the copy follows new pixels";
}

TEST_F(RenderScene, TransparentMaterialsBlendOverWhatIsBehind) {
  camera({0, 0, 0}, {0, 0, -10});
  mesh("wall", MeshKind::Box, {0, 0, -6}, Vec3(10, 10, 1), material("red", {1, 0, 0, 1}));
  mesh("glass", MeshKind::Box, {0, 0, -3}, Vec3(1, 1, 0.1f), material("glass", {0, 0, 1, 0.5f}));
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), Vec3(0.5f, 0, 0.5f), 0.05f);
}

TEST_F(RenderScene, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
  sky({0, 0, 1}, {0, 0, 1});
  camera({0, 0, 0}, {0, 0, -10});
  eng::GameObject& parent = engine_->create("parent");
  eng::GameObject& box =
      mesh("box", MeshKind::Box, {0, 0, -5}, Vec3(2), material("red", {1, 0, 0, 1}));
  box.set_parent(&parent);
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), Vec3(1, 0, 0), 0.05f);
  parent.set_active(false);
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), Vec3(0, 0, 1), 0.05f);
  parent.set_active(true);
  box.get<eng::MeshRenderer>()->set_enabled(false);
  EXPECT_COLOR_NEAR(rt::rgb(shot(), 160, 90), Vec3(0, 0, 1), 0.05f);
}

TEST_F(RenderScene, NoCameraGivesAPlainBackgroundNotGarbage) {
  mesh("box", MeshKind::Box, {0, 0, -5}, Vec3(2), material("red", {1, 0, 0, 1}));
  const rt::Image img = shot();
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(rt::distinct_colors(img), 1);
}

TEST_F(RenderScene, ManyBoxesAllDraw) {
  // A 50 x 40 wall of small boxes, each of its own world matrix, in two materials.
  camera({0, 0, 0}, {0, 0, -10});
  eng::Material& a = material("a", {1, 0, 0, 1});
  eng::Material& b = material("b", {0, 1, 0, 1});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x)
      mesh("b", MeshKind::Box, {(x - 24.5f) * 0.16f, (y - 19.5f) * 0.16f, -6}, Vec3(0.1f),
           (x + y) % 2 ? a : b);
  const rt::Image img = shot(640, 360);
  int red = 0, green = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Vec3 c = rt::rgb(img, x, y);
      red += c.x > 0.9f && c.y < 0.1f;
      green += c.y > 0.9f && c.x < 0.1f;
    }
  // Each box covers about 6x6 pixels here: a thousand boxes of each colour.
  EXPECT_GT(red, 1000 * 20);
  EXPECT_GT(green, 1000 * 20);
}

TEST_F(RenderScene, APhoneSizedFrameDrawsItsSceneScaledAndItsUiSharp) {
  // 2400x1080 draws the 3D at two thirds and stretches it; the UI stays at full resolution.
  camera({0, 0, 0}, {0, 0, -10});
  mesh("wall", MeshKind::Box, {0, 0, -6}, Vec3(2, 2, 1), material("red", {1, 0, 0, 1}));
  eng::GameObject& c = rt::canvas(*engine_);
  rt::image(*engine_, c, "bar", {640, 700}, {1280, 2}, {1, 1, 1, 1});  // 3 window pixels tall
  const rt::Image img = shot(2400, 1080);
  ASSERT_TRUE(img.ok());
  EXPECT_COLOR_NEAR(rt::rgb(img, 1200, 540), Vec3(1, 0, 0), 0.05f) << "the wall, centred";
  EXPECT_COLOR_NEAR(rt::rgb(img, 20, 540), Vec3(0.78f, 0.86f, 0.94f), 0.05f) << "horizon beside it";
  // The bar's rows: 700 +- 1 reference pixels = window rows 1048.5 to 1051.5, crisp at the edges.
  EXPECT_COLOR_NEAR(rt::rgb(img, 1200, 1050), Vec3(1, 1, 1), 0.02f);
  EXPECT_LT(rt::rgb(img, 1200, 1054).x, 0.95f) << "no blur below the bar";
}

}  // namespace
