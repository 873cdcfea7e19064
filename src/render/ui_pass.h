// Draws the engine's UI elements in their draw order: images (colour, sprite, rounded corners,
// outline; a button's image tinted by its normal, pressed or not-interactable colour) and texts.
#pragma once

#include "platform/engine.h"
#include "render/painter.h"
#include "render/texture_cache.h"

namespace render {

// The colour an image is drawn with: its own colour times the tint of a button on its object.
eng::Vec4 image_draw_color(const eng::Image& image);

void draw_ui(eng::Engine& engine, Painter& painter, TextureCache& textures);

}  // namespace render
