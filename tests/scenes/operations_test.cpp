// The list of operation names that --press, --hold and a remote driver may use matches what the
// scenes bind: every button's operation is on it, and everything on it is bound somewhere.
#include "scenes/operations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

// Operations of every button and names of every hold control in the scenes a player meets.
struct Bound {
  std::set<std::string> ops, holds;
};

void collect(bt::Harness& h, Bound& b) {
  for (eng::Button* button : h.e().find_components<eng::Button>(true))
    if (!button->op.empty()) b.ops.insert(button->op);
  for (std::string_view name : scenes::hold_controls())
    if (eng::GameObject* o = h.obj(std::string(name)))
      for (auto& c : o->components())
        if (dynamic_cast<eng::PointerHandler*>(c.get())) b.holds.insert(std::string(name));
}

TEST(SceneOperations, TheListIsWhatTheScenesBind) {
  Bound bound;
  {
    bt::Harness h;
    h.boot();
    h.load("mainmanu");
    collect(h, bound);
  }
  for (auto [pk, pr] : {std::pair{1, 0}, std::pair{0, 1}}) {
    bt::Harness h;
    h.boot();
    mainmanu::formode = pk ? modes::pickup : modes::parking;
    mainmanu::pk_levelno = pk;
    mainmanu::pr_levelno = pr;
    h.load("gameplay");
    collect(h, bound);
  }
  for (const std::string& op : bound.ops) {
    EXPECT_TRUE(scenes::is_press_operation(op)) << op << " is bound but not listed";
    EXPECT_TRUE(scenes::is_hold_operation(op)) << op;
  }
  // The level controller's table is its own (it may hold operations no button calls yet); the
  // rest of the list is kept here and must not go stale.
  for (std::string_view op : scenes::press_operations())
    if (!gameplay::operation(op)) {
      EXPECT_TRUE(bound.ops.count(std::string(op))) << op << " is listed but no button binds it";
    }
  for (std::string_view name : scenes::hold_controls())
    EXPECT_TRUE(bound.holds.count(std::string(name))) << name << " is not a hold control";

  struct Case {
    const char* name;
    bool press, hold;
  } cases[] = {
      {"startbus", true, true},     {"pk_level10", true, true},  {"parking_level1", true, true},
      {"pk_level11", false, false}, {"pk_level0", false, false}, {"accelerator", false, true},
      {"nosuchop", false, false},   {"", false, false},          {"pk_level", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenes::is_press_operation(c.name), c.press) << c.name;
    EXPECT_EQ(scenes::is_hold_operation(c.name), c.hold) << c.name;
  }
}

}  // namespace
