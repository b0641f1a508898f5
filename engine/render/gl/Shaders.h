#pragma once
// The renderer's two shader programs as source text: the lit program of the 3D world (instanced meshes and
// the tube surfaces) and the flat program of sprites, glyphs and particles, with the light they share.
#include "engine/math/Math.h"

#include <GLES3/gl3.h>

namespace engine::gl {

// Attribute slots shared by the lit shader's vertex layouts.
enum LitAttribute : GLuint { kPos = 0, kNormal = 1, kUv = 2, kModel0 = 3, kInstColor = 7, kUvTransform = 8,
                             kVertexColor = 9 };

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;

// One sun from above, a little to the left and behind the camera, plus a bright ambient: the cartoon
// look needs readable colours more than deep shadows.
extern const Vector3 kToLight;
extern const Vector3 kLightColor;
extern const Vector3 kAmbient;

}  // namespace engine::gl
