/*
 * Hands out materials and textures by name. The plain getters create a named entry on first
 * request, so later calls share one object, while the find_ versions never create and return null
 * for an unknown name.
 */
#include "platform/engine.h"

namespace eng {

Material& Assets::material(const std::string& name) {
  auto& slot = materials_[name];
  // The map holds an owning pointer, so the returned reference stays valid when other entries are
  // added.
  if (!slot) {
    slot = std::make_unique<Material>();
    slot->name = name;
  }
  return *slot;
}

Texture& Assets::texture(const std::string& name) {
  auto& slot = textures_[name];
  if (!slot) {
    slot = std::make_unique<Texture>();
    slot->name = name;
  }
  return *slot;
}

Material* Assets::find_material(const std::string& name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second.get();
}

Texture* Assets::find_texture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

}  // namespace eng
