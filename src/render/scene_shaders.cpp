#include "render/scene_shaders.h"

#include <string>

namespace render::shaders {

namespace {

constexpr const char* kVersion = "#version 300 es\n";
// Every 3D pass draws the unit primitives instanced: the vertex position and the instance's world
// matrix, at the attribute locations ScenePass binds. A world matrix's bottom row is always
// (0, 0, 0, 1): its first three carry the instance's colour instead (times the material's), so
// meshes of plain materials that differ only in colour are one draw.
constexpr const char* kInstanceInputs = R"(layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
mat4 instance_matrix() {
  return mat4(vec4(a_m0.xyz, 0.0), vec4(a_m1.xyz, 0.0), vec4(a_m2.xyz, 0.0), vec4(a_m3.xyz, 1.0));
}
vec3 instance_tint() {
  return vec3(a_m0.w, a_m1.w, a_m2.w);
}
)";

}  // namespace

// Flat shading: every vertex of a face carries the face normal, so the sky, ground and sun terms
// are worked out per vertex and passed on "flat". The fragment stage adds what varies across a
// face: the sun's shadow, the local lights' pools, the texture, emission and fog.
const std::string kMeshVertex = std::string(kInstanceInputs) + R"(
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_proj;
uniform vec2 u_uv_scale;
uniform vec4 u_color;
uniform int u_unlit;
uniform vec3 u_light_dir;    // the sun's travel direction
uniform vec3 u_light_color;  // zero without a sun
uniform vec3 u_sky;          // hemisphere ambient from above ...
uniform vec3 u_ground;       // ... and from below
uniform vec3 u_fill;         // bounce light from the side facing away from the sun
uniform mat4 u_shadow_vp;    // world to shadow-map coordinates in [0, 1]
uniform float u_shadow_offset;  // metres along the normal, against self-shadowing
out vec3 v_world;
out vec3 v_shadow;
flat out vec3 v_normal;
flat out vec3 v_amb;
flat out vec3 v_sun;
flat out vec3 v_color;
#ifdef TEXTURED
out vec2 v_uv;
#endif
void main() {
  mat4 m = instance_matrix();
  vec3 color = u_color.rgb * instance_tint();
  v_color = color;
  vec4 world = m * vec4(a_pos, 1.0);
  // Inverse-transpose for a rotation times a scale, without a per-vertex inverse().
  vec3 s2 = vec3(dot(a_m0.xyz, a_m0.xyz), dot(a_m1.xyz, a_m1.xyz), dot(a_m2.xyz, a_m2.xyz));
  vec3 n = normalize(mat3(m) * (a_normal / max(s2, vec3(1e-12))));
  float lambert = max(dot(n, -u_light_dir), 0.0);
  vec3 away = vec3(u_light_dir.x, 0.0, u_light_dir.z);
  float bounce = dot(away, away) > 1e-6 ? max(dot(n, normalize(away)), 0.0) : 0.0;
  vec3 amb = mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_fill * bounce;
  v_amb = u_unlit == 1 ? color : color * amb;
  v_sun = u_unlit == 1 ? vec3(0.0) : color * u_light_color * lambert;
  v_normal = n;
  v_world = world.xyz;
  v_shadow = (u_shadow_vp * vec4(world.xyz + n * u_shadow_offset, 1.0)).xyz;
#ifdef TEXTURED
  v_uv = a_uv * u_uv_scale;
#endif
  gl_Position = u_view_proj * world;
}
)";

// Variants by defines: SHADOW_TAPS (1 or 4 compared taps of the sun's map), LIGHTS (how many
// local lights, unrolled) and NIGHT (no sun: the moon's fill and the night's tone curve). Software
// GL runs every unrolled iteration and every branch of a pixel, so what a draw does not need is
// compiled out rather than skipped.
const char* const kMeshFragment = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_shadow;
flat in vec3 v_normal;
flat in vec3 v_amb;
flat in vec3 v_sun;
flat in vec3 v_color;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
uniform sampler2D u_emission_map;
uniform int u_has_emission_map;
#endif
uniform vec3 u_emission;
uniform float u_alpha;
#ifdef NIGHT
uniform int u_unlit;
#endif
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;  // start, 1 / (end - start); no fog: a start beyond everything
#ifdef SHADOW_TAPS
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;
#endif
#if LIGHTS > 0
uniform vec4 u_lpos[LIGHTS];  // position, 1 / range
uniform vec4 u_ldir[LIGHTS];  // spot direction, cosine of the outer edge (-2: a point light)
uniform vec4 u_lcol[LIGHTS];  // colour times intensity, cosine of the inner edge
#endif
out vec4 o_color;

#ifdef SHADOW_TAPS
float sun_visible() {
  vec2 edge = abs(v_shadow.xy - 0.5);
  float border = max(edge.x, edge.y);
#if SHADOW_TAPS == 4
  float d = u_shadow_texel * 0.6;
  float s = texture(u_shadow_map, v_shadow + vec3(-d, -d, 0.0));
  s += texture(u_shadow_map, v_shadow + vec3(d, -d, 0.0));
  s += texture(u_shadow_map, v_shadow + vec3(-d, d, 0.0));
  s += texture(u_shadow_map, v_shadow + vec3(d, d, 0.0));
  s *= 0.25;
#else
  float s = texture(u_shadow_map, v_shadow);
#endif
  // Fade out towards the edge of the mapped square instead of a visible border.
  return mix(s, 1.0, smoothstep(0.42, 0.5, border));
}
#endif

#ifdef NIGHT
// Moonlight reads as a dim, cool, nearly grey fill: its colour is pulled towards a blue-grey of
// the same brightness, while lamps and headlights keep theirs.
vec3 moonlit(vec3 c) {
  float y = dot(c, vec3(0.299, 0.587, 0.114));
  return mix(y * vec3(0.9, 0.98, 1.12), c, 0.25);
}
// The night's tone curve, on brightness so that hue and saturation stay: straight up to a knee,
// then a shoulder that levels out below white, so a lamp's pool keeps its colour and shape
// instead of washing out; blacks lifted a little towards blue. Only the light sources
// themselves (unlit) go brighter.
vec3 night_grade(vec3 c) {
  float y = dot(c, vec3(0.299, 0.587, 0.114));
  float over = max(y - 0.5, 0.0);
  c *= (min(y, 0.5) + over / (1.0 + over * (1.0 / 0.38))) / max(y, 1e-4);
  return min(c, 1.0) * 0.95 + vec3(0.02, 0.03, 0.058);
}
#endif

#if LIGHTS > 0
// The local lights at this pixel. Wrapped: a road that a headlight or lamp only grazes still
// takes some of its light, while a face turned straight at it takes the same as before.
vec3 local_lights() {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < LIGHTS; ++i) {
    vec3 l = u_lpos[i].xyz - v_world;
    float d2 = max(dot(l, l), 1e-4);
    float x = clamp(1.0 - d2 * u_lpos[i].w * u_lpos[i].w, 0.0, 1.0);
    l *= inversesqrt(d2);
    float spot = smoothstep(u_ldir[i].w, u_lcol[i].w, dot(-l, u_ldir[i].xyz));
    sum += u_lcol[i].rgb * (max((dot(v_normal, l) + 0.4) / 1.4, 0.0) * x * x * spot);
  }
  return sum;
}
#endif

void main() {
#ifdef NIGHT
  // No sun: no shadow map. Moon and sky, the lamps, then the texture over both.
  vec3 c = v_amb + v_sun;
  vec3 lamps = vec3(0.0);
#if LIGHTS > 0
  lamps = local_lights() * v_color;
#endif
  float a = u_alpha;
  vec3 glow = u_emission;
#ifdef TEXTURED
  vec4 t = texture(u_tex, v_uv);
  c *= t.rgb;
  lamps *= t.rgb;
  a *= t.a;
  if (u_has_emission_map == 1) glow *= texture(u_emission_map, v_uv).rgb;
#endif
  c = u_unlit == 1 ? c + glow : night_grade(moonlit(c) + lamps + glow);
#else
  vec3 c = v_amb;
#ifdef SHADOW_TAPS
  c += v_sun * sun_visible();
#else
  c += v_sun;
#endif
#if LIGHTS > 0
  c += v_color * local_lights();
#endif
  float a = u_alpha;
  vec3 glow = u_emission;
#ifdef TEXTURED
  vec4 t = texture(u_tex, v_uv);
  c *= t.rgb;
  a *= t.a;
  if (u_has_emission_map == 1) glow *= texture(u_emission_map, v_uv).rgb;
#endif
  c += glow;
#endif
  float f = clamp((length(v_world - u_eye) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0);
  o_color = vec4(mix(c, u_fog_color, f), a);
}
)";

// A full-screen triangle; the view ray of each pixel picks the gradient colour.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 u_inv_view_proj;
out vec4 v_far;  // far-plane point, homogeneous: linear across the screen
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 v_far;
uniform vec3 u_eye;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  float up = normalize(v_far.xyz / v_far.w - u_eye).y;
  vec3 c = up >= 0.0 ? mix(u_horizon, u_zenith, sqrt(up))
                     : mix(u_horizon, u_horizon * 0.8, clamp(-up * 3.0, 0.0, 1.0));
  o_color = vec4(c, 1.0);
}
)";

const std::string kDepthVertex = std::string(kVersion) + kInstanceInputs + R"(
uniform mat4 u_view_proj;
void main() {
  gl_Position = u_view_proj * (instance_matrix() * vec4(a_pos, 1.0));
}
)";

// The body is empty because the rasteriser writes depth by itself and the map's framebuffer gets
// no colour attachment; ES still requires a fragment stage to draw. No texture is sampled, so a
// caster with transparent texels throws a solid shadow. The version has to match the vertex
// stage's for the two to link.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const std::string kCountVertex = std::string(kVersion) + kInstanceInputs + R"(
uniform mat4 u_view_proj;
void main() {
  gl_Position = u_view_proj * (instance_matrix() * vec4(a_pos, 1.0));
}
)";
const char* const kCountFragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() {
  o_color = vec4(1.0 / 255.0, 0.0, 0.0, 0.0);
}
)";

const std::string kBlobVertex = std::string(kVersion) + kInstanceInputs + R"(
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec3 v_world;
void main() {
  vec4 world = instance_matrix() * vec4(a_pos, 1.0);
  v_uv = a_uv * 2.0 - 1.0;
  v_world = world.xyz;
  gl_Position = u_view_proj * world;
}
)";

// Multiplied onto what is there (blend: zero, source colour).
const char* const kBlobFragment = R"(#version 300 es
precision highp float;  // the fog's "none" start is beyond mediump
in vec2 v_uv;
in vec3 v_world;
uniform float u_strength;
uniform vec3 u_eye;
uniform vec2 u_fog_range;
out vec4 o_color;
void main() {
  float r = length(v_uv);
  if (r >= 1.0) discard;
  float f = clamp((length(v_world - u_eye) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0);
  float dark = u_strength * (1.0 - smoothstep(0.55, 1.0, r)) * (1.0 - f);
  o_color = vec4(vec3(1.0 - dark), 1.0);
}
)";

}  // namespace render::shaders
