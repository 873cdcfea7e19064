// Render tests draw through the offscreen capture (SDL's offscreen driver over EGL, so no X server
// is needed) and read the PNG back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "sdl/frontend.h"
#include "support/png_read.h"

namespace rt {

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    engine_ = std::make_unique<eng::Engine>(cfg);
    engine_->render_settings().fog = false;
    dir_ = std::filesystem::temp_directory_path() /
           ("render_gl_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    capture_.reset();
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A picture of the engine's current state at width x height.
  Image shot(int width = 320, int height = 180) {
    if (!capture_ || width != w_ || height != h_) {
      capture_.reset();
      std::string err;
      capture_ = sdlfe::OffscreenCapture::create(*engine_, width, height, &err);
      if (!capture_) ADD_FAILURE() << "no GL context: " << err;
      w_ = width;
      h_ = height;
    }
    if (!capture_) return {};
    const std::string path = (dir_ / ("shot" + std::to_string(++shots_) + ".png")).string();
    if (!capture_->capture(path)) ADD_FAILURE() << "capture failed";
    std::string err;
    Image img = read_png(path, &err);
    if (!img.ok()) ADD_FAILURE() << err;
    return img;
  }

  eng::Material& material(const std::string& name, eng::Vec4 color, bool unlit = true) {
    eng::Material& m = engine_->assets().material(name);
    m.color = color;
    m.unlit = unlit;
    m.transparent = color.a < 1.0f;
    return m;
  }
  eng::GameObject& mesh(const std::string& name, eng::MeshKind kind, eng::Vec3 pos, eng::Vec3 size,
                        eng::Material& m) {
    eng::GameObject& o = engine_->create(name);
    o.transform().local_position = pos;
    o.transform().local_scale = size;
    o.add<eng::MeshRenderer>(kind, &m);
    return o;
  }
  eng::Camera& camera(eng::Vec3 pos, eng::Vec3 target, const std::string& name = "camera") {
    eng::GameObject& o = engine_->create(name);
    o.transform().local_position = pos;
    o.transform().look_at(target);
    return o.add<eng::Camera>();
  }

  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<sdlfe::OffscreenCapture> capture_;
  std::filesystem::path dir_;
  int w_ = 0, h_ = 0, shots_ = 0;
};

// Where a world point lands in a picture of w x h taken by `cam` (pixels, origin top-left).
inline eng::Vec2 project(const eng::Camera& cam, eng::Vec3 p, int w, int h) {
  const eng::Transform& t = cam.transform();
  const eng::Mat4 view =
      glm::inverse(glm::translate(eng::Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
  const eng::Mat4 proj =
      glm::perspective(glm::radians(cam.fov), float(w) / float(h), cam.near_clip, cam.far_clip);
  const eng::Vec4 c = proj * view * eng::Vec4(p, 1.0f);
  return {(c.x / c.w * 0.5f + 0.5f) * float(w), (0.5f - c.y / c.w * 0.5f) * float(h)};
}

// Colour of a pixel as floats 0..1.
inline eng::Vec3 rgb(const Image& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return eng::Vec3(p[0], p[1], p[2]) / 255.0f;
}

}  // namespace rt

namespace rt {
inline std::string describe(eng::Vec3 a, eng::Vec3 e) {
  char buf[160];
  std::snprintf(buf, sizeof(buf), "got (%.3f, %.3f, %.3f) expected (%.3f, %.3f, %.3f)", a.x, a.y,
                a.z, e.x, e.y, e.z);
  return buf;
}
}  // namespace rt

// Colours within a distance; more context can be streamed after it.
#define EXPECT_COLOR_NEAR(actual, expected, tol)                         \
  EXPECT_LE(glm::length(eng::Vec3(actual) - eng::Vec3(expected)), (tol)) \
      << rt::describe(eng::Vec3(actual), eng::Vec3(expected)) << " "
