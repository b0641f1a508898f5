#include "engine/render/gl/GlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TubeRenderer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/ProgramCache.h"
#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/SurfaceTextures.h"
#include "engine/render/gl/TextCache.h"
#include "engine/render/gl/UiMesher.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <future>
#include <system_error>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace engine::gl {

namespace {

// Attribute slots shared by the lit shader's vertex layouts.
enum LitAttribute : GLuint { kPos = 0, kNormal = 1, kUv = 2, kModel0 = 3, kInstColor = 7, kUvTransform = 8,
                             kVertexColor = 9 };

const char* kLitVertex = R"(#version 300 es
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

const char* kLitFragment = R"(#version 300 es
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

const char* kFlatVertex = R"(#version 300 es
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

const char* kFlatFragment = R"(#version 300 es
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

// One sun from above, a little to the left and behind the camera, plus a bright ambient: the cartoon
// look needs readable colours more than deep shadows.
const Vector3 kToLight = glm::normalize(Vector3(-0.35f, 0.85f, -0.45f));
const Vector3 kLightColor{0.55f, 0.55f, 0.52f};
const Vector3 kAmbient{0.5f, 0.5f, 0.54f};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct Instance {
  Matrix4 model;
  Color color;
  Vector4 uvTransform;  // offset xy, scale zw
};
static_assert(sizeof(Instance) == 24 * sizeof(float));

struct TubeVertex {
  Vector3 position, normal;
  Vector2 uv;
  Color color;
};

struct BatchKey {
  const GpuMesh* mesh;
  GLuint texture;
  bool translucent;
  bool operator<(const BatchKey& o) const {
    return std::tie(translucent, mesh, texture) < std::tie(o.translucent, o.mesh, o.texture);
  }
};

// The next mipmap level of an RGBA8 image: each texel the average of the 2x2 block under it (a side of 1
// stays 1). Made on the CPU because glGenerateMipmap costs a software driver a shader build of its own (measured
// with llvmpipe: a 128 px texture took 200 ms and 16 MiB of the first frame).
std::vector<uint8_t> HalveRgba(const std::vector<uint8_t>& src, int width, int height, int& outWidth, int& outHeight) {
  outWidth = std::max(1, width / 2);
  outHeight = std::max(1, height / 2);
  std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight * 4);
  for (int y = 0; y < outHeight; ++y)
    for (int x = 0; x < outWidth; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return static_cast<int>(src[(static_cast<size_t>(py) * width + px) * 4 + c]); };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        out[(static_cast<size_t>(y) * outWidth + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  return out;
}

GLuint MakeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool repeat) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, repeat ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return tex;
}

// A tiling texture's whole mipmap chain, from the image down to 1 x 1 (pure CPU work, made ahead on a worker).
std::vector<RgbaImage> MipChain(RgbaImage image) {
  std::vector<RgbaImage> levels;
  levels.push_back(std::move(image));
  while (levels.back().width > 1 || levels.back().height > 1) {
    const RgbaImage& last = levels.back();
    RgbaImage next;
    next.pixels = HalveRgba(last.pixels, last.width, last.height, next.width, next.height);
    levels.push_back(std::move(next));
  }
  return levels;
}

// A tiling texture with its whole mipmap chain, so a ground far away averages its pattern instead of shimmering.
GLuint MakeRepeatingTexture(const std::vector<RgbaImage>& levels) {
  const RgbaImage& base = levels.front();
  const GLuint tex = MakeTexture(base.width, base.height, GL_RGBA8, GL_RGBA, base.pixels.data(), true);
  for (size_t mip = 1; mip < levels.size(); ++mip)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), GL_RGBA8, levels[mip].width, levels[mip].height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, levels[mip].pixels.data());
  return tex;
}

constexpr SurfacePattern kSurfacePatterns[] = {SurfacePattern::Stripes, SurfacePattern::Arrows, SurfacePattern::Checker};

// The camera's projection for the frame's own aspect (the window may differ from the logical screen
// for a frame while it is being resized).
Matrix4 Projection(const Camera& camera, float aspect) {
  if (camera.orthographic) {
    const float h = camera.orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, camera.nearClipPlane, camera.farClipPlane);
  }
  return glm::perspectiveLH_NO(camera.fieldOfView * Mathf::Deg2Rad, aspect, camera.nearClipPlane,
                               camera.farClipPlane);
}

Camera* MainCameraOf(Scene& scene) {
  if (Camera* main = Camera::main(); main && &main->scene() == &scene) return main;
  for (SceneObject* object : scene.FindGameObjectsWithTag("MainCamera"))
    if (object->activeInHierarchy())
      for (Camera* camera : object->GetComponents<Camera>())
        if (camera->enabled()) return camera;
  return nullptr;
}

}  // namespace

struct GlRenderer::State {
  std::string assetsDirectory;
  std::string programCachePath;
  bool ready = false;
  FrameStats stats;

  GLuint litProgram = 0, flatProgram = 0;
  GLint litViewProj = -1, litTexture = -1, litToLight = -1, litLightColor = -1, litAmbient = -1;
  GLint flatMatrix = -1, flatSprites = -1, flatText = -1;

  std::map<std::tuple<int, float, float, float>, GpuMesh> meshes;
  GLuint instanceVbo = 0;
  GpuMesh tube;
  GLuint flatVao = 0, flatVbo = 0;

  GLuint whiteTexture = 0, spriteTexture = 0, textTexture = 0;
  std::map<SurfacePattern, GLuint> surfaceTextures;
  std::set<std::string> reportedTextures;

  // The game's pictures, painted into `sprites` (with the renderer's own two) and packed.
  std::shared_ptr<const SpriteSheet> sheet;
  SpriteAtlas sprites;
  // The surface patterns' mip chains, made with the atlas and uploaded (then dropped) at their first use.
  std::map<SurfacePattern, std::vector<RgbaImage>> preparedSurfaces;
  // The surfaces are drawn on a worker from construction on, the atlas from the moment its sheet is given
  // (pure CPU work), while the window and the context open; Init waits for both before the upload.
  std::future<void> surfacesMade, spritesPainted;
  void StartPainting();
  TextCache text;
  std::unique_ptr<UiMesher> mesher;

  void CountDraw(GLsizei triangles) {
    ++stats.drawCalls;
    stats.triangles += triangles;
  }
  const GpuMesh& Mesh(MeshKind kind, const Vector3& size);
  GLuint TextureFor(const std::string& id);
  void DrawFlat(const std::vector<UiVertex>& vertices, const Matrix4& matrix);
  void UploadText();
  // Rows [0, textRowsSent) of the text texture hold the atlas's bytes; the rows below were never sent (the
  // texture starts undefined), and nothing samples them until a line lands there and they are.
  int textRowsSent = 0;

  // The interface PrepareInterface laid out for the next Render of `preparedFor`.
  const Scene* preparedFor = nullptr;
  std::vector<UiVertex> preparedWorldUi, preparedScreenUi;

  // The bound mesh's per-instance attributes read the instance buffer from its `first` instance on.
  void PointInstancesAt(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t offset = first * sizeof(Instance);
    for (GLuint a = 0; a < 4; ++a)
      glVertexAttribPointer(kModel0 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(offset + a * sizeof(Vector4)));
    glVertexAttribPointer(kInstColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offset + offsetof(Instance, color)));
    glVertexAttribPointer(kUvTransform, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offset + offsetof(Instance, uvTransform)));
  }
  void MeshInterface(Scene& scene, std::vector<UiVertex>& worldUi, std::vector<UiVertex>& screenUi);
};

const GpuMesh& GlRenderer::State::Mesh(MeshKind kind, const Vector3& size) {
  auto key = std::make_tuple(static_cast<int>(kind), size.x, size.y, size.z);
  if (auto it = meshes.find(key); it != meshes.end()) return it->second;
  const engine::Mesh mesh = engine::Mesh::Generate(kind, size);
  std::vector<float> interleaved;
  interleaved.reserve(mesh.positions.size() * 8);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3& p = mesh.positions[i];
    const Vector3& n = mesh.normals[i];
    const Vector2& uv = mesh.uvs[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  GpuMesh gpu;
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &gpu.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(kPos);
  glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  // Per-instance attributes come from the shared instance buffer; their offsets are set per batch.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (GLuint a = kModel0; a <= kUvTransform; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  return meshes[key] = gpu;
}

GLuint GlRenderer::State::TextureFor(const std::string& id) {
  if (id.empty()) return whiteTexture;
  if (auto pattern = PatternForTextureId(id)) {
    auto it = surfaceTextures.find(*pattern);
    if (it != surfaceTextures.end()) return it->second;
    const auto prepared = preparedSurfaces.extract(*pattern);
    return surfaceTextures[*pattern] =
               MakeRepeatingTexture(prepared ? std::move(prepared.mapped()) : MipChain(MakeSurfaceTexture(*pattern)));
  }
  if (reportedTextures.insert(id).second)
    Log::Warning("Renderer: unknown texture \"{}\" (expected a stripes, arrows or checker id); drawn untextured", id);
  return whiteTexture;
}

void GlRenderer::State::DrawFlat(const std::vector<UiVertex>& vertices, const Matrix4& matrix) {
  if (vertices.empty()) return;
  glUseProgram(flatProgram);
  glUniformMatrix4fv(flatMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
  glBindVertexArray(flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  CountDraw(static_cast<GLsizei>(vertices.size() / 3));
}

void GlRenderer::State::UploadText() {
  const TextCache::Rows rows = text.TakeDirtyRows();
  if (rows.count <= 0) return;
  // A row of margin on each side (linear filtering at a line's edge reads its neighbour row), and every row
  // between those already sent and these, so no row that could be read is left undefined.
  const int first = std::min(std::max(0, rows.first - 1), textRowsSent);
  const int end = std::min(TextCache::kAtlasSize, rows.first + rows.count + 1);
  glBindTexture(GL_TEXTURE_2D, textTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, TextCache::kAtlasSize, end - first, GL_RED, GL_UNSIGNED_BYTE,
                  text.pixels() + static_cast<size_t>(first) * TextCache::kAtlasSize);
  textRowsSent = std::max(textRowsSent, end);
}

void GlRenderer::State::MeshInterface(Scene& scene, std::vector<UiVertex>& worldUi, std::vector<UiVertex>& screenUi) {
  // Labels first: filling the text atlas part-way means clearing it and laying the frame out again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    worldUi.clear();
    screenUi.clear();
    const bool worldOk = mesher->MeshWorldGraphics(scene, worldUi);
    const bool screenOk = mesher->MeshCanvases(scene, screenUi);
    if (worldOk && screenOk) break;
    if (attempt == 0) text.Clear();
    else Log::Warning("Renderer: this frame's text does not fit the {} px text atlas", TextCache::kAtlasSize);
  }
}

// Starts `work` on a worker thread; false when no thread can be had (the caller then does it itself).
template <class Work>
bool StartAhead(std::future<void>& done, Work work) {
  try {
    done = std::async(std::launch::async, std::move(work));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void GlRenderer::State::StartPainting() {
  if (spritesPainted.valid()) spritesPainted.get();
  // Without a thread to spare Init paints the atlas itself.
  StartAhead(spritesPainted, [this] { sprites.Build(*sheet); });
}

GlRenderer::GlRenderer(std::string assetsDirectory, std::shared_ptr<const SpriteSheet> sprites)
    : state_(std::make_unique<State>()) {
  state_->assetsDirectory = assetsDirectory.empty() ? "assets" : std::move(assetsDirectory);
  StartAhead(state_->surfacesMade, [s = state_.get()] {
    for (SurfacePattern pattern : kSurfacePatterns) s->preparedSurfaces[pattern] = MipChain(MakeSurfaceTexture(pattern));
  });
  if (sprites) SetSprites(std::move(sprites));
}

void GlRenderer::SetSprites(std::shared_ptr<const SpriteSheet> sprites) {
  State& s = *state_;
  if (s.spritesPainted.valid()) s.spritesPainted.get();
  s.sheet = sprites ? std::move(sprites) : std::make_shared<const SpriteSheet>();
  s.sprites.ReleaseImage();
  s.StartPainting();
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::SetAssetsDirectory(std::string assetsDirectory) {
  if (!assetsDirectory.empty()) state_->assetsDirectory = std::move(assetsDirectory);
}

void GlRenderer::SetProgramCache(std::string path) { state_->programCachePath = std::move(path); }

bool GlRenderer::Init() {
  State& s = *state_;
  if (s.ready) return true;
  const GLubyte* version = glGetString(GL_VERSION);
  if (!version) {
    Log::Error("Renderer: no current GL ES context; make one current before GlRenderer::Init");
    return false;
  }
  std::string error;
  ProgramCache programs(s.programCachePath);
  s.litProgram = programs.Program(kLitVertex, kLitFragment, error);
  if (s.litProgram) s.flatProgram = programs.Program(kFlatVertex, kFlatFragment, error);
  if (!s.litProgram || !s.flatProgram) {
    Log::Error("Renderer: shader build failed on {} ({})", reinterpret_cast<const char*>(version), error);
    Shutdown();
    return false;
  }
  // Only a start that had to build a program writes the cache.
  programs.Save();
  s.litViewProj = glGetUniformLocation(s.litProgram, "uViewProj");
  s.litTexture = glGetUniformLocation(s.litProgram, "uTexture");
  s.litToLight = glGetUniformLocation(s.litProgram, "uToLight");
  s.litLightColor = glGetUniformLocation(s.litProgram, "uLightColor");
  s.litAmbient = glGetUniformLocation(s.litProgram, "uAmbient");
  s.flatMatrix = glGetUniformLocation(s.flatProgram, "uMatrix");
  s.flatSprites = glGetUniformLocation(s.flatProgram, "uSprites");
  s.flatText = glGetUniformLocation(s.flatProgram, "uText");
  // What never changes is set once: the texture units and the light.
  glUseProgram(s.litProgram);
  glUniform1i(s.litTexture, 0);
  glUniform3fv(s.litToLight, 1, glm::value_ptr(kToLight));
  glUniform3fv(s.litLightColor, 1, glm::value_ptr(kLightColor));
  glUniform3fv(s.litAmbient, 1, glm::value_ptr(kAmbient));
  glUseProgram(s.flatProgram);
  glUniform1i(s.flatSprites, 0);
  glUniform1i(s.flatText, 1);
  glUseProgram(0);

  glGenBuffers(1, &s.instanceVbo);

  // The tubes: one streamed buffer of world-space vertices with their own colour, drawn as one instance.
  glGenVertexArrays(1, &s.tube.vao);
  glBindVertexArray(s.tube.vao);
  glGenBuffers(1, &s.tube.vbo);
  glGenBuffers(1, &s.tube.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, s.tube.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.tube.ibo);
  const GLsizei tubeStride = sizeof(TubeVertex);
  glEnableVertexAttribArray(kPos);
  glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, tubeStride, reinterpret_cast<void*>(offsetof(TubeVertex, position)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, tubeStride, reinterpret_cast<void*>(offsetof(TubeVertex, normal)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, tubeStride, reinterpret_cast<void*>(offsetof(TubeVertex, uv)));
  glEnableVertexAttribArray(kVertexColor);
  glVertexAttribPointer(kVertexColor, 4, GL_FLOAT, GL_FALSE, tubeStride, reinterpret_cast<void*>(offsetof(TubeVertex, color)));

  glGenVertexArrays(1, &s.flatVao);
  glBindVertexArray(s.flatVao);
  glGenBuffers(1, &s.flatVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
  const GLsizei flatStride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, flatStride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, flatStride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, flatStride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, flatStride, reinterpret_cast<void*>(offsetof(UiVertex, textAtlas)));
  glBindVertexArray(0);

  // Untextured meshes sample a white texture made like the ground's (tiling, with a mip chain), so a
  // software driver builds one fragment routine for both.
  RgbaImage white(2, 2);
  std::fill(white.pixels.begin(), white.pixels.end(), uint8_t{255});
  s.whiteTexture = MakeRepeatingTexture(MipChain(std::move(white)));
  if (s.surfacesMade.valid()) s.surfacesMade.get();
  if (s.spritesPainted.valid()) s.spritesPainted.get();
  // No worker could be started, no sheet was given, or this is a second Init after Shutdown released the
  // pixels.
  if (!s.sheet) s.sheet = std::make_shared<const SpriteSheet>();
  if (s.sprites.image().pixels.empty()) s.sprites.Build(*s.sheet);
  s.spriteTexture = MakeTexture(s.sprites.width(), s.sprites.height(), GL_RGBA8, GL_RGBA,
                                s.sprites.image().pixels.data(), false);
  // The driver holds its own copy; the sprites' places are all the renderer needs from now on.
  s.sprites.ReleaseImage();
  s.text.Open(s.assetsDirectory + "/fonts");  // logs its own line; without it labels are skipped
  // Its texels come row by row as lines are rasterized (see UploadText); none needs sending now.
  s.textTexture = MakeTexture(TextCache::kAtlasSize, TextCache::kAtlasSize, GL_R8, GL_RED, nullptr, false);
  s.textRowsSent = 0;
  s.mesher = std::make_unique<UiMesher>(s.sprites, s.text);

  if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
    Log::Error("Renderer: GL error 0x{:x} while creating buffers and textures", err);
    Shutdown();
    return false;
  }
  s.ready = true;
  return true;
}

void GlRenderer::PrepareInterface(Scene& scene) {
  State& s = *state_;
  if (!s.ready) return;
  s.MeshInterface(scene, s.preparedWorldUi, s.preparedScreenUi);
  s.preparedFor = &scene;
}

void GlRenderer::WarmUp() {
  State& s = *state_;
  if (!s.ready) return;
  // Geometry that covers no pixel: the box with an all-zero model matrix, a triangle of three equal corners.
  // The driver still builds each pipeline's code for these draws, with the state the frame's opaque world and
  // its interface are drawn with. The text texture stays out of it: the frame's first glyphs are uploaded into
  // it, and a texture that a pending draw reads makes the upload wait for that draw.
  const Instance nothing{Matrix4(0.f), Color(0, 0, 0, 0), Vector4(0.f)};
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  const GpuMesh& box = s.Mesh(MeshKind::Box, Vector3(1, 1, 1));
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &nothing, GL_STREAM_DRAW);
  glUseProgram(s.litProgram);
  glVertexAttrib4f(kVertexColor, 1, 1, 1, 1);
  glBindVertexArray(box.vao);
  s.PointInstancesAt(0);
  glDrawElementsInstanced(GL_TRIANGLES, box.indexCount, GL_UNSIGNED_INT, nullptr, 1);

  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindTexture(GL_TEXTURE_2D, s.spriteTexture);
  glUseProgram(s.flatProgram);
  const UiVertex corner{Vector3(0.f), Vector2(0.f), Color(0, 0, 0, 0), 0, 0};
  const UiVertex triangle[3] = {corner, corner, corner};
  glBindVertexArray(s.flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void GlRenderer::Render(Scene& scene, int width, int height) {
  State& s = *state_;
  s.stats = {};
  if (!s.ready || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);

  Camera* camera = MainCameraOf(scene);
  const Color clear = camera ? camera->backgroundColor : Color::Black();
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  std::vector<UiVertex> worldUi, screenUi;
  if (s.preparedFor == &scene) {
    worldUi = std::move(s.preparedWorldUi);
    screenUi = std::move(s.preparedScreenUi);
  } else {
    s.MeshInterface(scene, worldUi, screenUi);
  }
  s.preparedFor = nullptr;
  s.preparedWorldUi.clear();
  s.preparedScreenUi.clear();
  s.UploadText();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.spriteTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.textTexture);
  glActiveTexture(GL_TEXTURE0);

  if (camera) {
    const Matrix4 viewProj = Projection(*camera, static_cast<float>(width) / static_cast<float>(height)) *
                             camera->worldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    // Gather: every mesh of the same shape and texture becomes one instanced draw.
    std::map<BatchKey, std::vector<Instance>> batches;
    const auto defaultMaterial = std::make_shared<Material>();
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
      if (!r->enabled()) continue;
      const MaterialRef material = r->sharedMaterial() ? r->sharedMaterial() : defaultMaterial;
      // Every shape but the capsule scales linearly with its size, so one unit mesh serves all sizes.
      const bool unit = r->mesh != MeshKind::Capsule;
      const GpuMesh& mesh = s.Mesh(r->mesh, unit ? Vector3(1, 1, 1) : r->size);
      Matrix4 model = r->transform().localToWorldMatrix();
      if (unit) model = glm::scale(model, r->size);
      batches[{&mesh, s.TextureFor(material->mainTexture), material->color.a < 1.f}].push_back(
          {model, material->color,
           Vector4(material->mainTextureOffset.x, material->mainTextureOffset.y, material->mainTextureScale.x,
                   material->mainTextureScale.y)});
    }
    // Tubes: their surfaces go into one streamed mesh; the tip spheres join the sphere batches.
    std::map<GLuint, std::pair<std::vector<TubeVertex>, std::vector<uint32_t>>> tubes;
    for (TubeRenderer* t : scene.FindObjectsOfType<TubeRenderer>()) {
      if (!t->enabled()) continue;
      const MaterialRef material = t->sharedMaterial() ? t->sharedMaterial() : defaultMaterial;
      const GLuint texture = s.TextureFor(material->mainTexture);
      const engine::Mesh surface = t->BuildWorldMesh();
      auto& [vertices, indices] = tubes[texture];
      const auto base = static_cast<uint32_t>(vertices.size());
      for (size_t i = 0; i < surface.positions.size(); ++i)
        vertices.push_back({surface.positions[i], surface.normals[i],
                            surface.uvs[i] * material->mainTextureScale + material->mainTextureOffset,
                            material->color});
      for (uint32_t index : surface.indices) indices.push_back(base + index);
      if (auto tip = t->TipSphere()) {
        const GpuMesh& sphere = s.Mesh(MeshKind::Sphere, Vector3(1, 1, 1));
        const Matrix4 model = glm::scale(glm::translate(Matrix4(1.f), tip->center), Vector3(tip->radius * 2.f));
        batches[{&sphere, texture, material->color.a < 1.f}].push_back(
            {model, material->color,
             Vector4(material->mainTextureOffset.x, material->mainTextureOffset.y, material->mainTextureScale.x,
                     material->mainTextureScale.y)});
      }
    }

    std::vector<Instance> allInstances;
    std::vector<std::pair<const std::pair<const BatchKey, std::vector<Instance>>*, size_t>> ranges;
    for (const auto& entry : batches) {
      ranges.emplace_back(&entry, allInstances.size());
      allInstances.insert(allInstances.end(), entry.second.begin(), entry.second.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(allInstances.size() * sizeof(Instance)),
                 allInstances.data(), GL_STREAM_DRAW);

    glUseProgram(s.litProgram);
    glUniformMatrix4fv(s.litViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // Generated meshes carry no vertex colour: the attribute reads as white.
    glVertexAttrib4f(kVertexColor, 1, 1, 1, 1);

    auto drawBatches = [&](bool translucent) {
      glDepthMask(translucent ? GL_FALSE : GL_TRUE);
      for (const auto& [entry, first] : ranges) {
        const BatchKey& key = entry->first;
        if (key.translucent != translucent) continue;
        glBindVertexArray(key.mesh->vao);
        s.PointInstancesAt(first);
        glBindTexture(GL_TEXTURE_2D, key.texture);
        const auto count = static_cast<GLsizei>(entry->second.size());
        glDrawElementsInstanced(GL_TRIANGLES, key.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        s.CountDraw(key.mesh->indexCount / 3 * count);
      }
    };
    // Opaque batches are drawn without blending: their fragments' alpha is 1 (material and textures alike),
    // so blending would give the same pixels after reading every covered one back.
    glDisable(GL_BLEND);
    drawBatches(false);
    glEnable(GL_BLEND);

    // The tubes bend both ways, so both sides of their surface are drawn.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(s.tube.vao);
    for (GLuint a = 0; a < 4; ++a) {
      Vector4 column(0);
      column[static_cast<int>(a)] = 1;
      glVertexAttrib4fv(kModel0 + a, glm::value_ptr(column));
    }
    glVertexAttrib4f(kInstColor, 1, 1, 1, 1);
    glVertexAttrib4f(kUvTransform, 0, 0, 1, 1);
    for (const auto& [texture, mesh] : tubes) {
      if (mesh.second.empty()) continue;
      glBindBuffer(GL_ARRAY_BUFFER, s.tube.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.first.size() * sizeof(TubeVertex)),
                   mesh.first.data(), GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.second.size() * sizeof(uint32_t)),
                   mesh.second.data(), GL_STREAM_DRAW);
      glBindTexture(GL_TEXTURE_2D, texture);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.second.size()), GL_UNSIGNED_INT, nullptr);
      s.CountDraw(static_cast<GLsizei>(mesh.second.size() / 3));
    }
    glEnable(GL_CULL_FACE);
    drawBatches(true);

    // Labels and effects over the solid world: blended, depth-tested, leaving the depth buffer alone.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, s.spriteTexture);
    s.DrawFlat(worldUi, viewProj);
    const SpriteInfo& dot = *s.sprites.Find("particle");
    const Vector3 right = camera->transform().right(), up = camera->transform().up();
    for (ParticleSystem* system : scene.FindObjectsOfType<ParticleSystem>()) {
      if (system->particles().empty()) continue;
      std::vector<UiVertex> quads;
      quads.reserve(system->particles().size() * 6);
      for (const Particle& p : system->particles()) {
        Color c = p.color;
        // The last fifth of a life fades out, so particles vanish instead of popping.
        const float left = p.lifetime > 0 ? 1.f - p.age / p.lifetime : 0.f;
        c.a *= Mathf::Clamp01(left * 5.f);
        const Vector3 dx = right * (p.size * 0.5f), dy = up * (p.size * 0.5f);
        const UiVertex a{p.position - dx - dy, dot.uvMin, c, 0, 0}, b{p.position + dx - dy, {dot.uvMax.x, dot.uvMin.y}, c, 0, 0},
                       cc{p.position + dx + dy, dot.uvMax, c, 0, 0}, d{p.position - dx + dy, {dot.uvMin.x, dot.uvMax.y}, c, 0, 0};
        quads.insert(quads.end(), {a, b, cc, a, cc, d});
      }
      s.DrawFlat(quads, viewProj);
    }
  }

  // The interface over everything, in pixels with the origin at the bottom left.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, s.spriteTexture);
  s.DrawFlat(screenUi, glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f));
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

GlRenderer::FrameStats GlRenderer::lastFrame() const { return state_->stats; }

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!state_->ready) return false;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  width = viewport[2];
  height = viewport[3];
  if (width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport[0], viewport[1], width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::Rebuild() {
  Release(false);
  return Init();
}

void GlRenderer::Shutdown() { Release(true); }

void GlRenderer::Release(bool contextAlive) {
  State& s = *state_;
  // A dead context took its objects with it, and deleting its names on the new one is an error (programs).
  if (contextAlive) {
    auto deleteMesh = [](const GpuMesh& m) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      if (m.vbo) glDeleteBuffers(1, &m.vbo);
      if (m.ibo) glDeleteBuffers(1, &m.ibo);
    };
    for (const auto& [key, mesh] : s.meshes) deleteMesh(mesh);
    deleteMesh(s.tube);
    if (s.flatVao) glDeleteVertexArrays(1, &s.flatVao);
    for (GLuint* buffer : {&s.instanceVbo, &s.flatVbo})
      if (*buffer) glDeleteBuffers(1, buffer);
    for (GLuint* tex : {&s.whiteTexture, &s.spriteTexture, &s.textTexture})
      if (*tex) glDeleteTextures(1, tex);
    for (auto& [pattern, tex] : s.surfaceTextures) glDeleteTextures(1, &tex);
    if (s.litProgram) glDeleteProgram(s.litProgram);
    if (s.flatProgram) glDeleteProgram(s.flatProgram);
  }
  s.meshes.clear();
  s.tube = {};
  s.surfaceTextures.clear();
  s.litProgram = s.flatProgram = s.flatVao = s.instanceVbo = s.flatVbo = 0;
  s.whiteTexture = s.spriteTexture = s.textTexture = 0;
  // A layout prepared for the next frame holds glyph places in the atlas that closes now.
  s.preparedFor = nullptr;
  s.preparedWorldUi.clear();
  s.preparedScreenUi.clear();
  s.mesher.reset();
  s.text.Close();
  s.ready = false;
}

}  // namespace engine::gl
