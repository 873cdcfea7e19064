// The game's settings file (assets/settings.json): ad unit identifiers and the two links.
#pragma once

#include <string>

namespace eng {
class Assets;
}

struct GameSettings {
  std::string gameid;
  std::string leftbannerid;
  std::string rightbannerid;
  std::string Interstitial_id;
  std::string rewardadid;
  std::string ad_request_keyword;
  std::string app_open_unit_id;
  std::string rewarded_interstitial_unit_id;
  std::string store_page_url;
  std::string privacy_policy_url;
};

// Reads the settings file; throws std::runtime_error naming the file and the field on a missing
// file, bad JSON or a missing/ill-typed field.
GameSettings load_game_settings(const std::string& path);
// The same from the file's text; `name` names the file in the messages.
GameSettings parse_game_settings(const std::string& text, const std::string& name);
// assets/settings.json, read through the engine's asset reader.
GameSettings load_game_settings(const eng::Assets& assets);
