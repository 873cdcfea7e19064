// The menu's links go to the system browser or store: only plain http(s) addresses qualify, so a
// settings file can never make a link run a program or open a local file.
#pragma once

#include <string_view>

namespace menu {

// True for "http://host..." or "https://host..." (scheme in any case) with no spaces or control
// characters anywhere.
bool is_web_address(std::string_view url);

}  // namespace menu
