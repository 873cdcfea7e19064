// The object model of the engine: transforms, timed sequences, components and objects.
// Included through platform/engine.h; see the conventions written there.
#pragma once

#include <coroutine>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

class Engine;
class GameObject;
class Component;

// ---------------------------------------------------------------------------------------------
// Transform

class Transform {
 public:
  Vec3 local_position{0.0f};
  Quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 local_scale{1.0f};

  Vec3 position() const;  // world
  Quat rotation() const;  // world
  void set_position(const Vec3& world);
  void set_rotation(const Quat& world);
  void set_euler(const Vec3& local_degrees);  // local rotation from XYZ euler degrees
  Mat4 world_matrix() const;
  Mat4 local_matrix() const;

  Vec3 forward() const;  // world -Z of this object
  Vec3 right() const;    // world +X
  Vec3 up() const;       // world +Y

  // Turn about one of the object's own axes (0 = X, 1 = Y, 2 = Z).
  void rotate_self(int axis, float degrees);
  // Turn position and orientation about a world axis through a world point.
  void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
  // Face a world point (forward = -Z towards it), keeping world_up up.
  void look_at(const Vec3& point, const Vec3& world_up = Vec3(0, 1, 0));

  GameObject& object() const { return *owner_; }

 private:
  friend class GameObject;
  // Matrices built from the fields they were last built from: rebuilt only when a local field
  // or an ancestor's world matrix changed since (the fields are public, so they are compared
  // rather than flagged). version counts changes of the world matrix.
  struct Cache {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    Mat4 local{1.0f}, world{1.0f};
    std::uint64_t parent_id = 0, parent_version = 0, version = 0;
    bool built = false;
  };
  const Mat4& cached_local(bool& changed) const;
  const Mat4& cached_world() const;
  GameObject* owner_ = nullptr;
  mutable Cache cache_;
};

// ---------------------------------------------------------------------------------------------
// Timed sequences (C++20 coroutines). Waits are typed so game time and unscaled time cannot be
// confused:  co_await eng::seconds(2)  waits game time;  co_await eng::unscaled_seconds(2)  not.

class Sequence {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    GameObject* owner = nullptr;
    std::uint64_t id = 0;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_{};
};

struct GameWait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
struct UnscaledWait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
inline GameWait seconds(double s) {
  return GameWait{s};
}
inline UnscaledWait unscaled_seconds(double s) {
  return UnscaledWait{s};
}

// ---------------------------------------------------------------------------------------------
// Components

class Component {
 public:
  virtual ~Component() = default;

  GameObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool active_and_enabled() const;

  // Starts a timed sequence owned by this component's object: runs it at once up to its first
  // wait. It ends with its last step, or when the object is deactivated or destroyed.
  void start_sequence(Sequence s);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(GameObject& /*other*/) {}
  // The app goes to the background (true: a phone's home button, a call) or comes back (false).
  // Sent to the active and enabled components; see Engine::notify_app_pause.
  virtual void OnApplicationPause(bool /*paused*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class UiRouter;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_notified_ = false;  // OnEnable sent and no OnDisable since
  bool destroyed_ = false;
  unsigned hooks_ = 0;  // which per-frame hooks the concrete class declares (see GameObject::add)
};

// The per-frame hooks a component class declares itself (anywhere below Component), so the frame
// loop only calls the components that have work in each phase.
enum ComponentHook : unsigned { kHookFixed = 1, kHookUpdate = 2, kHookLate = 4 };
template <class T>
constexpr unsigned declared_hooks() {
  using Base = void (Component::*)();
  unsigned h = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>) h |= kHookFixed;
  if constexpr (!std::is_same_v<decltype(&T::Update), Base>) h |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>) h |= kHookLate;
  return h;
}

// ---------------------------------------------------------------------------------------------
// Objects

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  std::string tag;

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents; keep_world keeps the world position and rotation.
  void set_parent(GameObject* parent, bool keep_world = false);
  // Moves this object after its siblings: drawn over them and first to take a touch.
  void set_as_last_sibling();
  // Direct child by name, or a deeper descendant with a "a/b/c" path.
  GameObject* child(const std::string& path) const;

  template <class T, class... A>
  T& add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    static_cast<Component&>(ref).hooks_ = declared_hooks<T>();
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  T* get_in_children(bool include_inactive = false) const {
    if (auto* p = get<T>()) return p;
    for (auto* ch : children_) {
      if (!include_inactive && !ch->active_self()) continue;
      if (auto* p = ch->get_in_children<T>(include_inactive)) return p;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return *engine_; }
  void dont_destroy_on_load();
  bool survives_load() const { return survives_load_; }
  bool destroyed() const { return destroyed_; }
  std::uint64_t id() const { return id_; }

 private:
  friend class Engine;
  friend class Transform;
  void attach(std::unique_ptr<Component> c);
  void refresh_hierarchy_state();

  Engine* engine_;
  std::string name_;
  std::uint64_t id_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool in_scene_ = false;  // false while a builder is still making the scene
  bool survives_load_ = false;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
