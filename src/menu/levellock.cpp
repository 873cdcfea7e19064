#include "menu/levellock.h"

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
  // Only ever raised: winning an older level leaves the count alone.
  auto& store = engine().store();
  if (store.get_int(key) < won + 1) store.set_int(key, won + 1);
}
