/*
 * Keeps the tree of game objects and works out from it which of them are effectively active.
 * set_active and set_parent both end in refresh_hierarchy_state, which reads the parent's stored
 * result, so a parent has to be settled before its children. Child links are plain pointers, while
 * components are owned by their object and made known to the engine in attach.
 */
#include <algorithm>
#include <sstream>

#include "platform/engine.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {
  // The transform finds its parent through this pointer, so world-space calls depend on it.
  transform_.owner_ = this;
  id_ = engine.next_id();
}

GameObject::~GameObject() = default;

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  refresh_hierarchy_state();
}

// Recomputes the effective state and tells the engine only when it changes, parents before
// children, so enable/disable notifications follow real changes only.
void GameObject::refresh_hierarchy_state() {
  // An object that is itself on but sits under a parent that is off gets false here; toggling its
  // own flag then causes no notification.
  bool now =
      in_scene_ && !destroyed_ && active_self_ && (!parent_ || parent_->active_in_hierarchy_);
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    engine_->on_object_activation_changed(*this, now);
  }
  // A callback above may have re-parented or changed children: walk a copy.
  std::vector<GameObject*> kids = children_;
  for (auto* c : kids)
    if (c->parent_ == this) c->refresh_hierarchy_state();
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  // The world pose must be read while the old parent is still linked. Scale is not carried over,
  // so the world size can change under a scaled parent.
  Vec3 wp = transform_.position();
  Quat wr = transform_.rotation();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    transform_.set_position(wp);
    transform_.set_rotation(wr);
  }
  refresh_hierarchy_state();
}

void GameObject::set_as_last_sibling() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.push_back(this);
}

GameObject* GameObject::child(const std::string& path) const {
  std::stringstream ss(path);
  std::string part;
  const GameObject* cur = this;
  // Each part takes the first living child of that name and never goes back to try a namesake. An
  // empty path returns this object.
  while (std::getline(ss, part, '/')) {
    const GameObject* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name_ == part && !c->destroyed_) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // The engine must be able to reach the object from the component when it is registered.
  ref.object_ = this;
  components_.push_back(std::move(c));
  engine_->register_component(ref);
}

void GameObject::dont_destroy_on_load() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  root->survives_load_ = true;
  survives_load_ = true;
}

}  // namespace eng
