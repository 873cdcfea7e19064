// Route geometry of a level: a chain of straights and circular arcs on the ground plane, laid from
// a start pose. Positions are world XZ (Y up); a heading is degrees about +Y with 0 facing -Z, so
// a left turn raises it and a right turn lowers it (the engine's convention: forward is -Z).
#pragma once

#include <vector>

#include "platform/engine.h"

namespace levels {

struct Pose {
  eng::Vec2 p{0.0f};     // x, z
  float heading = 0.0f;  // degrees
};

// Unit vectors of a heading on the ground plane (x, z).
eng::Vec2 forward_of(float heading_deg);
eng::Vec2 right_of(float heading_deg);
inline eng::Vec3 to3(eng::Vec2 p, float y = 0.0f) {
  return {p.x, y, p.y};
}
eng::Quat heading_rotation(float heading_deg);

struct Piece {
  enum Kind { Straight, Arc } kind = Straight;
  float length = 0.0f;  // metres along the centre line
  int turn = 0;         // arcs: +1 left, -1 right
  float radius = 0.0f;  // arcs
  Pose start;
  float s0 = 0.0f;  // station of the piece's start
};

class RoutePath {
 public:
  RoutePath() = default;
  RoutePath(Pose start, std::vector<Piece> pieces);  // pieces carry kind/length/turn/radius
  float length() const { return length_; }
  const std::vector<Piece>& pieces() const { return pieces_; }
  // Pose of the centre line at station s (clamped to the route).
  Pose at(float s) const;
  // The piece index holding station s.
  int piece_at(float s) const;
  // Shortest distance from a ground point to the centre line (sampled every `step` metres).
  float distance_to(eng::Vec2 p) const;
  // Station of the centre-line point nearest to p.
  float station_of(eng::Vec2 p) const;
  // Centre-line points every `step` metres, start to end (the end included).
  std::vector<eng::Vec2> sample(float step) const;

 private:
  std::vector<Piece> pieces_;
  std::vector<eng::Vec2> coarse_;  // every 2 m, for distance queries
  float length_ = 0.0f;
};

// Pose after following one piece from `from` (used for parking legs too). For a reverse piece
// the pose moves backwards; `turn` then names the side the wheels are turned to.
Pose advance(Pose from, const Piece& piece, float distance, bool reverse = false);

}  // namespace levels
