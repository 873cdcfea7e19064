/*
 * Wraps one JSON object at a time and turns a missing key, a wrong type or an out-of-range number
 * into a LevelError with the file name and the field's dotted path. The typed readers go through
 * get(), which refuses a missing key; those with a fallback test has() first, so a key that is
 * present with the wrong type still fails. object() and element() return a child reader with a
 * longer path. A reader keeps references to the JSON value and the file name, so both must outlive
 * it.
 */
#include "levels/level_json.h"

#include <cmath>

namespace levels {

std::string cut_quote(const std::string& text) {
  if (text.size() <= kMaxQuoted) return "'" + text + "'";
  return "'" + text.substr(0, kMaxQuoted) + "...'";
}

void level_fail(const std::string& file, const std::string& field, const std::string& problem) {
  throw LevelError(file + ": " + (field.empty() ? "" : field + ": ") + problem);
}

JsonObj::JsonObj(const nlohmann::json& j, std::string path, const std::string& file)
    : j_(j), path_(std::move(path)), file_(file) {
  // Checked in the body, once path_ and file_ are set, because fail_here() reads both. This is
  // also what refuses a list entry that is not an object, as element() has no check of its own.
  if (!j_.is_object()) fail_here("must be an object");
}

std::string JsonObj::field(const char* key) const {
  return path_.empty() ? std::string(key) : path_ + "." + key;
}

void JsonObj::fail(const char* key, const std::string& problem) const {
  level_fail(file_, field(key), problem);
}

void JsonObj::fail_here(const std::string& problem) const {
  level_fail(file_, path_.empty() ? "(top level)" : path_, problem);
}

void JsonObj::allow(std::initializer_list<const char*> keys) const {
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) {
      const std::string name =
          it.key().size() > kMaxQuoted ? it.key().substr(0, kMaxQuoted) + "..." : it.key();
      level_fail(file_, field(name.c_str()), "unknown field");
    }
  }
}

const nlohmann::json& JsonObj::get(const char* key) const {
  auto it = j_.find(key);
  if (it == j_.end()) fail(key, "missing");
  return *it;
}

// A float that stays finite through the float cast (1e39 is a finite double but an infinite
// float) and inside the file's limits.
float JsonObj::checked(const JsonObj& o, const char* key, const nlohmann::json& v) {
  if (!v.is_number()) o.fail(key, "must be a number");
  const double d = v.get<double>();
  // Must come before the range test: a NaN compares false with everything and would slip through
  // that one.
  if (!std::isfinite(d)) o.fail(key, "must be a finite number");
  if (std::abs(d) > kMaxMagnitude) o.fail(key, "out of range (at most 100000 either way)");
  return static_cast<float>(d);
}

float JsonObj::number(const char* key) const {
  return checked(*this, key, get(key));
}

float JsonObj::number(const char* key, float fallback) const {
  return has(key) ? number(key) : fallback;
}

int JsonObj::integer(const char* key) const {
  const auto& v = get(key);
  // Refuses 3.0 as well, since the library stores a number written with a decimal point as a
  // float.
  if (!v.is_number_integer()) fail(key, "must be a whole number");
  const auto n = v.get<long long>();
  // Compared as long long, before the narrowing: 3000000000 is refused here instead of being
  // squeezed into an int.
  if (n < -static_cast<long long>(kMaxMagnitude) || n > static_cast<long long>(kMaxMagnitude))
    fail(key, "out of range (at most 100000 either way)");
  return static_cast<int>(n);
}

int JsonObj::integer(const char* key, int fallback) const {
  return has(key) ? integer(key) : fallback;
}

bool JsonObj::boolean(const char* key, bool fallback) const {
  if (!has(key)) return fallback;
  const auto& v = get(key);
  if (!v.is_boolean()) fail(key, "must be true or false");
  return v.get<bool>();
}

std::string JsonObj::string(const char* key) const {
  const auto& v = get(key);
  if (!v.is_string()) fail(key, "must be a string");
  return v.get<std::string>();
}

std::string JsonObj::string(const char* key, const std::string& fallback) const {
  return has(key) ? string(key) : fallback;
}

JsonObj JsonObj::object(const char* key) const {
  const auto& v = get(key);
  if (!v.is_object()) fail(key, "must be an object");
  return JsonObj(v, field(key), file_);
}

const nlohmann::json& JsonObj::array(const char* key, std::size_t max_items) const {
  const auto& v = get(key);
  if (!v.is_array()) fail(key, "must be a list");
  if (v.size() > max_items)
    fail(key, "at most " + std::to_string(max_items) + " entries (this one " +
                  std::to_string(v.size()) + ")");
  return v;
}

JsonObj JsonObj::element(const nlohmann::json& arr, std::size_t i, const char* key) const {
  // The key only builds the path, so entry 2 of "features" reads as "features[2]". An index past
  // the end throws the library's own exception from at(), not a LevelError.
  return JsonObj(arr.at(i), field(key) + "[" + std::to_string(i) + "]", file_);
}

eng::Vec2 JsonObj::pair(const char* key) const {
  const auto& v = get(key);
  // The size is tested before v[0] and v[1] are touched, so a short list fails with the message.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    fail(key, "must be a pair of numbers [x, z]");
  return {checked(*this, key, v[0]), checked(*this, key, v[1])};
}

}  // namespace levels
