// A strict reader over nlohmann::json for the level files: every problem becomes a LevelError
// that names the file and the field ("pickup_3.json: features[2].at: ...").
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "driving/level_targets.h"

namespace levels {

// Limits of a level file: a file, a list or a number beyond them is refused, so a damaged or
// hostile file cannot make the checks or the build crawl.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
inline constexpr std::size_t kMaxListItems = 100;
inline constexpr double kMaxMagnitude = 100000.0;  // metres, degrees, seconds, counts
inline constexpr std::size_t kMaxQuoted = 80;      // characters of the file's own text in a message

// Text from the file, cut for a message: "'abc...'".
std::string cut_quote(const std::string& text);

class JsonObj {
 public:
  JsonObj(const nlohmann::json& j, std::string path, const std::string& file);

  // Refuses any key not in the list.
  void allow(std::initializer_list<const char*> keys) const;
  bool has(const char* key) const { return j_.contains(key); }
  float number(const char* key) const;  // required
  float number(const char* key, float fallback) const;
  int integer(const char* key) const;
  int integer(const char* key, int fallback) const;
  bool boolean(const char* key, bool fallback) const;
  std::string string(const char* key) const;
  std::string string(const char* key, const std::string& fallback) const;
  JsonObj object(const char* key) const;
  // An array member of at most `max_items` entries; elements are read with element().
  const nlohmann::json& array(const char* key, std::size_t max_items = kMaxListItems) const;
  JsonObj element(const nlohmann::json& arr, std::size_t i, const char* key) const;
  // Two numbers [x, z].
  eng::Vec2 pair(const char* key) const;

  std::string field(const char* key) const;  // "features[2].at"
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  [[noreturn]] void fail(const char* key, const std::string& problem) const;
  [[noreturn]] void fail_here(const std::string& problem) const;

 private:
  const nlohmann::json& get(const char* key) const;
  static float checked(const JsonObj& o, const char* key, const nlohmann::json& v);
  const nlohmann::json& j_;
  std::string path_;
  const std::string& file_;
};

[[noreturn]] void level_fail(const std::string& file, const std::string& field,
                             const std::string& problem);

}  // namespace levels
