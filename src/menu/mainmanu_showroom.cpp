// The menu controller's per-frame work and the bus showroom: arrows, livery, purchases.
#include <string>

#include "ads/GoogleAdMobController.h"
#include "menu/mainmanu.h"
#include "platform/vehicle.h"
#include "state/coins.h"
#include "state/keys.h"

namespace {

// Buses 2 to 4 are sold once; bus 1 is free and has no key.
struct BusOffer {
  const char* price_label;
  int price;
  const char* key;
};
constexpr BusOffer kOffers[3] = {
    {"2500$", 2500, keys::bus2},
    {"3500$", 3500, keys::bus3},
    {"4500$", 4500, keys::bus4},
};
const BusOffer* offer_for(int busno) {
  return busno >= 2 && busno <= 4 ? &kOffers[busno - 2] : nullptr;
}

void show(eng::GameObject* obj, bool on) {
  if (obj) obj->set_active(on);
}

void paint(eng::Material* m, eng::Texture* livery) {
  // The renderer re-uploads on a version change; only bump it when the livery really changes.
  if (m && m->main_texture != livery) m->set_main_texture(livery);
}

}  // namespace

void mainmanu::Update() {
  if (GoogleAdMobController::need_request) {
    if (auto* ads = GoogleAdMobController::instance) ads->RequestAndLoadRewardedAd();
    GoogleAdMobController::need_request = false;
  }
  // A reward earned while the menu runs never reaches a toll booth.
  GoogleAdMobController::r_count = 1;

  auto& store = engine().store();
  if (coinstext) coinstext->text = std::to_string(store.get_int(keys::coins));

  if (busno == 1) {
    if (price_txt) price_txt->text = "Free";
    paint(busmaterial, t1);
    show(buybtn, false);
    show(lockimg, false);
    show(selectbtn, true);
    show(leftbtn, false);
    show(rightbtn, true);
  } else if (const BusOffer* offer = offer_for(busno)) {
    eng::Texture* liveries[3] = {t2, t3, t4};
    if (price_txt) price_txt->text = offer->price_label;
    show(leftbtn, true);
    show(rightbtn, true);
    paint(busmaterial, liveries[busno - 2]);
    const bool locked = store.get_int(offer->key) <= 0;
    show(buybtn, locked);
    show(lockimg, locked);
  }
}

void mainmanu::righttbtn() {
  reset_showroom_camera();
  if (busno <= 3) ++busno;
}

void mainmanu::lefttbtn() {
  reset_showroom_camera();
  if (busno >= 2) --busno;
}

void mainmanu::buyy() {
  const BusOffer* offer = offer_for(busno);
  if (!offer) return;
  auto& store = engine().store();
  if (store.get_int(keys::coins) < offer->price) {
    if (enoughcash_sound) enoughcash_sound->play();
    show(enoughcashimg, true);
    start_sequence(loadsorry());
    return;
  }
  // The bus and its price in one commit: a kill between them must not hand over a free bus.
  coins::add(store, -static_cast<std::int64_t>(offer->price),
             {{offer->key, store.get_int(offer->key) + 1}});
  show(buybtn, false);
  show(lockimg, false);
  show(purchasimg, true);
  if (purchas_sound) purchas_sound->play();
  start_sequence(loadpurched());
}

eng::Sequence mainmanu::loadpurched() {
  co_await eng::seconds(1);
  show(purchasimg, false);
}

eng::Sequence mainmanu::loadsorry() {
  co_await eng::seconds(1);
  show(enoughcashimg, false);
}
