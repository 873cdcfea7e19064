#include "menu/levellock.h"

#include <vector>

#include "menu/mainmanu.h"
#include "state/keys.h"
#include "state/modes.h"

void levellock::OnEnable() {
  const char* key = nullptr;
  int won = 0;
  if (mainmanu::formode == modes::pickup) {
    key = keys::levels;
    won = mainmanu::pk_levelno;
  } else if (mainmanu::formode == modes::parking) {
    key = keys::levelss;
    won = mainmanu::pr_levelno;
  } else {
    return;
  }
  // The unlock and the panel's reward, owed until the reward display pays it, in one commit: a
  // kill between the two never opens the next level without its coins.
  auto& store = engine().store();
  std::vector<eng::Store::Write> win{{keys::reward_owed, 1}};
  // Only ever raised: winning an older level leaves the count alone.
  if (store.get_int(key) < won + 1) win.push_back({key, won + 1});
  store.set_ints(win);
}
