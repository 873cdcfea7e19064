/*
 * Turns the settings JSON into a GameSettings or throws. Both loaders fetch the text, one from a
 * plain path and one through the asset reader, and hand it to parse_game_settings, which fills the
 * fields in order. The first bad field stops the parse, so no half-filled result reaches a caller.
 */
#include "state/settings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine.h"

namespace {

std::string text_field(const nlohmann::json& doc, const std::string& path, const char* field) {
  auto it = doc.find(field);
  if (it == doc.end()) throw std::runtime_error(path + ": missing field \"" + field + "\"");
  // The type test comes first because get_ref throws its own JSON exception on a non-string.
  if (!it->is_string() || it->get_ref<const std::string&>().empty())
    throw std::runtime_error(path + ": field \"" + field + "\" must be a non-empty string");
  return it->get<std::string>();
}

// The menu hands these to the system browser: only secure web addresses qualify.
std::string link_field(const nlohmann::json& doc, const std::string& path, const char* field) {
  std::string url = text_field(doc, path, field);
  if (url.rfind("https://", 0) != 0 || url.size() <= 8)
    throw std::runtime_error(path + ": field \"" + field + "\" must be an https:// address");
  // Read as unsigned so that bytes of 0x80 and above cannot turn negative and be taken for control
  // characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f)
      throw std::runtime_error(path + ": field \"" + field +
                               "\" must not contain spaces or control characters");
  return url;
}

}  // namespace

GameSettings load_game_settings(const std::string& path) {
  const auto text = eng::read_plain_file(path);
  if (!text) throw std::runtime_error(path + ": cannot open the settings file");
  return parse_game_settings(*text, path);
}

GameSettings load_game_settings(const eng::Assets& assets) {
  const std::string path = assets.path("settings.json");
  const auto text = assets.read("settings.json");
  if (!text) throw std::runtime_error(path + ": cannot open the settings file");
  return parse_game_settings(*text, path);
}

GameSettings parse_game_settings(const std::string& text, const std::string& path) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(path + ": not valid JSON (" + e.what() + ")");
  }
  // Tested before the lookups: find on a non-object yields end(), so [] would be reported as a
  // missing gameid.
  if (!doc.is_object()) throw std::runtime_error(path + ": the settings must be a JSON object");

  GameSettings s;
  s.gameid = text_field(doc, path, "gameid");
  s.leftbannerid = text_field(doc, path, "leftbannerid");
  s.rightbannerid = text_field(doc, path, "rightbannerid");
  s.Interstitial_id = text_field(doc, path, "Interstitial_id");
  s.rewardadid = text_field(doc, path, "rewardadid");
  s.ad_request_keyword = text_field(doc, path, "ad_request_keyword");
  s.app_open_unit_id = text_field(doc, path, "app_open_unit_id");
  s.rewarded_interstitial_unit_id = text_field(doc, path, "rewarded_interstitial_unit_id");
  s.store_page_url = link_field(doc, path, "store_page_url");
  s.privacy_policy_url = link_field(doc, path, "privacy_policy_url");
  return s;
}
