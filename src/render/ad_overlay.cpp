/*
 * Paints the ad layer in three passes, each over the one before: banners, the full-screen card,
 * then the inspector panel. The rects of banners, close controls and panel come from
 * ads::layout_ad_overlay; the rest is placed from their corners, or the card's, in units of a
 * 1280x720 screen. ad_countdown turns the ad's clock into whole seconds and bar steps.
 * frame_signature hashes those same values, so the card must show time only through them: anything
 * drawn from the raw clock could change without a redraw.
 */
#include "render/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace render {

using eng::Rect;
using eng::Vec2;
using eng::Vec4;

namespace {

// The tighter axis decides, so a layout made for 1280x720 fits whole: 2400x1080 gives min(1.875,
// 1.5) = 1.5.
float ui_scale(Vec2 screen) {
  return std::min(screen.x / 1280.0f, screen.y / 720.0f);  // as the game's UI
}

const char* kind_title(ads::OverlayFullscreen::Kind k) {
  switch (k) {
    case ads::OverlayFullscreen::Rewarded:
      return "Rewarded ad";
    case ads::OverlayFullscreen::RewardedInterstitial:
      return "Rewarded interstitial ad";
    case ads::OverlayFullscreen::AppOpen:
      return "App open ad";
    default:
      return "Interstitial ad";
  }
}

bool rewarded(ads::OverlayFullscreen::Kind k) {
  return k == ads::OverlayFullscreen::Rewarded || k == ads::OverlayFullscreen::RewardedInterstitial;
}

// Seconds shown on a countdown: whole seconds, rounded up, never negative.
int whole_seconds(double s) {
  // The small offset keeps rounding noise from adding a second: 3.0000000001 shows 3, while 2.1
  // still shows 3.
  return std::max(0, static_cast<int>(std::ceil(s - 1e-9)));
}

}  // namespace

AdCountdown ad_countdown(const ads::OverlayFullscreen& f) {
  const int length = rewarded(f.kind) ? 8 : 5;  // the network's countdown, in seconds
  AdCountdown c;
  c.seconds = whole_seconds(f.seconds_left);
  c.steps = length * kAdBarStepsPerSecond;
  // Steps run since the start. With 2.3 s left of 5, 2.7 * 4 = 10.8, which floors to step 10 of
  // 20.
  const double run = (static_cast<double>(length) - f.seconds_left) * kAdBarStepsPerSecond;
  // An earned reward fills the bar whatever the clock says. Otherwise the clamp holds the step in
  // range when the time left is negative or longer than the countdown.
  c.step =
      f.reward_earned ? c.steps : std::clamp(static_cast<int>(std::floor(run + 1e-9)), 0, c.steps);
  return c;
}

void draw_ad_overlay(Painter& painter, const ads::OverlayState& s, Vec2 screen) {
  const ads::AdOverlayLayout l = ads::layout_ad_overlay(s, screen);
  const float k = ui_scale(screen);
  const Vec4 white(1), ink(0.1f, 0.12f, 0.16f, 1), badge(0.98f, 0.78f, 0.1f, 1);

  for (size_t i = 0; i < l.banners.size(); ++i) {
    const Rect& r = l.banners[i];
    painter.box({r, Vec4(0.97f, 0.97f, 0.98f, 1), 0, Vec4(0.6f, 0.62f, 0.68f, 1), 1.5f * k, 0});
    const Rect tag{r.x + 6 * k, r.y + 6 * k, 30 * k, 18 * k};
    painter.box({tag, badge, 4 * k, Vec4(0), 0, 0});
    painter.text(tag, "Ad", 12 * k, true, ink, eng::TextAlign::Center);
    // Starts 8 units past the tag's right edge (6 + 30 + 8 = 44) and stops 6 short of the
    // banner's.
    const Rect body{r.x + 44 * k, r.y, r.w - 50 * k, r.h};
    painter.text(body, "Test banner: your ad here", 15 * k, false, ink, eng::TextAlign::Left);
  }

  if (s.fullscreen) {
    const ads::OverlayFullscreen& f = *s.fullscreen;
    const Rect all{0, 0, screen.x, screen.y};
    // Opaque: the game under a full-screen ad is not drawn at all.
    painter.box({all, Vec4(0.05f, 0.07f, 0.12f, 1.0f), 0, Vec4(0), 0, 0});
    // The card's rows are fixed offsets within these 420 units: title 70 to 140, unit 140 to 176,
    // countdown 200 to 260, note 270 to 310, bar 350 to 366. Changing one means checking its
    // neighbours.
    const float cw = std::min(760 * k, screen.x - 80 * k), ch = 420 * k;
    const Rect card{(screen.x - cw) * 0.5f, (screen.y - ch) * 0.5f, cw, ch};
    const Vec4 accent = rewarded(f.kind) ? Vec4(0.2f, 0.7f, 0.35f, 1) : Vec4(0.2f, 0.45f, 0.9f, 1);
    painter.box({card, Vec4(0.96f, 0.97f, 0.99f, 1), 24 * k, accent, 4 * k, 0});
    const Rect tag{card.x + 24 * k, card.y + 24 * k, 48 * k, 28 * k};
    painter.box({tag, badge, 6 * k, Vec4(0), 0, 0});
    painter.text(tag, "Ad", 18 * k, true, ink, eng::TextAlign::Center);
    painter.text({card.x, card.y + 70 * k, card.w, 70 * k}, kind_title(f.kind), 48 * k, true, ink,
                 eng::TextAlign::Center);
    painter.text({card.x, card.y + 140 * k, card.w, 36 * k}, "Test ad unit " + f.unit, 20 * k,
                 false, Vec4(0.35f, 0.38f, 0.45f, 1), eng::TextAlign::Center);

    std::string countdown, note;
    const AdCountdown c = ad_countdown(f);
    const int left = c.seconds;
    if (rewarded(f.kind)) {
      countdown = f.reward_earned ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
      note = f.reward_earned ? "Close the ad to collect your reward."
                             : "Watch to the end to earn the reward.";
    } else {
      countdown = "Closes in " + std::to_string(left) + " s";
      note = "Thanks for playing City Bus Driver.";
    }
    painter.text({card.x, card.y + 200 * k, card.w, 60 * k}, countdown, 40 * k, true, accent,
                 eng::TextAlign::Center);
    painter.text({card.x + 30 * k, card.y + 270 * k, card.w - 60 * k, 40 * k}, note, 24 * k, false,
                 ink, eng::TextAlign::Center);
    // A bar that empties with the countdown.
    const Rect bar{card.x + 60 * k, card.y + ch - 70 * k, card.w - 120 * k, 16 * k};
    painter.box({bar, Vec4(0.85f, 0.87f, 0.9f, 1), 8 * k, Vec4(0), 0, 0});
    // The division needs no guard, as ad_countdown sets steps to 20 or 32.
    const float frac = static_cast<float>(c.step) / static_cast<float>(c.steps);
    // Step 0 draws no fill. Any later step is at least as wide as the bar is high, so the rounded
    // ends keep their shape.
    if (frac > 0)
      painter.box(
          {{bar.x, bar.y, std::max(bar.h, bar.w * frac), bar.h}, accent, 8 * k, Vec4(0), 0, 0});

    // A corner radius of half the width turns a square rect into a disc.
    painter.box({l.close, Vec4(0, 0, 0, 0.6f), l.close.w * 0.5f, white, 2.5f * k, 0});
    painter.text(l.close, "\u00D7", 44 * k, true, white, eng::TextAlign::Center);
  }

  if (s.inspector_open) {
    const Rect& p = l.inspector_panel;
    painter.box({{0, 0, screen.x, screen.y}, Vec4(0, 0, 0, 0.5f), 0, Vec4(0), 0, 0});
    painter.box({p, Vec4(0.98f, 0.98f, 0.99f, 1), 16 * k, Vec4(0.3f, 0.32f, 0.4f, 1), 2 * k, 0});
    painter.text({p.x + 24 * k, p.y + 16 * k, p.w - 100 * k, 48 * k}, "Ad Inspector", 32 * k, true,
                 ink, eng::TextAlign::Left);
    float y = p.y + 80 * k;
    const float line_h = 30 * k;
    for (const std::string& line : s.inspector_lines) {
      // A line that would not fit whole above the bottom margin ends the list, and the rest are
      // not shown. At scale 1 a panel 400 high holds ten lines.
      if (y + line_h > p.y + p.h - 16 * k) break;
      painter.text({p.x + 24 * k, y, p.w - 48 * k, line_h}, line, 20 * k, false, ink,
                   eng::TextAlign::Left);
      y += line_h;
    }
    // The loop has not moved y here, so this takes the first line's place.
    if (s.inspector_lines.empty())
      painter.text({p.x, y, p.w, line_h}, "No ads loaded", 20 * k, false, ink,
                   eng::TextAlign::Center);
    painter.box({l.inspector_close, Vec4(0.86f, 0.22f, 0.2f, 1), l.inspector_close.w * 0.5f,
                 Vec4(0), 0, 0});
    painter.text(l.inspector_close, "\u00D7", 34 * k, true, white, eng::TextAlign::Center);
  }
}

}  // namespace render
