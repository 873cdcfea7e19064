// The one list of zone and obstacle tags against what else names them: the level schema, and the
// zones the builder puts into the twenty shipped levels.
#include "driving/zone_tags.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "levels/level_data.h"
#include "menu/mainmanu.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

// Returning a set drops repeats and sorts the tags, so the order of the table does not matter to a
// comparison.
std::set<std::string> listed(driving::TagSource source) {
  std::set<std::string> out;
  for (const auto& t : driving::kZoneTags)
    if (t.source == source) out.emplace(t.tag);
  return out;
}

TEST(ZoneTags, TheSchemaOffersExactlyTheTagsAZoneMayCarry) {
  std::ifstream in(std::string(LEVELS_DIR) + "/level.schema.json");
  // A missing file is reported here by name instead of as a parse error on the next line.
  ASSERT_TRUE(in) << "level.schema.json";
  const auto schema = nlohmann::json::parse(in);
  const auto& tag = schema.at("$defs").at("feature").at("properties").at("tag").at("enum");
  const std::set<std::string> in_schema(tag.begin(), tag.end());
  // Equality works both ways: a tag only in the schema fails, and so does one only in the table.
  EXPECT_EQ(in_schema, listed(driving::TagSource::Zone));
}

TEST(ZoneTags, EveryTaggedColliderOfTheShippedLevelsIsListed) {
  std::set<std::string> all;
  for (const auto& t : driving::kZoneTags) all.emplace(t.tag);
  // Gathered over both modes, since pick-up levels bring tags such as arrive and parking levels
  // parkingpark.
  std::set<std::string> seen;
  for (int mode : {modes::pickup, modes::parking})
    for (int n = 1; n <= 10; ++n) {
      // A fresh harness for each level, destroyed at the end of the pass, so nothing staged
      // carries over.
      bt::Harness h;
      h.boot();
      mainmanu::formode = mode;
      mainmanu::pk_levelno = mode == modes::pickup ? n : 0;
      mainmanu::pr_levelno = mode == modes::parking ? n : 0;
      h.load("gameplay");
      h.frames(1);
      eng::GameObject* piece =
          h.obj((mode == modes::pickup ? "pk_level" : "pr_level") + std::to_string(n));
      ASSERT_NE(piece, nullptr);
      // An explicit stack replaces recursion, and the walk includes the set piece itself.
      std::vector<const eng::GameObject*> todo{piece};
      while (!todo.empty()) {
        const eng::GameObject* o = todo.back();
        todo.pop_back();
        for (const eng::GameObject* c : o->children()) todo.push_back(c);
        const auto* collider = o->get<eng::Collider>();
        // Objects with a tag but no collider are passed over, so the table need not list their
        // tags.
        if (!collider || o->tag.empty()) continue;
        seen.insert(o->tag);
        EXPECT_TRUE(all.count(o->tag))
            << levels::level_file_name(mode, n) << ": " << o->name() << " carries '" << o->tag
            << "', which driving/zone_tags.h does not list";
      }
    }
  // The walk did reach the features' own zones and obstacles.
  for (const char* t :
       {"start_parking", "arrive", "toolcube", "traincube", "parkingpark", "parkingfail", "cube1"})
    EXPECT_TRUE(seen.count(t)) << t;
}

}  // namespace
