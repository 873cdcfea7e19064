#include "ads/reward.h"

#include <limits>
#include <string>

#include "state/keys.h"

void reward::OnEnable() {
  eng::Store& store = engine().store();
  const std::int64_t raised = static_cast<std::int64_t>(store.get_int(keys::coins)) + grant;
  // A balance near the top of the range stays at the top instead of wrapping negative.
  const std::int64_t top = std::numeric_limits<std::int32_t>::max();
  store.set_int(keys::coins, static_cast<int>(raised > top ? top : raised));
}

void reward::Update() {
  if (!txt) return;
  txt->text = std::to_string(engine().store().get_int(keys::coins));
  txt->set_enabled(true);
}
