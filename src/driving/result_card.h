// The result panels' report of the drive: how long it took, how many stars it earns (by time and
// bumps), the coins the panel pays counted up, the next level's name, and on the failed panel
// what the bus hit. DriveRecord sits on the bus and keeps the record; ResultCard sits on a result
// panel and fills it in each time the panel opens.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class gameplay;
struct RouteInfo;

namespace driving {

// On the bus: the level's clock (game time, so a pause stops it) and its bumps.
class DriveRecord : public eng::Component {
 public:
  gameplay* gp = nullptr;
  float seconds = 0.0f;              // from the level's start until the bus is frozen at the end
  int bumps = 0;                     // solid things hit (not the road, kerbs or the ground)
  std::vector<std::string> touched;  // parking: the marked obstacles hit, in order ("cone")
  bool finished = false;             // set when an outcome freezes the bus for good

  void Update() override;
  void OnCollisionEnter(eng::GameObject& other) override;
};

// Par time of a level: how long a steady driver takes, stops and waits included.
float par_seconds(const RouteInfo& route, bool parking);
// 1 to 3 stars: three for a drive within par and without bumps.
int stars_for(float seconds, float par, int bumps);
// "1:07".
std::string clock_text(float seconds);
// "a cone", "2 cones and a barrier".
std::string obstacles_text(const std::vector<std::string>& kinds);

class ResultCard : public eng::Component {
 public:
  DriveRecord* record = nullptr;
  const RouteInfo* route = nullptr;
  bool parking = false;
  bool won = true;
  int mode = 1, level = 0;  // of the level just played
  int coins = 0;            // what the panel pays (counted up)
  std::string next_title;   // of the next level, "" when unknown
  float count_seconds = 1.4f;

  eng::Text* time_txt = nullptr;
  eng::Text* coins_txt = nullptr;
  eng::Text* next_txt = nullptr;
  eng::Text* reason_txt = nullptr;
  std::vector<eng::Text*> stars;  // three, lit from the left

  void OnEnable() override;
  void Update() override;

  int star_count() const { return stars_; }

 private:
  float t_ = 0.0f;
  int stars_ = 0;
};

}  // namespace driving
