// Every tag the zones and obstacles of a level carry. The level reader takes what a "zone"
// feature may hold from here, the level controller's trigger tables are checked against it when
// they compile, and a test compares level.schema.json with it.
#pragma once

#include <array>
#include <string_view>

namespace driving {

enum class TagSource {
  Zone,     // placed by a "zone" feature of a level file
  Feature,  // made by the builder for its own feature (stop, toll, crossing, reset, yard, ...)
};

struct ZoneTag {
  std::string_view tag;
  TagSource source;
};

inline constexpr std::array<ZoneTag, 24> kZoneTags = {{
    {"turnleft", TagSource::Zone},       {"turnright", TagSource::Zone},
    {"mcars", TagSource::Zone},          {"passing", TagSource::Zone},
    {"arrow", TagSource::Zone},          {"cityhide", TagSource::Zone},
    {"cammcube", TagSource::Zone},       {"cityshow", TagSource::Zone},
    {"pbus", TagSource::Zone},           {"start_parking", TagSource::Feature},
    {"arrive", TagSource::Feature},      {"toolcube", TagSource::Feature},
    {"traincube", TagSource::Feature},   {"parkingpark", TagSource::Feature},
    {"cube1", TagSource::Feature},       {"cube2", TagSource::Feature},
    {"cube3", TagSource::Feature},       {"cube4", TagSource::Feature},
    {"cube5", TagSource::Feature},       {"cube6", TagSource::Feature},
    {"parkingfail", TagSource::Feature}, {"plz", TagSource::Feature},
    {"backcube", TagSource::Feature},    {"rock", TagSource::Feature},
}};

constexpr const ZoneTag* find_zone_tag(std::string_view tag) {
  for (const auto& t : kZoneTags)
    if (t.tag == tag) return &t;
  return nullptr;
}

// The same as a plain yes or no, usable in constant expressions under every build.
constexpr bool is_zone_tag(std::string_view tag) {
  for (const auto& t : kZoneTags)
    if (t.tag == tag) return true;
  return false;
}

}  // namespace driving
