/*
 * Reads the store anew each frame, so the label holds no balance itself.
 */
#include "props/coin_label.h"

#include "state/keys.h"

namespace props {

void CoinLabel::Update() {
  if (text) text->text = prefix + std::to_string(engine().store().get_int(keys::coins)) + suffix;
}

}  // namespace props
