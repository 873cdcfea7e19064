/*
 * Turns the JSON text of a level into a LevelData and stops at the first field that breaks a rule,
 * with an error that names the file and the field. Text enters through load_level_file or straight
 * through parse_level, which settles the keys both modes share and then hands the top object to
 * the pick-up or the parking reader. Each reader fills its own half of the LevelData and ends with
 * the matching consistency check, which needs everything read before it. The readers count on the
 * fail calls not returning, as they use the values right after testing them. Apart from this,
 * sample_drive turns a parsed parking manoeuvre into a list of poses.
 */
#include "levels/level_data.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "driving/zone_tags.h"
#include "levels/level_checks.h"
#include "levels/level_json.h"
#include "platform/engine.h"
#include "state/modes.h"

namespace levels {

using nlohmann::json;

namespace {

// For messages only: one decimal at most, so 12.34 gives "12.3" and 8.0 gives "8". The limits are
// tested on the unrounded values.
std::string fmt(float v) {
  std::ostringstream o;
  o << std::round(v * 10.0f) / 10.0f;
  return o.str();
}

// Only the heading has a fallback, 0.
Pose read_pose(const JsonObj& o) {
  o.allow({"x", "z", "heading"});
  return Pose{{o.number("x"), o.number("z")}, o.number("heading", 0.0f)};
}

// "route": [{"straight": 120}, {"left": 90, "radius": 24}, {"right": 45, "radius": 30}]
// `rule` says why a bend may be no tighter than min_radius.
std::vector<Piece> read_pieces(const JsonObj& parent, const char* key, float min_radius,
                               const std::string& rule) {
  // Both modes read their pieces here. The form of a piece is settled first, by which key is
  // present, and then just the keys of that form are allowed; a radius beside "straight" is
  // therefore not among them.
  const json& arr = parent.array(key);
  if (arr.empty()) parent.fail(key, "needs at least one piece");
  std::vector<Piece> out;
  for (std::size_t i = 0; i < arr.size(); ++i) {
    JsonObj o = parent.element(arr, i, key);
    Piece p;
    if (o.has("straight")) {
      o.allow({"straight"});
      p.kind = Piece::Straight;
      p.length = o.number("straight");
      if (p.length <= 0.0f || p.length > 3000.0f)
        o.fail("straight", "length must be above 0 and at most 3000 m");
    } else if (o.has("left") || o.has("right")) {
      o.allow({"left", "right", "radius"});
      if (o.has("left") && o.has("right")) o.fail_here("a turn is either left or right");
      const char* side = o.has("left") ? "left" : "right";
      const float angle = o.number(side);
      if (angle <= 0.0f || angle > 180.0f) o.fail(side, "turn angle must be in (0, 180] degrees");
      p.kind = Piece::Arc;
      // Left is +1 here, while the sides of features and scenery count left as -1. Don't carry one
      // sign over to the other.
      p.turn = o.has("left") ? 1 : -1;
      p.radius = o.number("radius");
      // The limit comes from the caller: kMinBendRadius for a pick-up route, 10 m for a parking
      // leg.
      if (p.radius < min_radius)
        o.fail("radius", fmt(p.radius) + " m is too tight (at least " + fmt(min_radius) +
                             " m: " + rule + ")");
      if (p.radius > 500.0f) o.fail("radius", "at most 500 m");
      // An arc's length is measured along its centre line, in metres like a straight's, so code
      // that steps along a piece needs no case for its kind. A 90 degree turn of radius 24 is
      // 1.571 x 24, about 37.7 m.
      p.length = glm::radians(angle) * p.radius;
    } else {
      o.fail_here(
          "a piece is {\"straight\": metres} or {\"left\"|\"right\": degrees, \"radius\": metres}");
    }
    out.push_back(p);
  }
  return out;
}

// The type picks the branch, and each branch lists its own keys, so a new key has to be added to
// its type's list as well as read. The field count serves several types: passengers, train cars,
// traffic, pedestrians, rocks or parked cars.
Feature read_feature(const JsonObj& o) {
  Feature f;
  // Kept so that a check made after parsing can still name the place in the file, such as
  // features[0].
  f.field = o.path();
  const std::string type = o.string("type");
  f.at = o.number("at");
  if (type == "stop") {
    o.allow({"type", "at", "passengers"});
    f.kind = Feature::Stop;
    f.count = o.integer("passengers", 3);
    if (f.count < 1 || f.count > 6) o.fail("passengers", "1 to 6 waiting passengers");
  } else if (type == "toll") {
    o.allow({"type", "at"});
    f.kind = Feature::Toll;
  } else if (type == "crossing") {
    o.allow({"type", "at", "cars"});
    f.kind = Feature::Crossing;
    f.count = o.integer("cars", 4);
    if (f.count < 1 || f.count > 8) o.fail("cars", "1 to 8 train cars");
  } else if (type == "junction") {
    o.allow({"type", "at", "traffic", "group", "spline", "arm"});
    f.kind = Feature::Junction;
    f.count = o.integer("traffic", 1);
    // Zero is allowed here, unlike the other counts: a junction may have no traffic.
    if (f.count < 0 || f.count > 2) o.fail("traffic", "0 to 2 cars");
    f.group = o.string("group", "trafic");
    // The names are compared exactly as spelled here, "trafic" with one f included, so a level
    // file must use the same spelling.
    if (f.group != "trafic" && f.group != "motor_cars" && f.group != "motor_cars2")
      o.fail("group",
             "unknown traffic group " + cut_quote(f.group) + " (trafic, motor_cars, motor_cars2)");
    f.spline = o.boolean("spline", false);
    f.arm = o.number("arm", 60.0f);
    if (f.arm < 25.0f || f.arm > 150.0f) o.fail("arm", "cross street of 25 to 150 m a side");
  } else if (type == "zebra") {
    o.allow({"type", "at", "pedestrians"});
    f.kind = Feature::Zebra;
    f.count = o.integer("pedestrians", 1);
    if (f.count < 1 || f.count > 3) o.fail("pedestrians", "1 to 3 pedestrians");
  } else if (type == "rocks") {
    o.allow({"type", "at", "count", "spacing"});
    f.kind = Feature::Rocks;
    f.count = o.integer("count", 3);
    f.spacing = o.number("spacing", 6.0f);
    if (f.count < 1 || f.count > 12) o.fail("count", "1 to 12 rocks");
    if (f.spacing < 2.0f) o.fail("spacing", "at least 2 m");
  } else if (type == "zone") {
    o.allow({"type", "at", "tag", "offset"});
    f.kind = Feature::Zone;
    f.tag = o.string("tag");
    const driving::ZoneTag* known = driving::find_zone_tag(f.tag);
    // The next test reads through this pointer, so an unknown tag must end the parse here.
    if (!known) o.fail("tag", "unknown tag " + cut_quote(f.tag));
    if (known->source != driving::TagSource::Zone)
      o.fail("tag", cut_quote(f.tag) + " is made by its own feature, not by a zone");
    f.offset = o.number("offset", 0.0f);
  } else if (type == "reset") {
    o.allow({"type", "at", "side"});
    f.kind = Feature::Reset;
    const std::string side = o.string("side", "right");
    if (side != "left" && side != "right") o.fail("side", "left or right");
    // -1 is left and 1 is right, the opposite sign to a turn in the route.
    f.side = side == "left" ? -1 : 1;
  } else if (type == "parked") {
    o.allow({"type", "at", "side", "count"});
    f.kind = Feature::Parked;
    const std::string side = o.string("side", "right");
    if (side != "left" && side != "right") o.fail("side", "left or right");
    f.side = side == "left" ? -1 : 1;
    f.count = o.integer("count", 4);
    if (f.count < 1 || f.count > 10) o.fail("count", "1 to 10 parked cars");
    // Fixed for parked cars; their key list has no "group", so a file can't choose another.
    f.group = "car2";
  } else {
    o.fail("type", "unknown feature type " + cut_quote(type));
  }
  return f;
}

// Built on the first call and kept for the rest of the run, so handing out a reference is fine.
const std::set<std::string>& scenery_kinds() {
  static const std::set<std::string> k{"city",       "suburb",   "country", "forest",
                                       "industrial", "mountain", "village", "harbour"};
  return k;
}
const std::set<std::string>& scenery_groups() {
  static const std::set<std::string> g{"city",  "m_env",     "new_env", "mountains",
                                       "stp_8", "set_piece", "stooop"};
  return g;
}

void read_pickup(const JsonObj& top, LevelData& d) {
  top.allow({"mode", "level", "title", "road_width", "start", "route", "features", "scenery",
             "backdrop", "own_ground"});
  PickupLevel& p = d.pickup;
  p.road_width = top.number("road_width", 8.0f);
  // The test follows kMinLane but the 7 and 14 in the message are written out, so a change to
  // either limit has to be made in the text too.
  if (p.road_width < 2.0f * kMinLane || p.road_width > 14.0f)
    top.fail("road_width", fmt(p.road_width) + " m: two lanes of at least " + fmt(kMinLane) +
                               " m need 7 to 14 m");
  p.start = read_pose(top.object("start"));
  p.pieces = read_pieces(
      top, "route", kMinBendRadius,
      "a bend's centre line needs 1.5 x the bus's turning radius of " + fmt(kBusTurnRadius) + " m");
  // Built before the scenery is read, because each stretch is held against the length of this
  // route.
  p.route = RoutePath(p.start, p.pieces);
  p.backdrop = top.string("backdrop", "hills");
  if (p.backdrop != "hills" && p.backdrop != "mountains" && p.backdrop != "sea" &&
      p.backdrop != "none")
    top.fail("backdrop",
             "unknown backdrop " + cut_quote(p.backdrop) + " (hills, mountains, sea, none)");
  p.own_ground = top.boolean("own_ground", false);
  if (top.has("features")) {
    const json& arr = top.array("features");
    for (std::size_t i = 0; i < arr.size(); ++i)
      p.features.push_back(read_feature(top.element(arr, i, "features")));
  }
  if (top.has("scenery")) {
    const json& arr = top.array("scenery");
    for (std::size_t i = 0; i < arr.size(); ++i) {
      JsonObj o = top.element(arr, i, "scenery");
      o.allow({"from", "to", "kind", "group", "side"});
      Scenery s;
      s.field = o.path();
      s.from = o.number("from");
      s.to = o.number("to");
      s.kind = o.string("kind");
      s.group = o.string("group", "set_piece");
      const std::string side = o.string("side", "both");
      if (side != "both" && side != "left" && side != "right")
        o.fail("side", "both, left or right");
      // 0 stands for both sides, which is also what a missing "side" gives.
      s.side = side == "both" ? 0 : (side == "left" ? -1 : 1);
      if (!scenery_kinds().count(s.kind))
        o.fail("kind", "unknown scenery kind " + cut_quote(s.kind));
      if (!scenery_groups().count(s.group)) o.fail("group", "unknown group " + cut_quote(s.group));
      // An empty or backward stretch, such as 50..50 or 80..60, is refused along with one that
      // starts before 0 or past the route's end.
      if (s.from < 0.0f || s.to <= s.from || s.from > p.route.length())
        o.fail("from", "stretch " + fmt(s.from) + ".." + fmt(s.to) + " is not on the route (" +
                           fmt(p.route.length()) + " m)");
      p.scenery.push_back(s);
    }
  }
  // Comes last, once route, features and scenery are all in place. The check gets d by non-const
  // reference, so don't count on it leaving d unchanged.
  check_pickup(d);
}

// The yard: its centre and size.
void read_yard(const JsonObj& top, ParkingLevel& p) {
  JsonObj y = top.object("yard");
  y.allow({"x", "z", "width", "length"});
  p.yard_centre = {y.number("x"), y.number("z")};
  p.yard_size = {y.number("width"), y.number("length")};
  if (p.yard_size.x < 20.0f || p.yard_size.y < 20.0f || p.yard_size.x > 300.0f ||
      p.yard_size.y > 300.0f)
    y.fail("width", "a yard is 20 to 300 m a side");
}

// The bay the bus parks in.
void read_bay(const JsonObj& top, ParkingLevel& p) {
  JsonObj b = top.object("bay");
  b.allow({"x", "z", "heading", "width", "length"});
  p.bay = Pose{{b.number("x"), b.number("z")}, b.number("heading", 0.0f)};
  p.bay_width = b.number("width", 4.0f);
  p.bay_length = b.number("length", 14.0f);
  if (p.bay_width < 3.0f || p.bay_width > 8.0f) b.fail("width", "3 to 8 m");
  if (p.bay_length < 12.5f || p.bay_length > 25.0f) b.fail("length", "12.5 to 25 m");
}

// Decor around the yard, by name.
void read_decor(const JsonObj& top, LevelData& d) {
  ParkingLevel& p = d.parking;
  if (top.has("decor")) {
    const json& arr = top.array("decor");
    for (std::size_t i = 0; i < arr.size(); ++i) {
      // Tested before get, which would otherwise throw the JSON library's own exception; the
      // handler in parse_level covers only the parsing of the text, so that error would leave
      // without naming the field. Entries are plain strings, so the path is put together by hand.
      if (!arr[i].is_string())
        level_fail(d.file, "decor[" + std::to_string(i) + "]", "must be a string");
      const auto s = arr[i].get<std::string>();
      if (s != "trees" && s != "lamps" && s != "depot" && s != "office" && s != "fence")
        level_fail(d.file, "decor[" + std::to_string(i) + "]", "unknown decor " + cut_quote(s));
      p.decor.push_back(s);
    }
  }
}

// Obstacles: single ones, and cone lines spread into cones.
void read_obstacles(const JsonObj& top, ParkingLevel& p) {
  if (top.has("obstacles")) {
    const json& arr = top.array("obstacles", 200);
    for (std::size_t i = 0; i < arr.size(); ++i) {
      JsonObj o = top.element(arr, i, "obstacles");
      const std::string kind = o.string("kind");
      if (kind == "cone_line") {
        o.allow({"kind", "from", "to", "spacing"});
        const eng::Vec2 a = o.pair("from"), b = o.pair("to");
        const float spacing = o.number("spacing", 2.5f);
        if (spacing < 0.8f) o.fail("spacing", "at least 0.8 m");
        // n counts the gaps, and n + 1 cones are placed with one on each end. Rounding down widens
        // the gaps to fit: 11 m at 2.5 m gives 4 gaps of 2.75 m and 5 cones. A line shorter than
        // the spacing still gets one gap, which also keeps the division by n below from being by
        // zero.
        const int n = std::max(1, static_cast<int>(std::floor(glm::length(b - a) / spacing)));
        if (n > 80) o.fail("to", "a cone line of at most 80 cones");
        // Every cone carries the path of its line, as that is the only entry in the file an error
        // could point to.
        for (int k = 0; k <= n; ++k)
          p.obstacles.push_back(
              {o.path(), "cone", a + (b - a) * (static_cast<float>(k) / n), 0, 0});
        continue;
      }
      Obstacle ob;
      ob.field = o.path();
      ob.kind = kind;
      if (kind == "cone") {
        o.allow({"kind", "x", "z"});
      } else if (kind == "bus" || kind == "car") {
        o.allow({"kind", "x", "z", "heading"});
        ob.heading = o.number("heading", 0.0f);
      } else if (kind == "barrier" || kind == "fence") {
        o.allow({"kind", "x", "z", "heading", "length"});
        ob.heading = o.number("heading", 0.0f);
        ob.length = o.number("length", 4.0f);
        if (ob.length < 1.0f || ob.length > 120.0f) o.fail("length", "1 to 120 m");
      } else {
        o.fail("kind", "unknown obstacle " + cut_quote(kind) +
                           " (cone, cone_line, barrier, fence, bus, car)");
      }
      // Read after the branches because all the single kinds share these two keys; a cone line has
      // none and has already moved on to the next entry.
      ob.p = {o.number("x"), o.number("z")};
      p.obstacles.push_back(ob);
    }
  }
}

// The manoeuvre: legs of forward or reverse driving.
void read_drive(const JsonObj& top, ParkingLevel& p) {
  const json& legs = top.array("drive");
  if (legs.empty()) top.fail("drive", "needs at least one leg");
  for (std::size_t i = 0; i < legs.size(); ++i) {
    JsonObj o = top.element(legs, i, "drive");
    o.allow({"gear", "route"});
    Leg leg;
    // Lets a later check name the leg a problem belongs to.
    leg.field = o.path();
    const std::string gear = o.string("gear");
    if (gear != "forward" && gear != "reverse") o.fail("gear", "forward or reverse");
    leg.reverse = gear == "reverse";
    leg.pieces = read_pieces(o, "route", 10.0f, "the bus turns no tighter");
    p.drive.push_back(leg);
  }
}

void read_parking(const JsonObj& top, LevelData& d) {
  top.allow(
      {"mode", "level", "title", "start", "yard", "bay", "obstacles", "drive", "surface", "decor"});
  ParkingLevel& p = d.parking;
  p.start = read_pose(top.object("start"));
  read_yard(top, p);
  read_bay(top, p);
  p.surface = top.string("surface", "asphalt");
  if (p.surface != "asphalt" && p.surface != "concrete" && p.surface != "paving" &&
      p.surface != "gravel")
    top.fail("surface", "unknown surface " + cut_quote(p.surface));
  read_decor(top, d);
  read_obstacles(top, p);
  read_drive(top, p);
  // Needs the yard, bay, obstacles and drive, so it stays behind all the readers.
  check_parking(d);
}

}  // namespace

// Any mode other than parking gets the pick-up name: parking and 3 give "parking_3.json".
std::string level_file_name(int mode, int level) {
  return std::string(mode == modes::parking ? "parking_" : "pickup_") + std::to_string(level) +
         ".json";
}

LevelData parse_level(const std::string& text, const std::string& file_name) {
  LevelData d;
  d.file = file_name;
  json j;
  try {
    // Tested before the parser sees the text, so an oversized file costs no parsing.
    if (text.size() > kMaxFileBytes)
      level_fail(file_name, "", "larger than 1 MiB; not a level file");
    j = json::parse(text);
  } catch (const json::exception& e) {
    // Any reader error (bad syntax, a number too large for a double) names the file.
    // The reader's message ends with the text it last read: keep it short.
    std::string what = e.what();
    if (what.size() > 2 * kMaxQuoted) what = what.substr(0, 2 * kMaxQuoted) + "...";
    level_fail(file_name, "", "not valid JSON (" + what + ")");
  }
  JsonObj top(j, "", d.file);
  const std::string mode = top.string("mode");
  if (mode != "pickup" && mode != "parking")
    top.fail("mode", "pickup or parking, not " + cut_quote(mode));
  d.mode = mode == "pickup" ? modes::pickup : modes::parking;
  d.level = top.integer("level");
  if (d.level < 1 || d.level > 10) top.fail("level", "1 to 10");
  d.title = top.string("title", "");
  // A file named like a level must hold that level.
  for (int m : {modes::pickup, modes::parking})
    for (int n = 1; n <= 10; ++n)
      if (file_name == level_file_name(m, n) && (m != d.mode || n != d.level))
        top.fail("level", "the file holds " + mode + " " + std::to_string(d.level) +
                              " but is named " + file_name);
  if (d.mode == modes::pickup)
    read_pickup(top, d);
  else
    read_parking(top, d);
  return d;
}

LevelData load_level_file(const std::string& path) {
  // With no slash in the path, find_last_of gives npos, and adding 1 wraps it to 0, so the whole
  // path is taken as the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::string why;
  // Asks for one byte more than parse_level accepts, so that its size test can still tell a file
  // over the limit from one exactly at it.
  const auto text = eng::read_plain_file(path, kMaxFileBytes + 1, &why);
  if (!text) level_fail(name, "", "cannot be read (" + why + ": " + path + ")");
  return parse_level(*text, name);
}

// The step must be above 0, as piece lengths are divided by it. The first point is the start pose
// with the first leg's gear, or forward if there are no legs, so the result is never empty.
std::vector<DrivePoint> sample_drive(const ParkingLevel& p, float step) {
  std::vector<DrivePoint> out;
  Pose pose = p.start;
  out.push_back({pose, p.drive.empty() ? false : p.drive[0].reverse, 0});
  for (std::size_t li = 0; li < p.drive.size(); ++li) {
    const Leg& leg = p.drive[li];
    for (const Piece& piece : leg.pieces) {
      // Rounding up keeps the points no further apart than step, and they are spread evenly: 10 m
      // at a step of 3 gives 4 points, at 2.5, 5, 7.5 and 10 m.
      const int n = std::max(1, static_cast<int>(std::ceil(piece.length / step)));
      // Starts at 1 because the piece's start is already in the list, as the end of the piece
      // before or as the start pose. Where the gear changes, that shared point therefore keeps the
      // gear and index of the leg that ends there.
      for (int k = 1; k <= n; ++k)
        out.push_back({advance(pose, piece, piece.length * static_cast<float>(k) / n, leg.reverse),
                       leg.reverse, static_cast<int>(li), piece.kind == Piece::Arc});
      // The pose moves on only after the whole piece. Each sample above is measured from the
      // piece's start, so rounding errors don't add up from sample to sample.
      pose = advance(pose, piece, piece.length, leg.reverse);
    }
  }
  return out;
}

}  // namespace levels
