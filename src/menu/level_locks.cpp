#include "menu/level_locks.h"

#include <algorithm>

namespace menu {

int unlocked_count(eng::Store& store, const std::string& key) {
  return std::min(store.get_int(key), 10);
}

void hide_locks(LockImages& levels, int a) {
  // Capped again here: this is the last guard before indexing the array.
  a = std::min(a, static_cast<int>(levels.size()));
  for (int k = 1; k < a; ++k)
    if (levels[k]) levels[k]->set_active(false);
}

}  // namespace menu
