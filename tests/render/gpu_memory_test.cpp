// The renderer's tally of its own GL memory: what is uploaded now, not everything ever uploaded.
#include <gtest/gtest.h>

#include <string>

#include "render/text_cache.h"
#include "render/texture_cache.h"
#include "support/gl_fixture.h"

namespace {

class GpuMemory : public rt::GlTest {};

eng::Texture texture(int w, int h) {
  eng::Texture t;
  t.width = w;
  t.height = h;
  t.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xff336699u);
  t.version = 1;
  return t;
}

TEST_F(GpuMemory, TexturesCountWhatTheirLatestUploadHolds) {
  shot(64, 64);  // a current GL context
  render::TextureCache cache;
  eng::Texture wall = texture(20, 12), sprite = texture(10, 10);
  ASSERT_NE(cache.get(sprite, false), 0u);
  EXPECT_EQ(cache.bytes(), 10u * 10 * 4);
  // Mipmapped, it goes up at 32x16 with its chain down to 1x1.
  ASSERT_NE(cache.get(wall, true), 0u);
  const size_t wall_texels = 32 * 16 + 16 * 8 + 8 * 4 + 4 * 2 + 2 * 1 + 1;
  EXPECT_EQ(cache.bytes(), 400 + wall_texels * 4);
  cache.get(wall, true);  // unchanged: no second copy
  EXPECT_EQ(cache.bytes(), 400 + wall_texels * 4);
  // New pixels at a new size replace the old ones (and stay mipmapped).
  wall = texture(8, 8);
  wall.version = 2;
  cache.get(wall, false);
  EXPECT_EQ(cache.bytes(), 400 + (64 + 16 + 4 + 1) * 4);
}

TEST_F(GpuMemory, TextsLeaveTheTallyWhenTheirImagesAreDropped) {
  shot(64, 64);
  render::TextCache texts(engine_->assets().dir());
  std::string err;
  ASSERT_TRUE(texts.init(&err)) << err;
  const render::TextImage* a = texts.get("Fasten the belt", 24, false, 0, eng::TextAlign::Left);
  const render::TextImage* b = texts.get("STOP", 40, true, 0, eng::TextAlign::Left);
  ASSERT_TRUE(a && b);
  const size_t both =
      static_cast<size_t>(a->tex_width * a->tex_height + b->tex_width * b->tex_height);
  EXPECT_EQ(texts.bytes(), both);
  // Only "STOP" stays on screen; the other's image is given back after a while unused.
  for (int frame = 0; frame < 400; ++frame) {
    b = texts.get("STOP", 40, true, 0, eng::TextAlign::Left);
    texts.end_frame();
  }
  EXPECT_EQ(texts.bytes(), static_cast<size_t>(b->tex_width * b->tex_height));
}

}  // namespace
