// Builds the staged level from its file in assets/levels/ and keeps the result as an engine
// service for the autopilot.
#include "art/surfaces.h"
#include "driving/level_parts.h"
#include "levels/level_build.h"
#include "levels/level_json.h"
#include "state/modes.h"

namespace {

levels::LevelData load_level_asset(const eng::Assets& assets, const std::string& file_name) {
  const std::string rel = "levels/" + file_name;
  // One byte past the limit is enough to refuse a file too large, whatever its size.
  std::string why;
  const auto text = assets.read(rel, levels::kMaxFileBytes + 1, &why);
  if (!text)
    throw LevelError(file_name + ": cannot be read (" + (why.empty() ? "" : why + ": ") +
                     assets.path(rel) + ")");
  return levels::parse_level(*text, file_name);
}

}  // namespace

// Returns an empty result, with nothing built, for a level outside 1 to 10, an unknown mode or no
// set_piece. A file that cannot be read throws instead, before any object is created.
LevelBuildResult build_level(eng::Engine& e, const LevelTargets& t) {
  LevelBuildResult r;
  if (t.level < 1 || t.level > 10 || (t.mode != modes::pickup && t.mode != modes::parking) ||
      !t.set_piece)
    return r;
  const levels::LevelData d =
      load_level_asset(e.assets(), levels::level_file_name(t.mode, t.level));
  // Counted before the first builder runs, so object_count takes in what the builders and
  // dress_surfaces() add, but not the level_info holder created further down.
  const std::size_t before = e.objects().size();
  levels::BuildCtx c(e, t, d, r);
  if (d.mode == modes::pickup) {
    levels::build_road(c);
    levels::build_features(c);
    levels::build_guides(c);
    levels::build_scenery(c);
    levels::build_street_life(c);
    levels::build_route_info(c);
    // Comes after the builders that share c, because it judges c.solids as they leave it.
    levels::check_solids(d, c.solids);
  } else {
    levels::build_parking(c);
    levels::build_bay_guide(c);
  }
  art::dress_surfaces(e);
  r.route.title = d.title;
  r.object_count = static_cast<int>(e.objects().size() - before);

  auto& holder = e.create("level_info");
  auto& info = holder.add<driving::LevelInfo>();
  // The service points at the component's copy, since r ends with this call. Title and
  // object_count have to be set before the copy, or users of the service would not see them.
  info.result = r;
  e.provide<LevelBuildResult>(&info.result);
  return r;
}

void validate_level_file(const std::string& path) {
  (void)levels::load_level_file(path);
}

void validate_level_asset(const eng::Assets& assets, const std::string& file_name) {
  (void)load_level_asset(assets, file_name);
}

namespace levels {

// Builds road, features and scenery in a throwaway engine just to run check_solids() on them; the
// engine and the result are dropped on return. Parking levels are passed over.
void check_built_roadside(const LevelData& d) {
  if (d.mode != modes::pickup) return;
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine e(cfg);
  LevelTargets t;
  t.mode = d.mode;
  t.level = d.level;
  t.set_piece = &e.create("set_piece");
  LevelBuildResult r;
  BuildCtx c(e, t, d, r);
  build_road(c);
  build_features(c);
  build_scenery(c);
  check_solids(d, c.solids);
}

}  // namespace levels
