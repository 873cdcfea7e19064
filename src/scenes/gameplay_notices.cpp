// The notices canvas of the driving scene: a banner under the top edge for what just happened to
// the bus, and a red tint for a lost parking chance. Above the cockpit, taking no touches.
#include "art/ui_kit.h"
#include "driving/drive_notices.h"
#include "driving/gameplay.h"
#include "driving/rescue.h"
#include "menu/mainmanu.h"
#include "scenes/gameplay_scene_parts.h"

namespace gp_scene {

void build_notices(eng::Engine& e, gameplay& gp) {
  eng::GameObject& canvas = art::canvas(e, "notices", 20);
  eng::GameObject& bus = gp.object();
  auto& notices = bus.add<driving::DriveNotices>();
  notices.gp = &gp;
  eng::Image& tint = art::image(canvas, "chance_flash", art::kCenter, {0, 0}, {1280, 720},
                                {0.9f, 0.1f, 0.08f, 0.45f});
  art::stretch(tint.object());
  notices.flash = &tint;
  eng::Image& banner = art::image(canvas, "notice_banner", art::kTop, {0, 182}, {580, 52},
                                  {0.06f, 0.09f, 0.16f, 0.85f});
  banner.corner_radius = 12.0f;
  notices.banner = &banner.object();
  notices.text = &art::text(banner.object(), "notice_text", "", art::kCenter, {0, 0}, {570, 48},
                            22.0f, art::color::primary);

  // The blocked bus's watch, which tells through the same banner.
  auto& rescue = bus.add<driving::Rescue>();
  rescue.gp = &gp;
  rescue.notices = &notices;
  if (eng::GameObject* o = e.find("staged_level", true))
    if (auto* staged = o->get<StagedLevel>()) rescue.route = &staged->result.route;
  rescue.parking = mainmanu::pk_levelno < 1 && mainmanu::pr_levelno >= 1;
}

}  // namespace gp_scene
