// A window bigger than the 3D's pixel budget has no depth buffer of its own: its 3D is always
// drawn through the off-screen target, which has one, whatever the scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "sdl/gl_window.h"

namespace {

struct Frame {
  int width, height;
  float fixed_scale;  // 0: the dynamic default
};

class Depthless : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    engine_ = std::make_unique<eng::Engine>(cfg);
    engine_->render_settings().fog = false;
    // Nearer and smaller, green; farther and bigger, red. Opaque draws go front to back, so
    // only a depth test keeps the red box from painting over the green one.
    box("near", {0, 0, -4}, 1.0f, {0, 1, 0, 1});
    box("far", {0, 0, -8}, 4.0f, {1, 0, 0, 1});
    eng::GameObject& cam = engine_->create("camera");
    cam.transform().look_at({0, 0, -10});
    cam.add<eng::Camera>();
  }
  void box(const std::string& name, eng::Vec3 pos, float size, eng::Vec4 color) {
    eng::Material& m = engine_->assets().material(name);
    m.color = color;
    m.unlit = true;
    eng::GameObject& o = engine_->create(name);
    o.transform().local_position = pos;
    o.transform().local_scale = eng::Vec3(size);
    o.add<eng::MeshRenderer>(eng::MeshKind::Box, &m);
  }
  // The centre pixel of a frame drawn into the bound framebuffer.
  std::vector<std::uint8_t> centre(render::Renderer& r, const Frame& f) {
    r.draw(*engine_, f.width, f.height);
    std::vector<std::uint8_t> px(4);
    glReadPixels(f.width / 2, f.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
  std::unique_ptr<eng::Engine> engine_;
};

constexpr Frame kFrames[] = {{640, 360, 0}, {640, 360, 1}, {2400, 1080, 0}, {2400, 1080, 1}};

TEST_F(Depthless, TheNearerBoxWinsInAFramebufferWithNoDepth) {
  std::string err;
  auto window = sdlfe::GlWindow::open("depthless", 64, 64, SDL_WINDOW_HIDDEN, &err);
  ASSERT_TRUE(window) << err;
  for (const Frame& f : kFrames) {
    SCOPED_TRACE(testing::Message() << f.width << "x" << f.height << " scale " << f.fixed_scale);
    // Colour only, as a window opened without a depth buffer is (a resized one, too).
    GLuint fbo = 0, color = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, f.width, f.height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    {
      render::Renderer r("", f.fixed_scale);
      ASSERT_TRUE(r.init(&err)) << err;
      for (int i = 0; i < 2; ++i) {  // and again, with the target kept from the first frame
        const auto px = centre(r, f);
        EXPECT_LT(px[0], 20) << "frame " << i;
        EXPECT_GT(px[1], 235) << "frame " << i;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
  }
}

TEST_F(Depthless, AWindowOverTheBudgetHasNoDepthAndStillDrawsRight) {
  struct Case {
    int width, height;
    bool depth;
  };
  for (const Case c : {Case{1280, 720, true}, Case{1600, 720, true}, Case{1800, 810, false},
                       Case{2400, 1080, false}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(sdlfe::GlWindow::wants_depth(c.width, c.height, 0), c.depth);
    std::string err;
    auto window = sdlfe::GlWindow::open("depthless", c.width, c.height, SDL_WINDOW_HIDDEN, &err);
    ASSERT_TRUE(window) << err;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    EXPECT_EQ(type != GL_NONE, c.depth);
    for (float fixed : {0.0f, 1.0f}) {
      render::Renderer r("", fixed);
      ASSERT_TRUE(r.init(&err)) << err;
      const auto px = centre(r, {c.width, c.height, fixed});
      EXPECT_LT(px[0], 20) << "scale " << fixed;
      EXPECT_GT(px[1], 235) << "scale " << fixed;
    }
  }
}

}  // namespace
