// Every livery stands out against every surface the bus stands on: the pavements of the routes
// and the four yard floors. Compared as mean colours, the way a glance at the screen sees them,
// under a plain light and under a bright day that lifts colours by 1.8 and clips them at white
// (where a white bus on a light pavement used to vanish).
#include "art/surfaces.h"

#include <gtest/gtest.h>

#include <string>

#include "menu/liveries.h"
#include "scenes/gameplay_scene_parts.h"

namespace {

eng::Vec3 mean(const eng::Texture& t, float v_from = 0.0f, float v_to = 1.0f) {
  eng::Vec3 sum(0.0f);
  int n = 0;
  for (int y = static_cast<int>(v_from * t.height); y < static_cast<int>(v_to * t.height); ++y)
    for (int x = 0; x < t.width; ++x) {
      const std::uint32_t p = t.rgba[static_cast<std::size_t>(y * t.width + x)];
      sum += eng::Vec3(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff) / 255.0f;
      ++n;
    }
  return n ? sum / static_cast<float>(n) : sum;
}

eng::Vec3 surface(const eng::Material& m) {
  const eng::Vec3 tint(m.color);
  return m.main_texture ? tint * mean(*m.main_texture) : tint;
}

TEST(Surfaces, EveryLiveryStandsOutAgainstPavementsAndYards) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine e(cfg);
  const menu::Liveries liveries = menu::paint_liveries(e.assets());
  art::dress_surfaces(e);
  const gp_scene::SceneAssets assets = gp_scene::scene_assets(e);

  std::vector<std::pair<std::string, eng::Vec3>> grounds = {
      {"pavement", surface(*e.assets().find_material("lv_pavement"))}};
  for (int i = 0; i < 4; ++i)
    grounds.push_back({"yard floor " + std::to_string(i + 1),
                       mean(*assets.floor_textures[static_cast<std::size_t>(i)])});
  for (int bus = 0; bus < 4; ++bus) {
    // The painted body, above the dark skirt line.
    const eng::Vec3 body = mean(*liveries.t[bus], 0.0f, 0.85f);
    for (const auto& [name, ground] : grounds)
      for (float light : {1.0f, 1.8f}) {
        const eng::Vec3 b = glm::min(body * light, eng::Vec3(1.0f));
        const eng::Vec3 g = glm::min(ground * light, eng::Vec3(1.0f));
        EXPECT_GT(glm::length(b - g), 0.25f)
            << "bus " << bus + 1 << " against the " << name << " in light " << light << ": body "
            << b.r << "," << b.g << "," << b.b << " ground " << g.r << "," << g.g << "," << g.b;
      }
  }
}

}  // namespace
