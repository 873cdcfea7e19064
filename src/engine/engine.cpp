// Object ownership, lifecycle notifications, scene loading and the service context.
#include "platform/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/ui_router.h"

namespace eng {

std::unique_ptr<AudioBackend> make_headless_audio(Engine& e);

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)) {
  // A configured folder wins, even an empty one; the environment variable and the search are used
  // only when none was set.
  if (!cfg_.assets_dir)
    cfg_.assets_dir = find_assets_dir(program_dir(), std::getenv("BUSGAME_ASSETS"));
  assets_.set_dir(*cfg_.assets_dir);
  screen_ = cfg_.screen;
  store_ = make_memory_store();
  app_ = std::make_unique<AppServices>();
  // The silent backend is the default, so audio_ is usable from the start; set_audio_backend
  // replaces it.
  audio_ = make_headless_audio(*this);
  ui_ = std::make_unique<UiRouter>(*this);
}

Engine::~Engine() {
  // Sequences first (their frames may refer to objects), then every object, then the world.
  for (auto& [o, h] : live_sequences_) h.destroy();
  live_sequences_.clear();
  sequences_.clear();
  // A copy, because the callbacks run below may create objects and so change objects_.
  std::vector<GameObject*> all = objects_;
  for (auto* o : all)
    if (!o->parent()) o->set_active(false);
  for (auto* o : all)
    for (auto& c : o->components_)
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
  objects_.clear();
  components_.clear();
  fixed_list_.clear();
  update_list_.clear();
  late_list_.clear();
  owned_.clear();
  // The world goes last because disabled bodies and colliders take themselves out of it through
  // engine().physics().
  physics_.reset();
}

double Engine::unscaled_now() const {
  return clock_.load(std::memory_order_acquire);
}

// ------------------------------------------------------------------------------------ objects

GameObject& Engine::create(const std::string& name, GameObject* parent) {
  owned_.push_back(std::make_unique<GameObject>(*this, name));
  GameObject& o = *owned_.back();
  objects_.push_back(&o);
  // While a scene builder runs, new objects stay out of the scene until wake_scene_objects() flags
  // them, so none wakes before the whole scene is built.
  o.in_scene_ = !building_;
  if (parent) o.set_parent(parent);
  o.refresh_hierarchy_state();
  return o;
}

// Marks the object and its whole subtree. Their memory stays until finish_frame_structural(), so
// pointers held by code still running this frame remain usable.
void Engine::destroy(GameObject& obj) {
  if (obj.destroyed_) return;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    to_destroy_.push_back(o);
    for (auto* c : o->children_) stack.push_back(c);
  }
  // Deactivate now so nothing of it runs again; memory goes at the end of the frame.
  bool was_active = obj.active_in_hierarchy();
  // Flags go up on the whole subtree before any OnDisable runs, so a callback that calls destroy()
  // on one of these objects returns at once instead of queueing it again.
  for (auto* o : to_destroy_) o->destroyed_ = true;
  if (was_active) obj.refresh_hierarchy_state();
}

// Runs the final callbacks and cuts the object's links, but frees nothing; release() does that.
// OnDestroy is sent only to components whose Awake has run.
void Engine::destroy_now(GameObject& obj) {
  for (auto& c : obj.components_)
    if (c->awoken_ && !c->destroyed_) {
      c->destroyed_ = true;
      c->OnDestroy();
    } else {
      c->destroyed_ = true;
    }
  kill_sequences_of(obj);
  if (obj.parent_) {
    auto& v = obj.parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
    obj.parent_ = nullptr;
  }
  // Children are cut loose so that none keeps a pointer to a parent about to be freed, whatever
  // order the objects are handled in.
  for (auto* ch : obj.children_) ch->parent_ = nullptr;
  obj.children_.clear();
}

// A linear search in creation order: the first match wins, and objects already flagged destroyed
// are passed over.
GameObject* Engine::find(const std::string& name, bool include_inactive) const {
  for (auto* o : objects_)
    if (!o->destroyed_ && o->name() == name && (include_inactive || o->active_in_hierarchy()))
      return o;
  return nullptr;
}

GameObject* Engine::find_with_tag(const std::string& tag, bool include_inactive) const {
  for (auto* o : objects_)
    if (!o->destroyed_ && o->tag == tag && (include_inactive || o->active_in_hierarchy())) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(const std::string& tag,
                                                   bool include_inactive) const {
  std::vector<GameObject*> out;
  for (auto* o : objects_)
    if (!o->destroyed_ && o->tag == tag && (include_inactive || o->active_in_hierarchy()))
      out.push_back(o);
  return out;
}

// ---------------------------------------------------------------------------------- lifecycle

void Engine::register_component(Component& c) {
  // The hook bits decide which per-frame lists the component joins. It must be listed before it is
  // activated, because activation runs its callbacks.
  components_.push_back(&c);
  if (c.hooks_ & kHookFixed) fixed_list_.push_back(&c);
  if (c.hooks_ & kHookUpdate) update_list_.push_back(&c);
  if (c.hooks_ & kHookLate) late_list_.push_back(&c);
  if (c.object().active_in_hierarchy()) activate_component(c);
}

void Engine::queue_start(Component& c) {
  // A component that has already started is not queued again when it is re-enabled.
  if (!c.started_) to_start_.push_back(&c);
}

void Engine::activate_component(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    // Set before the call, so that Awake cannot be entered twice if it changes the object's
    // activation.
    c.awoken_ = true;
    c.Awake();
  }
  // Everything is tested again because Awake may have disabled or destroyed the component or
  // deactivated its object.
  if (c.enabled_ && !c.enable_notified_ && c.object().active_in_hierarchy() && !c.destroyed_) {
    c.enable_notified_ = true;
    c.OnEnable();
    queue_start(c);
  }
}

void Engine::deactivate_component(Component& c) {
  if (c.enable_notified_) {
    c.enable_notified_ = false;
    c.OnDisable();
  }
}

void Engine::on_object_activation_changed(GameObject& obj, bool now_active) {
  // Index loop: a callback may add components to this object.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (now_active)
      activate_component(c);
    else
      deactivate_component(c);
  }
  // Sequences end when their object goes inactive. Disabling a single component does not pass
  // through here.
  if (!now_active) kill_sequences_of(obj);
}

// Makes every object built by a scene builder part of the scene: all wake (Awake, OnEnable)
// before any starts.
void Engine::wake_scene_objects() {
  std::vector<GameObject*> fresh;
  for (auto* o : objects_)
    if (!o->in_scene_) fresh.push_back(o);
  // All are flagged before the first refresh, so an Awake that reaches another new object finds it
  // in the scene too.
  for (auto* o : fresh) o->in_scene_ = true;
  for (auto* o : fresh)
    if (!o->parent_ || o->parent_->in_scene_) {
      // Roots (and children of older objects) refresh their whole subtree once.
      bool root_of_fresh =
          !o->parent_ || std::find(fresh.begin(), fresh.end(), o->parent_) == fresh.end();
      if (root_of_fresh) o->refresh_hierarchy_state();
    }
}

// --------------------------------------------------------------------------------- scenes

void SceneManager::register_scene(const std::string& name, SceneBuilder builder) {
  // The order of registration matters: start() loads the first scene registered.
  scenes_.emplace_back(name, std::move(builder));
}

// Only notes the name; the load happens in finish_frame_structural(), so the caller's scene lives
// on until then. Of several requests in one frame the last wins.
void SceneManager::load(const std::string& name) {
  pending_ = name;
}

void SceneManager::reload() {
  pending_ = active_;
}

int SceneManager::active_index() const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].first == active_) return static_cast<int>(i);
  return -1;
}

void Engine::start() {
  if (scenes_.scenes_.empty()) return;
  scenes_.pending_ = scenes_.scenes_.front().first;
  carry_out_load();
}

void Engine::carry_out_load() {
  std::string name = scenes_.pending_;
  // Cleared before anything is built, so a load requested by the builder or by an Awake stays
  // pending for a later frame.
  scenes_.pending_.clear();
  const SceneBuilder* builder = nullptr;
  // There is no break, so if two scenes share a name the one registered last is built.
  for (auto& [n, b] : scenes_.scenes_)
    if (n == name) builder = &b;
  // An unknown name leaves the current scene running untouched.
  if (!builder) {
    log("error: no scene named \"" + name + "\"");
    return;
  }

  // Everything of the old scene goes, except what survives loads: OnDisable for all first,
  // then OnDestroy, then memory.
  std::vector<GameObject*> doomed;
  // The root alone decides: a child of a surviving root stays, whatever its own flag says.
  for (auto* o : objects_) {
    const GameObject* root = o;
    while (root->parent_) root = root->parent_;
    if (!root->survives_load_) doomed.push_back(o);
  }
  // Objects already waiting for destruction join in. Some may now be listed twice, which release()
  // sorts out.
  doomed.insert(doomed.end(), to_destroy_.begin(), to_destroy_.end());
  to_destroy_.clear();
  for (auto* o : doomed) o->destroyed_ = true;
  for (auto* o : doomed) o->refresh_hierarchy_state();
  release(std::move(doomed));
  ui_->clear();
  contacts_.clear();

  // The old world goes only after the doomed bodies have left it, and the new one exists before
  // the builder runs.
  physics_.reset();
  if (physics_factory_) physics_ = physics_factory_(*this);
  render_settings_ = RenderSettings{};

  // Set before the builder runs, so the builder and the callbacks it leads to see the new scene as
  // active.
  scenes_.active_ = name;
  ++scenes_.loads_;
  building_ = true;
  (*builder)(*this);
  building_ = false;
  wake_scene_objects();
  trace("load " + name);
}

// Frees objects that are already deactivated and flagged destroyed: OnDestroy, then memory.
void Engine::release(std::vector<GameObject*> doomed) {
  // Sorting by address serves both the removal of duplicates, without which OnDestroy handling
  // would run twice, and the binary search below.
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  for (auto* o : doomed) destroy_now(*o);
  auto is_gone = [&](GameObject* o) { return std::binary_search(doomed.begin(), doomed.end(), o); };
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), is_gone), objects_.end());
  // Must come before owned_ is trimmed: the sweep reads destroyed_ from components that the erase
  // below frees.
  compact_component_lists();
  ui_->forget_destroyed();
  owned_.erase(
      std::remove_if(owned_.begin(), owned_.end(),
                     [&](const std::unique_ptr<GameObject>& o) { return is_gone(o.get()); }),
      owned_.end());
}

void Engine::finish_frame_structural() {
  if (!to_destroy_.empty()) {
    std::vector<GameObject*> doomed;
    // Swapped out first, so objects destroyed from within an OnDestroy collect in a fresh list
    // instead of changing the one being worked through.
    doomed.swap(to_destroy_);
    release(std::move(doomed));
  }
  if (scenes_.load_pending()) carry_out_load();
}

// renderers_ is not swept here; its entries leave through renderer_enabled() when a renderer is
// disabled.
void Engine::compact_component_lists() {
  auto gone = [](Component* c) { return !c || c->destroyed_; };
  for (auto* v : {&components_, &fixed_list_, &update_list_, &late_list_, &to_start_})
    v->erase(std::remove_if(v->begin(), v->end(), gone), v->end());
  camera_order_.erase(std::remove_if(camera_order_.begin(), camera_order_.end(), gone),
                      camera_order_.end());
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), gone), canvases_.end());
  lights_.erase(std::remove_if(lights_.begin(), lights_.end(), gone), lights_.end());
}

// ------------------------------------------------------------------------------ services

void Engine::set_master_volume(float v) {
  master_volume_ = std::clamp(v, 0.0f, 1.0f);
  audio_->set_master_volume(master_volume_);
}

void Engine::set_audio_backend(std::unique_ptr<AudioBackend> b) {
  audio_ = std::move(b);
  // A new backend is given the stored volume, so swapping it does not lose an earlier setting.
  audio_->set_master_volume(master_volume_);
}

void Engine::add_frame_hook(std::function<void(double)> hook) {
  frame_hooks_.push_back(std::move(hook));
}

void Engine::post_to_main(std::function<void()> work) {
  // The lock lets other threads queue work while the main thread uses the list.
  std::lock_guard<std::mutex> lock(post_mu_);
  posted_.push_back(std::move(work));
}

void Engine::camera_enabled(Camera& c, bool on) {
  // Removed before being added, so a camera is listed once at most and the latest enabled comes
  // last.
  camera_order_.erase(std::remove(camera_order_.begin(), camera_order_.end(), &c),
                      camera_order_.end());
  if (on) camera_order_.push_back(&c);
}

namespace {
template <class T>
void enlist(std::vector<T*>& list, T& item, bool on) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
  if (on) list.push_back(&item);
}
}  // namespace

// Renderers come and go by the thousand at a scene load, so each knows its slot and leaves by
// a swap with the last one.
void Engine::renderer_enabled(MeshRenderer& r, bool on) {
  if (on && r.registry_slot < 0) {
    r.registry_slot = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
  } else if (!on && r.registry_slot >= 0) {
    // With four renderers and r in slot 1, the one in slot 3 moves to slot 1 and learns its new
    // number, then the list shrinks to three. The order of the list is therefore not kept.
    MeshRenderer* last = renderers_.back();
    renderers_[r.registry_slot] = last;
    last->registry_slot = r.registry_slot;
    renderers_.pop_back();
    // Must follow the update of last: when r is itself the last one, that line writes its old slot
    // back into it.
    r.registry_slot = -1;
  }
}
void Engine::light_enabled(Light& l, bool on) {
  enlist(lights_, l, on);
}

void Engine::canvas_enabled(Canvas& c, bool on) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
  if (on) canvases_.push_back(&c);
}

std::vector<Camera*> Engine::cameras() const {
  std::vector<Camera*> out;
  for (auto* c : camera_order_)
    if (c->active_and_enabled()) out.push_back(c);
  // Lower depth comes first; the stable sort keeps cameras of equal depth in the order they were
  // enabled.
  std::stable_sort(out.begin(), out.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

// ----------------------------------------------------------------------------------- log

void Engine::write_line(const std::string& text) {
  double t = unscaled_now();
  // Held while printing too, so echoed lines appear in the same order as the stored ones.
  std::lock_guard<std::mutex> lock(log_mu_);
  log_.push_back({t, text});
  if (cfg_.echo_log) std::fprintf(stderr, "[%.3f] %s\n", t, text.c_str());
}

void Engine::log(const std::string& text) {
  write_line(text);
}

void Engine::trace(const std::string& text) {
  if (cfg_.trace) write_line("trace: " + text);
}

std::vector<LogLine> Engine::log_lines() const {
  // Returns a copy made under the lock, so the caller can read it while others go on logging.
  std::lock_guard<std::mutex> lock(log_mu_);
  return log_;
}

bool Engine::log_contains(const std::string& text) const {
  return log_count(text) > 0;
}

// Compares whole lines, prefix included: after a traced load of "menu", "trace: load menu" counts
// but "load menu" does not.
int Engine::log_count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(log_mu_);
  int n = 0;
  for (auto& l : log_)
    if (l.text == text) ++n;
  return n;
}

void Engine::clear_log() {
  std::lock_guard<std::mutex> lock(log_mu_);
  log_.clear();
}

void Engine::set_clock(double unscaled) {
  // Pairs with the acquire load in unscaled_now(), so other threads can read the clock without a
  // lock.
  clock_.store(unscaled, std::memory_order_release);
}

}  // namespace eng
