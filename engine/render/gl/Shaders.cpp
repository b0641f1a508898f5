/*
 * Holds the GLSL ES 3.00 source of two vertex and fragment pairs, plus the light constants. The
 * lit pair places vertices with a model matrix read from attributes and shades them with one
 * directional light and an ambient term. The flat pair chooses by vertex flags between a coloured
 * sprite and text coverage. Attribute locations must agree with the vertex layouts that feed them.
 */
#include "engine/render/gl/Shaders.h"

#include <glm/geometric.hpp>

namespace engine::gl {

// #version follows the opening bracket directly because GLSL ES 3.00 accepts nothing before it,
// not even a newline.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvTransform;
layout(location = 9) in vec4 aVertexColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uViewProj * (model * vec4(aPos, 1.0));
  // Sizes are folded into the model matrix, so normals need the inverse transpose.
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vUv = aUv * aUvTransform.zw + aUvTransform.xy;
  vColor = aColor * aVertexColor;
}
)";

// Interpolation shortens normals, hence the normalize; uToLight is used as it comes and must have
// unit length.
const char* const kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  vec4 c = vColor * texture(uTexture, vUv);
  fragColor = vec4(c.rgb * (uAmbient + uLightColor * diffuse), c.a);
}
)";

const char* const kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aFlags;
uniform mat4 uMatrix;
// The same shapes in the same order as the world shader's (a vec3, a vec2, a vec4, every component read): a
// software rasterizer then builds one triangle-setup routine for both programs (about 5 ms of the first
// frame on llvmpipe).
out vec3 vFlags;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uMatrix * vec4(aPos, 1.0);
  vUv = aUv;
  vColor = aColor;
  vFlags = aFlags;
}
)";

// vFlags.x blends from sprite (0) to glyph (1), whose red channel becomes alpha; vFlags.y above
// 0.5 greys the result and vFlags.z scales that grey.
const char* const kFlatFragment = R"(#version 300 es
precision mediump float;
in vec3 vFlags;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprites;
uniform sampler2D uText;
out vec4 fragColor;
void main() {
  vec4 sprite = texture(uSprites, vUv);
  vec4 glyph = vec4(1.0, 1.0, 1.0, texture(uText, vUv).r);
  vec4 c = mix(sprite, glyph, vFlags.x) * vColor;
  if (vFlags.y > 0.5) {
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = vec3(luma * vFlags.z);
  }
  fragColor = c;
}
)";

const Vector3 kToLight = glm::normalize(Vector3(-0.35f, 0.85f, -0.45f));
const Vector3 kLightColor{0.55f, 0.55f, 0.52f};
// A surface facing the light gets 0.5 + 0.55 = 1.05 in red, so its texture shows at about full
// brightness.
const Vector3 kAmbient{0.5f, 0.5f, 0.54f};

}  // namespace engine::gl
