/*
 * A missing panel counts as closed, and the setters run only when a state differs.
 */
#include "props/view_switch.h"

namespace props {

void ViewSwitch::follow() {
  const bool open = panel && panel->active_in_hierarchy();
  if (view && view->active_self() != open) view->set_active(open);
  if (replaces && replaces->enabled() == open) replaces->set_enabled(!open);
}

}  // namespace props
