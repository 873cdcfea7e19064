// Builds the staged level from its file in assets/levels/ and keeps the result as an engine
// service for the autopilot.
#include "art/surfaces.h"
#include "level/level_parts.h"
#include "levels/level_build.h"

namespace {

// The file name alone opens the message, as in the parser's errors, and the resolved path follows
// to show where the reader looked.
lvl::LevelData load_level_asset(const eng::Assets& assets, const std::string& file_name) {
  const std::string rel = "levels/" + file_name;
  const auto text = assets.read(rel);
  if (!text) throw LevelError(file_name + ": cannot be read (" + assets.path(rel) + ")");
  return lvl::parse_level(*text, file_name);
}

}  // namespace

// A level outside 1 to 10, a mode other than 1 or 2, or a missing set piece gives back an empty
// result with nothing built. A bad file throws before the first object is created.
LevelBuildResult build_level(eng::Engine& e, const LevelTargets& t) {
  LevelBuildResult r;
  if (t.level < 1 || t.level > 10 || (t.mode != 1 && t.mode != 2) || !t.set_piece) return r;
  const lvl::LevelData d = load_level_asset(e.assets(), lvl::level_file_name(t.mode, t.level));
  const std::size_t before = e.object_count();
  lvl::BuildCtx c(e, t, d, r);
  if (d.mode == 1) {
    lvl::build_road(c);
    lvl::build_features(c);
    lvl::build_scenery(c);
    lvl::build_street_life(c);
    lvl::build_route_info(c);
  } else {
    lvl::build_parking(c);
  }
  prefab::dress_surfaces(e);
  r.route.title = d.title;
  // Counted before "level_info" is created, so that holder is not part of the level's total.
  r.object_count = static_cast<int>(e.object_count() - before);

  auto& holder = e.create("level_info");
  auto& info = holder.add<lvl::LevelInfo>();
  // The service must point at the component's copy, since r is gone after the return. Whatever is
  // written to r later than this line never reaches the service.
  info.result = r;
  e.provide<LevelBuildResult>(&info.result);
  return r;
}

// The parsed data is dropped; only the exception matters.
void validate_level_file(const std::string& path) {
  (void)lvl::load_level_file(path);
}

void validate_level_asset(const eng::Assets& assets, const std::string& file_name) {
  (void)load_level_asset(assets, file_name);
}
