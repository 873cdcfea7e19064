// Draws the engine's UI elements in their draw order: images (colour, sprite, rounded corners,
// outline; a button's image tinted by its normal, pressed or not-interactable colour) and texts.
#pragma once

#include "platform/engine.h"
#include "render/painter.h"
#include "render/texture_cache.h"

namespace render {

// The colour an image is drawn with: its own colour times the tint of a button on its object.
eng::Vec4 image_draw_color(const eng::Image& image);

// What the UI does to the screen under it, found in one pass over the elements from the top.
struct ScreenCover {
  // The index of the last UI element that hides everything under it (a plain opaque image over
  // the whole width x height screen, like a loading panel), or -1. Neither the 3D scene nor the
  // elements before it need drawing then. A full-screen ad hides the whole game: the count of
  // elements then, so nothing of the game is drawn under it.
  int cover = -1;
  // A see-through plain image over the whole screen, at least half opaque, lies over the 3D
  // (the mode and level pickers' panels): the 3D is a dimmed backdrop there.
  bool dimmed = false;
  // The part of the screen (pixels, origin top-left) that no opaque plain image over its whole
  // height or width hides from an edge (the main menu's side column): the 3D outside it is never
  // seen, so it need not be shaded. The whole screen when nothing hides an edge.
  eng::Rect open;
};
ScreenCover screen_cover(eng::Engine& engine, int width, int height);
// An image at least this opaque over the whole screen dims what is under it.
inline constexpr float kDimmingAlpha = 0.5f;

// Draws the elements from index `first` on.
void draw_ui(eng::Engine& engine, Painter& painter, TextureCache& textures, int first = 0);

}  // namespace render
