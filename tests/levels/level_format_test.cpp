// Broken level files are refused with a message that names the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "driving/level_targets.h"
#include "levels/level_checks.h"
#include "levels/level_data.h"
#include "support/run_support.h"

namespace {

using nlohmann::json;

// A small sound pick-up route: 600 m straight, one stop, the toll.
json good_pickup(int level = 2) {
  // The level number is spliced between two raw strings, so the same route can pose as another
  // level: it is sound as level 2, but its toll is refused on level 10 and its lack of a crossing
  // on level 5. The bend runs from 300 m to about 339.3 m (25 x pi / 2), with the stop and toll on
  // the straights either side. The cases below address features by index (0 stop, 1 toll, 2 zone),
  // so keep that order.
  return json::parse(R"({
    "mode": "pickup", "level": )" +
                     std::to_string(level) + R"(, "title": "Test Road",
    "start": {"x": 0, "z": 0, "heading": 0},
    "route": [{"straight": 300}, {"left": 90, "radius": 25}, {"straight": 300}],
    "features": [
      {"type": "stop", "at": 120},
      {"type": "toll", "at": 450},
      {"type": "zone", "tag": "cityhide", "at": 200}
    ],
    "scenery": [{"from": 0, "to": 600, "kind": "city", "group": "city"}]
  })");
}

// The drive ends exactly on the bay: 30 m straight reaches (0, -30), since forward at heading 0 is
// -z; the right turn of radius 14 ends at (14, -44) heading -90, and 8 m more gives (22, -44).
// Change one of these numbers and the others must follow. The bay spans x 15 to 29 and z -46.1 to
// -41.9.
json good_parking() {
  return json::parse(R"({
    "mode": "parking", "level": 1,
    "start": {"x": 0, "z": 0, "heading": 0},
    "yard": {"x": 8, "z": -30, "width": 50, "length": 90},
    "bay": {"x": 22, "z": -44, "heading": -90, "width": 4.2, "length": 14},
    "obstacles": [{"kind": "cone", "x": -6, "z": -20}],
    "drive": [{"gear": "forward",
               "route": [{"straight": 30}, {"right": 90, "radius": 14}, {"straight": 8}]}]
  })");
}

// Writes `doc` as `name` in a temporary folder and checks it as the game does.
std::string problem_of(const std::string& name, const std::string& text) {
  e2e::TempDir dir;
  const std::string path = dir.path + "/" + name;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the check opens the file.
  std::ofstream(path) << text;
  try {
    // Only LevelError counts as a refusal; an exception of another type leaves this function and
    // fails the test that called it. An empty result means the file was accepted.
    validate_level_file(path);
  } catch (const LevelError& e) {
    return e.what();
  }
  return "";
}

struct Case {
  const char* what;
  const char* file;
  // A function rather than a finished document, so the JSON is built when the case runs and each
  // run starts from a fresh copy.
  std::function<json()> doc;
  const char* expected;  // the start of the message (file and field), then a part of it
  const char* detail;
};

// GoogleTest finds this overload through the namespace of Case and prints the readable name
// instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class BrokenFile : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenFile, IsRefusedNamingFileAndField) {
  const Case& c = GetParam();
  const std::string msg = problem_of(c.file, c.doc().dump(2));
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test: the message must open with the file and field, while the detail may stand
  // anywhere.
  EXPECT_EQ(msg.rfind(c.expected, 0), 0u) << c.what << ": " << msg;
  EXPECT_NE(msg.find(c.detail), std::string::npos) << c.what << ": " << msg;
}

// Takes the document by value, so the edit changes a private copy and the rest of it stays sound.
json with(json j, const std::function<void(json&)>& edit) {
  edit(j);
  return j;
}

// Each document should break the one rule its row names, or another check may answer first. The
// first two differ in kind: 1e39 is too large for a float, while -3e38 still fits in one and is
// refused for its size as a position. The overlap row leaves out the index after "features[", so
// either of the two features may be named.
const Case kCases[] = {
    {"a heading no float can hold", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["start"]["heading"] = 1e39; }); },
     "pickup_2.json: start.heading: ", "out of range"},
    {"a position far off the ground", "parking_1.json",
     [] { return with(good_parking(), [](json& j) { j["bay"]["x"] = -3e38; }); },
     "parking_1.json: bay.x: ", "out of range"},
    {"more route pieces than a level has", "pickup_2.json",
     [] {
       // The route already has 3 pieces, so this makes 153 against a limit of 100.
       return with(good_pickup(), [](json& j) {
         for (int i = 0; i < 150; ++i) j["route"].push_back({{"straight", 5}});
       });
     },
     "pickup_2.json: route: ", "at most 100 entries"},
    {"unknown tag", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][2]["tag"] = "cityhidee"; }); },
     "pickup_2.json: features[2].tag: ", "unknown tag 'cityhidee'"},
    {"a tag another feature makes", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][2]["tag"] = "toolcube"; }); },
     "pickup_2.json: features[2].tag: ", "its own feature"},
    {"zone past the end of the road", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][2]["at"] = 900; }); },
     "pickup_2.json: features[2].at: ", "off the road"},
    {"zone beside the road", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][2]["offset"] = 6.5; }); },
     "pickup_2.json: features[2].offset: ", "off the road"},
    {"missing start point", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j.erase("start"); }); },
     "pickup_2.json: start: ", "missing"},
    {"start point without x", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["start"].erase("x"); }); },
     "pickup_2.json: start.x: ", "missing"},
    {"unknown field", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["colour"] = "red"; }); },
     "pickup_2.json: colour: ", "unknown field"},
    {"unknown feature type", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][0]["type"] = "halt"; }); },
     "pickup_2.json: features[0].type: ", "unknown feature type 'halt'"},
    {"number given as text", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][0]["at"] = "120"; }); },
     "pickup_2.json: features[0].at: ", "must be a number"},
    {"stop on a bend", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][0]["at"] = 310; }); },
     "pickup_2.json: features[0].at: ", "straight stretch"},
    {"features on top of each other", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"][1]["at"] = 140; }); },
     "pickup_2.json: features[", "overlaps"},
    {"bend too tight for the bus to keep its lane", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["route"][1]["radius"] = 15; }); },
     "pickup_2.json: route[1].radius: ", "1.5 x the bus's turning radius"},
    {"lanes narrower than a bus needs", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["road_width"] = 6.5; }); },
     "pickup_2.json: road_width: ", "two lanes of at least 3.5 m"},
    {"road running into itself", "pickup_2.json",
     [] {
       // After three left turns the last straight heads in +x along z = -223 and crosses the first
       // one, which runs along x = 0 from z = 0 to -300. The toll at 450 m still lies on a
       // straight stretch.
       return with(good_pickup(), [](json& j) {
         j["route"] = json::parse(
             R"([{"straight": 300}, {"left": 90, "radius": 17}, {"straight": 60},
                 {"left": 90, "radius": 17}, {"straight": 60}, {"left": 90, "radius": 17},
                 {"straight": 300}])");
       });
     },
     "pickup_2.json: route: ", "runs into itself"},
    {"no toll where the toll table opens a gate", "pickup_2.json",
     [] { return with(good_pickup(), [](json& j) { j["features"].erase(1); }); },
     "pickup_2.json: features: ", "exactly one toll"},
    {"a toll on level 10, which has no gate", "pickup_10.json", [] { return good_pickup(10); },
     "pickup_10.json: features: ", "no toll gate"},
    {"no crossing on a level that switches scenery there", "pickup_5.json",
     [] { return good_pickup(5); }, "pickup_5.json: features: ", "railway crossing"},
    {"file named for another level", "pickup_4.json", [] { return good_pickup(2); },
     "pickup_4.json: level: ", "named pickup_4.json"},
    {"bay outside the yard", "parking_1.json",
     [] { return with(good_parking(), [](json& j) { j["bay"]["z"] = -80; }); },
     "parking_1.json: bay: ", "outside the yard"},
    {"obstacle in the bus's way", "parking_1.json",
     [] { return with(good_parking(), [](json& j) { j["obstacles"][0]["x"] = 1; }); },
     "parking_1.json: obstacles[0]: ", "in the bus's way"},
    {"obstacle in the bay", "parking_1.json",
     [] {
       // One metre from the bay's middle line, well inside its half width of 2.1 m. It is on the
       // bus's path too, but the message expected is the one about the bay.
       return with(good_parking(), [](json& j) {
         j["obstacles"][0]["x"] = 22;
         j["obstacles"][0]["z"] = -45;
       });
     },
     "parking_1.json: obstacles[0]: ", "in the bay"},
    {"bay won by driving straight on from the start", "parking_1.json",
     [] {
       // The drive is replaced with the bay, and its 40 m end exactly on the new middle, so the
       // manoeuvre itself fits and the refusal has to come from the straight-on rule.
       return with(good_parking(), [](json& j) {
         j["bay"] = json::parse(R"({"x": 0, "z": -40, "heading": 0, "width": 4, "length": 14})");
         j["drive"] = json::parse(R"([{"gear": "forward", "route": [{"straight": 40}]}])");
       });
     },
     "parking_1.json: bay: ", "straight on"},
    {"manoeuvre that ends with the bus over the bay's lines", "parking_1.json",
     [] {
       // With 13 m the bay's far line is at x = 28.5 instead of 29, and the longer last straight
       // stops the bus at x = 23 instead of 22.
       return with(good_parking(), [](json& j) {
         j["bay"]["length"] = 13;
         // It ends 1 m on, near enough the middle, but the front stands over the line.
         j["drive"][0]["route"][2]["straight"] = 9;
       });
     },
     "parking_1.json: drive: ", "whole bus inside the bay"},
    {"manoeuvre that misses the bay", "parking_1.json",
     [] {
       // Ten metres less before the turn ends the drive at (22, -34), level with the bay in x but
       // 10 m short of it in z.
       return with(good_parking(), [](json& j) { j["drive"][0]["route"][0]["straight"] = 20; });
     },
     "parking_1.json: drive: ", "from the bay"},
    {"unknown obstacle", "parking_1.json",
     [] { return with(good_parking(), [](json& j) { j["obstacles"][0]["kind"] = "tree"; }); },
     "parking_1.json: obstacles[0].kind: ", "unknown obstacle 'tree'"},
    {"a cone cluster straight ahead of the start", "parking_1.json",
     [] {
       // The planned drive has already turned away here: at z = -40 its path is at x = 4.2 or so,
       // and these cones stand near x = 0. The cone from the sound yard keeps index 0, so the
       // first one added is obstacles[1].
       return with(good_parking(), [](json& j) {
         // Where the turn begins, on the line a driver who turns late keeps to.
         j["obstacles"].push_back({{"kind", "cone"}, {"x", -1.8}, {"z", -40}});
         j["obstacles"].push_back({{"kind", "cone"}, {"x", -1.0}, {"z", -41}});
       });
     },
     "parking_1.json: obstacles[1]: ", "straight ahead of the start"},
    {"a cone just beside the way out of a bend", "parking_5.json",
     [] {
       return with(good_parking(), [](json& j) {
         // The level must change together with the file name, or the mismatch between the two is a
         // refusal of its own.
         j["level"] = 5;
         // Beside the bay's end, 0.9 m from the bus's side, just after the right turn.
         j["obstacles"].push_back({{"kind", "cone"}, {"x", 22}, {"z", -46.5}});
       });
     },
     "parking_5.json: obstacles[1]: ", "after a bend"},
    {"a narrow bay in one of the first yards", "parking_2.json",
     [] {
       return with(good_parking(), [](json& j) {
         j["level"] = 2;
         // The sound yard's 4.2 m is exactly the least allowed, so 4.0 falls just short of it.
         j["bay"]["width"] = 4.0;
       });
     },
     "parking_2.json: bay.width: ", "at least 4.2 m wide"},
    {"parking without a bay", "parking_1.json",
     [] { return with(good_parking(), [](json& j) { j.erase("bay"); }); },
     "parking_1.json: bay: ", "missing"},
    {"parking start point missing", "parking_1.json",
     [] { return with(good_parking(), [](json& j) { j.erase("start"); }); },
     "parking_1.json: start: ", "missing"},
};

// BrokenFile has no parameters until this line hands it the table; each row then runs as a
// separate test.
INSTANTIATE_TEST_SUITE_P(Levels, BrokenFile, ::testing::ValuesIn(kCases));

// The broken cases mean something only while both base documents pass; if this test fails, look
// here before looking at them.
TEST(LevelFile, SoundFilesPass) {
  EXPECT_EQ(problem_of("pickup_2.json", good_pickup().dump()), "");
  EXPECT_EQ(problem_of("parking_1.json", good_parking().dump()), "");
}

// The room rules hold where they say: a cone 2 m from the bus's side just after the bend, or
// 0.8 m from it inside the bend, passes on a later yard; the first yards keep 1 m all the way.
TEST(LevelFile, YardRoomRulesHoldWhereTheySay) {
  struct Row {
    int level;
    double x, z;
    const char* refused;  // "" passes
  };
  // Distances from the drive's path: the first cone is 3.6 m off the last straight. The second is
  // halfway round the bend, 11.4 m from the turn's centre at (14, -30), so 2.6 m inside the 14 m
  // arc; it passes on level 5 but not on level 1. The last is 2.5 m off the straight after the
  // bend.
  const Row rows[] = {{5, 17.0, -47.6, ""},
                      {5, 5.94, -38.06, ""},
                      {1, 5.94, -38.06, "one of the first yards keeps 1 m"},
                      {5, 22.0, -46.5, "after a bend"}};
  for (const Row& r : rows) {
    json j = good_parking();
    // Goes with the file name built below, which has to carry the same number.
    j["level"] = r.level;
    j["obstacles"].push_back({{"kind", "cone"}, {"x", r.x}, {"z", r.z}});
    const std::string file = "parking_" + std::to_string(r.level) + ".json";
    const std::string msg = problem_of(file, j.dump());
    // Looks at the first character, so an empty string, not a null pointer, marks a row that must
    // pass.
    if (*r.refused == 0)
      EXPECT_EQ(msg, "") << r.x << ", " << r.z;
    else
      EXPECT_NE(msg.find(r.refused), std::string::npos) << msg;
  }
}

// What stops a bus stands 4 m back beside a bend (and a bus length either side of it) and 2.5 m
// on a straight; the refusal names the field that asked for it.
TEST(LevelFile, ASolidNearerTheRoadThanItsSetbackIsRefused) {
  // Parsed straight from text, without a file; the name passed in is the one the refusals below
  // begin with.
  const levels::LevelData d = levels::parse_level(good_pickup().dump(), "pickup_2.json");
  const levels::PickupLevel& p = d.pickup;
  struct Row {
    float station, gap;  // the box's near side: metres beyond the road's edge
    int side;            // +1 right (outside of the left bend), -1 left (inside)
    bool refused;
  };
  // The bend covers 300 to about 339.3 m. Station 292 is 8 m before it and 345 is 5.7 m after it,
  // and both get the bend's 4 m setback; 280 is 20 m before it, so 3.0 m is enough there.
  const Row rows[] = {
      {150, 2.6f, 1, false}, {150, 2.3f, 1, true},  {320, 3.0f, 1, true},
      {320, 3.0f, -1, true}, {320, 4.2f, 1, false}, {320, 4.2f, -1, false},
      {292, 3.0f, 1, true},  {280, 3.0f, 1, false}, {345, 3.0f, -1, true},
  };
  for (const Row& r : rows) {
    const levels::Pose q = p.route.at(r.station);
    // Measured from the road's middle to the box's centre: half the road, the gap, then the box's
    // own half width of 0.5 m. A gap of 2.6 puts the centre 3.1 m beyond the edge. The box takes
    // the road's heading, so its near side lies along the road and no corner comes closer.
    const float off = p.road_width / 2 + r.gap + 0.5f;
    const levels::Box2 tree{
        q.p + levels::right_of(q.heading) * (off * r.side), {0.5f, 0.5f}, q.heading};
    std::string msg;
    try {
      levels::check_solids(d, {{tree, "scenery[0]", "tree"}});
    } catch (const LevelError& e) {
      msg = e.what();
    }
    // All rows share the same checks, so this puts the station and gap into any failure message.
    SCOPED_TRACE("station " + std::to_string(r.station) + ", " + std::to_string(r.gap) + " m");
    if (!r.refused) {
      EXPECT_EQ(msg, "");
      continue;
    }
    EXPECT_EQ(msg.rfind("pickup_2.json: scenery[0]: a tree stands ", 0), 0u) << msg;
    // These bounds only sort the refused rows in the table (292, 320 and 345 against 150); they
    // are not the rule's exact limits, so check them when adding a row close to either end.
    EXPECT_NE(msg.find(r.station > 285 && r.station < 352 ? "near a bend" : "on a straight"),
              std::string::npos)
        << msg;
  }
}

TEST(LevelFile, NotJsonIsNamed) {
  const std::string msg = problem_of("pickup_2.json", "{\"mode\": \"pickup\", ");
  EXPECT_EQ(msg.rfind("pickup_2.json: not valid JSON", 0), 0u) << msg;
}

// Text the reader cannot take still names the file, and the file's own text is quoted short.
TEST(LevelFile, HostileTextIsRefusedNamingTheFileAndQuotedShort) {
  std::string overflow = good_pickup().dump();
  // Edited as text because 1e400 is beyond a double and a json value could not carry it. The 11
  // characters replaced are exactly "heading":0 with its quotes, which relies on dump() writing no
  // spaces.
  overflow.replace(overflow.find("\"heading\":0"), 11, "\"heading\":1e400");
  std::string msg = problem_of("pickup_2.json", overflow);
  EXPECT_EQ(msg.rfind("pickup_2.json: ", 0), 0u) << msg;

  json j = good_pickup();
  // This makes the file over 10 MiB, past the 1 MiB limit on level files, so it is refused for its
  // size. The failure output below is cut to 200 characters for the same reason.
  j["features"][0]["type"] = std::string(10 << 20, 'x');
  msg = problem_of("pickup_2.json", j.dump());
  EXPECT_EQ(msg.rfind("pickup_2.json: ", 0), 0u) << msg.substr(0, 200);
  EXPECT_LT(msg.size(), 200u);

  // Small enough to pass the size limit, so the long type and the long key reach the field checks.
  // Either may be reported first; only the file name and the message's length are tested.
  j = good_pickup();
  j["features"][0]["type"] = std::string(2000, 'y');
  j[std::string(5000, 'k')] = 1;
  msg = problem_of("pickup_2.json", j.dump());
  EXPECT_EQ(msg.rfind("pickup_2.json: ", 0), 0u) << msg;
  EXPECT_LT(msg.size(), 250u) << msg;
}

TEST(LevelFile, MissingFileIsNamed) {
  e2e::TempDir dir;
  try {
    validate_level_file(dir.path + "/pickup_7.json");
    // FAIL() records the failure and returns from the test, so the handler below sees only what
    // the loader threw.
    FAIL() << "a missing file passed";
  } catch (const LevelError& e) {
    // The message starts with the bare file name, without the temporary folder's path.
    EXPECT_EQ(std::string(e.what()).rfind("pickup_7.json: cannot be read", 0), 0u) << e.what();
  }
}

TEST(LevelFile, ResetZonesAreNumberedInFileOrderUpToSix) {
  json j = good_pickup();
  // Six zones at 50, 130, 210, 290, 370 and 450 m, appended after the three features already
  // there.
  for (int i = 0; i < 6; ++i) j["features"].push_back({{"type", "reset"}, {"at", 50 + 80 * i}});
  const levels::LevelData d = levels::parse_level(j.dump(), "pickup_2.json");
  int n = 0;
  for (const auto& f : d.pickup.features) {
    if (f.kind != levels::Feature::Reset) continue;
    // Numbers start at 1 and count reset zones alone, so the stop, toll and zone ahead of them use
    // none up.
    EXPECT_EQ(f.cube, ++n);
  }
  // The seventh zone is one more than allowed, and parse_level itself refuses it, before any file
  // check.
  j["features"].push_back({{"type", "reset"}, {"at", 580}});
  EXPECT_THROW(levels::parse_level(j.dump(), "pickup_2.json"), LevelError);
}

}  // namespace
