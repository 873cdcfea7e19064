// What the phone's activity (android/.../BusActivity.java) and the game tell each other through
// JNI: the safe area (the cut-out and the system bars, in the surface's pixels) in one direction,
// the rectangles of the controls a drag from the screen's edge must reach (steering, pedals),
// where the system's back gesture is kept out, in the other. The activity calls from its UI
// thread, the game from its own: both sides go through a lock. On the desktop nothing calls in.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace sdlfe {

// The safe area the phone last reported, once after each report (false when nothing new).
bool take_reported_safe_area(eng::Insets* out);
// The controls' rectangles for the activity to keep the back gesture out of (screen pixels);
// the activity notices a change by its count of changes.
void publish_gesture_guards(const std::vector<eng::Rect>& rects);
// What was published last (tests), and the number of changes so far.
std::vector<eng::Rect> published_gesture_guards(unsigned* changes = nullptr);
// The rectangles of the active graphics that guard the edge (eng::Graphic::guards_edge).
std::vector<eng::Rect> gesture_guards(const eng::Engine& engine);

}  // namespace sdlfe

// The JNI side (BusActivity's native methods), plain C names and types so that no JNI header is
// needed: jint is a 32-bit int and the first two arguments (JNIEnv*, jclass) are unused.
extern "C" {
void Java_org_busgame_app_BusActivity_nativeSetSafeArea(void* env, void* cls, int left, int top,
                                                        int right, int bottom);
int Java_org_busgame_app_BusActivity_nativeGestureGuardChanges(void* env, void* cls);
int Java_org_busgame_app_BusActivity_nativeGestureGuardCount(void* env, void* cls);
// Coordinate `coord` (0 left, 1 top, 2 right, 3 bottom) of guard `index`; -1 past the end.
int Java_org_busgame_app_BusActivity_nativeGestureGuardValue(void* env, void* cls, int index,
                                                             int coord);
}
