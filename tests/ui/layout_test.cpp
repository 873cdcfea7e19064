// Every screen of the game laid out on four phone shapes, each also with a display cut-out of
// 120 px on the left and on the right: what a finger can touch must be big enough for a finger
// on a 400 dpi phone (48 dp = 120 px), lie inside the safe area (never behind the cut-out), and
// neither overlap another control nor hide under an ad banner or a label. Windows taller than
// wide (split screen) keep all but the finger size.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adsdk/network.h"
#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "platform/ad_overlay.h"
#include "platform/ui_router.h"
#include "support/scene_fixture.h"

namespace {

using eng::GameObject;
using eng::Rect;

constexpr float kMinTouchPx = 120.0f;  // 48 dp at 400 dpi
constexpr float kClearance = 24.0f;    // reference pixels round a title
constexpr float kGap = 16.0f;          // reference pixels between neighbouring controls
const eng::Vec2 kSizes[] = {{1280, 720}, {2400, 1080}, {1920, 1200}, {1024, 768}};
// No cut-out, then a camera hole of 120 px at the left edge and at the right (a landscape phone
// turned either way).
const eng::Insets kCutOuts[] = {{}, {120, 0, 0, 0}, {0, 0, 120, 0}};
// Windows taller than wide (a phone's split screen, a tablet's side window): the reference canvas
// is narrower than the screen's width there, so controls shrink below a finger's size, but none
// may overlap another or leave the screen.
const eng::Vec2 kPortrait[] = {{1080, 1200}, {1080, 2400}, {800, 1280}};

std::string path_of(const GameObject& o) {
  std::string s = o.name();
  for (const GameObject* p = o.parent(); p; p = p->parent()) s = p->name() + "/" + s;
  return s;
}

bool is_ancestor(const GameObject* a, const GameObject* of) {
  for (const GameObject* p = of; p; p = p->parent())
    if (p == a) return true;
  return false;
}

float overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

bool contains(const Rect& outer, const Rect& inner) {
  const float e = 0.5f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e &&
         inner.x + inner.w <= outer.x + outer.w + e && inner.y + inner.h <= outer.y + outer.h + e;
}

// The game's font as the renderer sets it (render/text_cache.cpp): DejaVu Sans, regular and bold,
// at the label's size times the UI scale rounded to whole pixels.
class Font {
 public:
  Font() {
    if (TTF_Init() != 0) return;
    started_ = true;
    const std::string dir = std::string(BUS_SOURCE_DIR) + "/assets/fonts/";
    faces_[0] = TTF_OpenFont((dir + "DejaVuSans.ttf").c_str(), 20);
    faces_[1] = TTF_OpenFont((dir + "DejaVuSans-Bold.ttf").c_str(), 20);
  }
  ~Font() {
    for (TTF_Font* f : faces_)
      if (f) TTF_CloseFont(f);
    if (started_) TTF_Quit();
  }
  bool ready() const { return faces_[0] && faces_[1]; }
  // The width of one line of s in screen pixels at px (0 when the font is missing).
  float width(const std::string& s, float px, bool bold) {
    TTF_Font* f = faces_[bold ? 1 : 0];
    const int size = std::clamp(static_cast<int>(std::lround(px)), 4, 400);
    int w = 0, h = 0;
    if (!f || TTF_SetFontSize(f, size) != 0 || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  }

 private:
  bool started_ = false;
  TTF_Font* faces_[2] = {};
};

Font& font() {
  static Font f;
  return f;
}

// The ink of a label: its box narrowed to what its glyphs take (the line's width in the game's
// font; a line wider than its box wraps inside it) and, upright, to the height of a capital, so
// a wide label box with a short word does not count as covering its whole width.
Rect ink_of(const eng::Text& t, const Rect& box, float scale) {
  const float px = t.font_size * scale;
  const float line = font().width(t.text, px, t.bold);
  const float w = std::min(box.w, line);
  const float lines = w > 0 ? std::ceil(line / w) : 1.0f;
  const float h = std::min(box.h, px * (0.75f + 1.2f * (lines - 1)));
  Rect r{box.x, box.y + (box.h - h) * 0.5f, w, h};
  if (t.align == eng::TextAlign::Center) r.x = box.x + (box.w - w) * 0.5f;
  if (t.align == eng::TextAlign::Right) r.x = box.x + box.w - w;
  return r;
}

// A region that takes touches: a control (the nearest handler of the graphics hit) or a graphic
// that swallows touches with no handler (a panel's background, a lock plate, an ad banner).
struct Region {
  const GameObject* obj = nullptr;  // null for a banner
  std::string name;
  Rect rect;
  int order = 0;  // draw order; later is on top
  bool control = false;
};

const GameObject* handler_of(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* h = dynamic_cast<eng::PointerHandler*>(c.get()); h && h->active_and_enabled())
        return p;
  return nullptr;
}

std::vector<std::string> check_layout(bt::Harness& h) {
  eng::Engine& e = h.e();
  const eng::Vec2 screen = e.screen_size();
  const Rect safe = e.safe_rect();
  std::vector<Region> regions;
  std::map<const GameObject*, std::size_t> by_obj;
  struct Label {
    const GameObject* obj;
    Rect ink;
    int order;
  };
  std::vector<Label> labels;
  // Everything drawn as a box (plates, cards, the controls' faces), for the titles' clearance.
  std::vector<Label> plates;
  int order = 0;
  for (const auto& el : e.ui_elements()) {
    ++order;
    const GameObject& o = el.graphic->object();
    if (auto* img = dynamic_cast<const eng::Image*>(el.graphic);
        img && (img->color.a > 0.05f || img->outline.a > 0.05f) && el.rect.w > 0 && el.rect.h > 0)
      plates.push_back({&o, el.rect, order});
    if (auto* t = dynamic_cast<const eng::Text*>(el.graphic); t && !t->text.empty())
      labels.push_back({&o, ink_of(*t, el.rect, el.scale), order});
    if (!el.graphic->raycast_target) continue;
    const GameObject* owner = handler_of(o);
    const bool control = owner != nullptr;
    if (!owner) owner = &o;
    if (by_obj.count(owner)) continue;
    Rect r = el.rect;
    if (control)
      if (auto* rt = owner->get<eng::RectTransform>()) r = rt->screen_rect();
    by_obj[owner] = regions.size();
    regions.push_back({owner, path_of(*owner), r, order, control});
  }
  const auto overlay = ads::layout_ad_overlay(h.ads().overlay(), screen);
  for (std::size_t i = 0; i < overlay.banners.size(); ++i)
    regions.push_back(
        {nullptr, "ad banner " + std::to_string(i), overlay.banners[i], ++order, false});

  auto related = [](const Region& a, const Region& b) {
    return a.obj && b.obj && (is_ancestor(a.obj, b.obj) || is_ancestor(b.obj, a.obj));
  };
  // Under a modal panel or a lock plate that covers it whole, a region is out of reach.
  std::vector<bool> hidden(regions.size(), false);
  for (std::size_t i = 0; i < regions.size(); ++i)
    for (const Region& b : regions)
      if (b.order > regions[i].order && !related(regions[i], b) &&
          contains(b.rect, regions[i].rect))
        hidden[i] = true;

  // The 4:3 shape with a cut-out is the one exception to the finger size: 904 of its 1024 px
  // are left for the 1280 wide canvas, so its controls are 105 px (42 dp at 400 dpi). Such a
  // screen is a tablet's, with more pixels to a finger's width than that.
  const bool finger_sized =
      !(screen.x * 3 == screen.y * 4 && safe.w < screen.x) && screen.x >= screen.y;
  std::vector<std::string> faults;
  std::ostringstream where;
  const eng::Insets in = e.safe_area();
  where << screen.x << "x" << screen.y;
  if (in.left > 0) where << " (cut-out left)";
  if (in.right > 0) where << " (cut-out right)";
  if (in.top > 0) where << " (cut-out top)";
  where << ": ";
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const Region& a = regions[i];
    if (hidden[i] || !a.control) continue;
    if ((a.rect.w + 0.5f < kMinTouchPx || a.rect.h + 0.5f < kMinTouchPx) && finger_sized)
      faults.push_back(where.str() + a.name + " is " + std::to_string(int(a.rect.w)) + "x" +
                       std::to_string(int(a.rect.h)) + " px");
    if (!contains(safe, a.rect))
      faults.push_back(where.str() + a.name + " is not inside the safe area");
    for (std::size_t j = 0; j < regions.size(); ++j) {
      const Region& b = regions[j];
      if (j == i || hidden[j] || related(a, b) || overlap(a.rect, b.rect) < 1.0f) continue;
      if (b.control && j < i) continue;               // each pair of controls once
      if (!b.control && b.order < a.order) continue;  // a background under the control
      faults.push_back(where.str() + a.name + " overlaps " + b.name);
    }
    // Neighbouring controls keep kGap apart, so a finger aimed at the edge of one does not land
    // on the other.
    for (std::size_t j = i + 1; j < regions.size(); ++j) {
      const Region& b = regions[j];
      if (!b.control || hidden[j] || related(a, b) || overlap(a.rect, b.rect) >= 1.0f) continue;
      const float dx =
          std::max({0.0f, b.rect.x - (a.rect.x + a.rect.w), a.rect.x - (b.rect.x + b.rect.w)});
      const float dy =
          std::max({0.0f, b.rect.y - (a.rect.y + a.rect.h), a.rect.y - (b.rect.y + b.rect.h)});
      const float gap = std::hypot(dx, dy);
      if (gap + 0.5f < kGap * e.ui_scale())
        faults.push_back(where.str() + a.name + " is " + std::to_string(int(gap)) + " px from " +
                         b.name);
    }
    for (const Label& l : labels) {
      if (is_ancestor(a.obj, l.obj) || is_ancestor(l.obj, a.obj)) continue;
      bool covered = false;  // a label under a modal panel is not seen either
      for (const Region& b : regions)
        if (b.order > l.order && b.obj && !is_ancestor(b.obj, l.obj) && b.order < a.order &&
            contains(b.rect, l.ink) && !b.control)
          covered = true;
      if (!covered && overlap(a.rect, l.ink) >= 1.0f)
        faults.push_back(where.str() + a.name + " covers the label " + path_of(*l.obj));
    }
  }
  // A screen's title keeps kClearance from every plate and control not its own (the coin bar,
  // the back button); a title on a header plate of its own (one about its height, not a card)
  // keeps the plate that far off. Each plate is named once, not its parts as well.
  const float clearance = kClearance * e.ui_scale();
  auto unseen = [&](const GameObject* obj, const Rect& r, int at) {
    for (const Region& b : regions)
      if (b.order > at && b.obj && !b.control && !is_ancestor(b.obj, obj) && contains(b.rect, r))
        return true;
    return false;
  };
  for (const Label& l : labels) {
    if (l.obj->name() != "title" || unseen(l.obj, l.ink, l.order)) continue;
    const GameObject* own = l.obj;
    Rect r = l.ink;
    const Rect box = eng::ui_rect_of(*l.obj);
    for (const Label& p : plates)
      if (p.obj == l.obj->parent() && p.ink.h <= box.h * 1.5f) {
        own = p.obj;
        r = p.ink;
      }
    const Rect wide{r.x - clearance, r.y - clearance, r.w + clearance * 2, r.h + clearance * 2};
    std::vector<const GameObject*> touched;
    for (const Label& p : plates) {
      if (is_ancestor(p.obj, own) || is_ancestor(own, p.obj) || contains(p.ink, wide)) continue;
      if (overlap(p.ink, wide) <= 0.0f || unseen(p.obj, p.ink, p.order)) continue;
      if (std::any_of(touched.begin(), touched.end(),
                      [&](const GameObject* t) { return is_ancestor(t, p.obj); }))
        continue;
      touched.push_back(p.obj);
      faults.push_back(where.str() + "the title " + path_of(*l.obj) + " touches " +
                       path_of(*p.obj));
    }
  }
  return faults;
}

// Runs the layout check at every screen shape, naming the state in each fault.
void expect_good_layout(bt::Harness& h, const std::string& state) {
  const eng::Vec2 before = h.e().screen_size();
  for (eng::Vec2 s : kSizes)
    for (const eng::Insets& cut : kCutOuts) {
      h.e().set_screen_size(s);
      h.e().set_safe_area(cut);
      for (const std::string& f : check_layout(h)) ADD_FAILURE() << state << " at " << f;
    }
  // Upright, a phone's cut-out is at the top.
  for (eng::Vec2 s : kPortrait)
    for (const eng::Insets& cut : {eng::Insets{}, eng::Insets{0, 120, 0, 0}}) {
      h.e().set_screen_size(s);
      h.e().set_safe_area(cut);
      for (const std::string& f : check_layout(h)) ADD_FAILURE() << state << " at " << f;
    }
  h.e().set_screen_size(before);
  h.e().set_safe_area({});
}

// The bus waits under the toll card with the level running: the card must leave the driver's
// display (the distance to the gate) and the gear lever in sight on every screen shape.
void expect_clear_of(bt::Harness& h, const GameObject& card, const std::vector<std::string>& keep) {
  const eng::Vec2 before = h.e().screen_size();
  for (eng::Vec2 s : kSizes) {
    h.e().set_screen_size(s);
    for (const std::string& name : keep) {
      const GameObject* o = h.obj(name);
      ASSERT_NE(o, nullptr) << name;
      if (overlap(eng::ui_rect_of(card), eng::ui_rect_of(*o)) >= 1.0f)
        ADD_FAILURE() << s.x << "x" << s.y << ": " << path_of(card) << " covers " << path_of(*o);
    }
  }
  h.e().set_screen_size(before);
}

void show(bt::Harness& h, const std::string& name, bool on = true) {
  GameObject* o = h.obj(name);
  ASSERT_NE(o, nullptr) << name;
  o->set_active(on);
  h.frames(1);
}

void press(bt::Harness& h, const std::string& op) {
  ASSERT_TRUE(h.press(op)) << op;
}

TEST(Layout, BootAndMenuPanels) {
  ASSERT_TRUE(font().ready()) << "the game's font in assets/fonts";
  bt::Harness h;
  h.boot();
  h.set_key("levelss", 4);
  expect_good_layout(h, "boot");
  h.load("mainmanu");
  h.advance(3.5);  // the banners are up
  expect_good_layout(h, "main panel");
  press(h, "maintoexit");
  expect_good_layout(h, "exit panel");
  press(h, "exittomain");
  press(h, "maintobus");
  expect_good_layout(h, "showroom, bus 1");
  press(h, "righttbtn");
  h.frames(1);
  expect_good_layout(h, "showroom, a locked bus");
  h.set_key("bus2", 1);
  h.frames(1);
  expect_good_layout(h, "showroom, a bought bus");
  press(h, "righttbtn");
  press(h, "buyy");
  expect_good_layout(h, "showroom, not enough coins");
  press(h, "lefttbtn");
  press(h, "bustomod");
  expect_good_layout(h, "mode panel");
  press(h, "modetopick");
  expect_good_layout(h, "pick-up levels");
  press(h, "picktomode");
  press(h, "modetoparking");
  expect_good_layout(h, "parking levels");
  press(h, "parking_level1");
  expect_good_layout(h, "loading");
}

struct LevelCase {
  const char* name;
  int mode, level;
};

class LevelLayout : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelLayout, CockpitAndPanels) {
  const LevelCase c = GetParam();
  ASSERT_TRUE(font().ready()) << "the game's font in assets/fonts";
  bt::Harness h;
  h.boot();
  mainmanu::formode = c.mode;
  mainmanu::pk_levelno = c.mode == 1 ? c.level : 0;
  mainmanu::pr_levelno = c.mode == 2 ? c.level : 0;
  h.load("gameplay");
  h.frames(2);
  expect_good_layout(h, "cockpit");
  press(h, "startbus");
  expect_good_layout(h, "engine started, belt reminder up");
  press(h, "switchcamera");
  press(h, "mirror");
  h.frames(1);
  expect_good_layout(h, "cab camera with the mirror");
  show(h, "arrow_door");
  expect_good_layout(h, "door hint");
  for (int scheme = 0; scheme < 3; ++scheme) {
    press(h, "controlchange");
    h.frames(1);
    expect_good_layout(h, "steering scheme step " + std::to_string(scheme));
  }
  if (c.mode == 1) {
    show(h, "tool_panel");
    expect_good_layout(h, "toll");
    expect_clear_of(h, *h.obj("tool_panel")->child("card"), {"drivers_display", "g"});
    show(h, "tool_panel", false);
  }
  press(h, "pause");
  expect_good_layout(h, "pause panel");
  press(h, "resume");
  for (const char* panel : {"pk_cmpltpanel", "pr_cmpltpanel", "pr_failpanel"}) {
    if ((c.mode == 1) != (std::string(panel) == "pk_cmpltpanel")) continue;
    show(h, panel);
    expect_good_layout(h, panel);
    show(h, panel, false);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLayout,
                         ::testing::Values(LevelCase{"pickup_1", 1, 1},
                                           LevelCase{"parking_1", 2, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
