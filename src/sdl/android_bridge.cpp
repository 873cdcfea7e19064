/*
 * Passes data between the activity's thread and the game's through one static struct, each access
 * under its lock. Insets come in from JNI, raise a flag and are taken once by the game. Rectangles
 * go the other way: the game collects and publishes them, and the activity compares the change
 * count, then reads the size and the single coordinates. Each of those reads locks separately, so
 * the list may be replaced between two of them.
 */
#include "sdl/android_bridge.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace sdlfe {

namespace {

// The activity and the game share one process and no object: JNI calls land in free functions,
// so what they hand over lives here, behind the lock.
struct Shared {
  std::mutex lock;
  eng::Insets safe;
  bool safe_new = false;
  std::vector<eng::Rect> guards;
  unsigned changes = 0;
};

Shared& shared() {
  // Built on first use, which C++ makes thread-safe whichever side calls first.
  static Shared s;
  return s;
}

}  // namespace

bool take_reported_safe_area(eng::Insets* out) {
  Shared& s = shared();
  std::lock_guard<std::mutex> g(s.lock);
  // Several reports between two takes collapse into the newest; with none pending, *out is left
  // untouched.
  if (!s.safe_new) return false;
  s.safe_new = false;
  *out = s.safe;
  return true;
}

void publish_gesture_guards(const std::vector<eng::Rect>& rects) {
  Shared& s = shared();
  std::lock_guard<std::mutex> g(s.lock);
  // An identical list leaves the count alone, so publishing repeatedly does not make the activity
  // read everything again.
  if (rects == s.guards) return;
  s.guards = rects;
  ++s.changes;
}

std::vector<eng::Rect> published_gesture_guards(unsigned* changes) {
  Shared& s = shared();
  std::lock_guard<std::mutex> g(s.lock);
  if (changes) *changes = s.changes;
  return s.guards;
}

std::vector<eng::Rect> gesture_guards(const eng::Engine& engine) {
  std::vector<eng::Rect> out;
  for (const eng::UiElement& el : engine.ui_elements())
    if (el.graphic->guards_edge && el.rect.w > 0 && el.rect.h > 0) out.push_back(el.rect);
  return out;
}

}  // namespace sdlfe

extern "C" {

__attribute__((visibility("default"))) void Java_org_busgame_app_BusActivity_nativeSetSafeArea(
    void*, void*, int left, int top, int right, int bottom) {
  sdlfe::Shared& s = sdlfe::shared();
  std::lock_guard<std::mutex> g(s.lock);
  // Negative insets become 0.
  s.safe = {static_cast<float>(std::max(left, 0)), static_cast<float>(std::max(top, 0)),
            static_cast<float>(std::max(right, 0)), static_cast<float>(std::max(bottom, 0))};
  s.safe_new = true;
}

__attribute__((visibility("default"))) int
Java_org_busgame_app_BusActivity_nativeGestureGuardChanges(void*, void*) {
  sdlfe::Shared& s = sdlfe::shared();
  std::lock_guard<std::mutex> g(s.lock);
  return static_cast<int>(s.changes);
}

__attribute__((visibility("default"))) int Java_org_busgame_app_BusActivity_nativeGestureGuardCount(
    void*, void*) {
  sdlfe::Shared& s = sdlfe::shared();
  std::lock_guard<std::mutex> g(s.lock);
  return static_cast<int>(s.guards.size());
}

__attribute__((visibility("default"))) int Java_org_busgame_app_BusActivity_nativeGestureGuardValue(
    void*, void*, int index, int coord) {
  sdlfe::Shared& s = sdlfe::shared();
  std::lock_guard<std::mutex> g(s.lock);
  if (index < 0 || index >= static_cast<int>(s.guards.size()) || coord < 0 || coord > 3) return -1;
  const eng::Rect& r = s.guards[static_cast<std::size_t>(index)];
  // Width and height become right and bottom edges before rounding: x 10.4 with w 100.2 gives left
  // 10 and right 111.
  const float v[4] = {r.x, r.y, r.x + r.w, r.y + r.h};
  return static_cast<int>(std::lround(v[coord]));
}
}
