// GLSL ES 3.00 sources of the 3D passes. The mesh sources are compiled with a "#version 300 es"
// line and, for the textured variant, "#define TEXTURED 1" in front.
#pragma once

#include <string>

namespace render::shaders {

// Local lights one mesh draw can take (the nearest ones; see local_lights.h).
inline constexpr int kMaxLocalLights = 8;

extern const std::string kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Depth only, from the sun: the shadow map.
extern const std::string kDepthVertex;
extern const char* const kDepthFragment;
// One in the red channel (of 255) per fragment: the overdraw pass, added up by blending.
extern const std::string kCountVertex;
extern const char* const kCountFragment;
// Soft dark ellipses multiplied onto the ground under small objects (the cheap shadows).
extern const std::string kBlobVertex;
extern const char* const kBlobFragment;

}  // namespace render::shaders
