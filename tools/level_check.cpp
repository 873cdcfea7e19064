// level_check FILE...: checks level files as the game does and prints each route's figures and
// piece table (stations of every piece), for authoring. A route is also laid out as the game
// lays it, so that what its scenery stands beside the road is checked too. Exit 1 on the first
// bad file.
#include <cmath>
#include <cstdio>
#include <exception>

#include "levels/level_checks.h"
#include "levels/level_data.h"

int main(int argc, char** argv) {
  bool pieces = false;
  int bad = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pieces") {
      pieces = true;
      continue;
    }
    try {
      const levels::LevelData d = levels::load_level_file(arg);
      levels::check_built_roadside(d);
      if (d.mode == 1) {
        const auto& p = d.pickup;
        int stops = 0;
        for (const auto& f : p.features) stops += f.kind == levels::Feature::Stop;
        std::printf("%-18s ok  %-24s %6.0f m  %d stops  %zu features\n", d.file.c_str(),
                    d.title.c_str(), p.route.length(), stops, p.features.size());
        if (pieces)
          for (const auto& pc : p.route.pieces())
            std::printf(
                "    %-8s %7.1f .. %7.1f  heading %6.1f  at (%.0f, %.0f)\n",
                pc.kind == levels::Piece::Arc ? (pc.turn > 0 ? "left" : "right") : "straight",
                pc.s0, pc.s0 + pc.length, pc.start.heading, pc.start.p.x, pc.start.p.y);
      } else {
        const auto pts = levels::sample_drive(d.parking, 0.5f);
        float len = 0;
        for (std::size_t k = 1; k < pts.size(); ++k)
          len += glm::length(pts[k].pose.p - pts[k - 1].pose.p);
        std::printf("%-18s ok  %-24s %6.0f m manoeuvre, %zu legs, %zu obstacles\n", d.file.c_str(),
                    d.title.c_str(), len, d.parking.drive.size(), d.parking.obstacles.size());
      }
    } catch (const std::exception& e) {
      std::printf("%s\n", e.what());
      ++bad;
    }
  }
  return bad ? 1 : 0;
}
