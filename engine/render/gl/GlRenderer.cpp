#include "engine/render/gl/GlRenderer.h"

#include "engine/ComponentApi.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/render/gl/ProgramCache.h"
#include "engine/render/gl/RendererState.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace engine::gl {

namespace {

Camera* MainCameraOf(Scene& scene) {
  if (Camera* main = Camera::main(); main && &main->scene() == &scene) return main;
  for (SceneObject* object : scene.FindGameObjectsWithTag("MainCamera"))
    if (object->activeInHierarchy())
      for (Camera* camera : object->GetComponents<Camera>())
        if (camera->enabled()) return camera;
  return nullptr;
}

}  // namespace

GlRenderer::GlRenderer(std::string assetsDirectory, std::shared_ptr<const SpriteSheet> sprites)
    : state_(std::make_unique<State>()) {
  state_->assetsDirectory = assetsDirectory.empty() ? "assets" : std::move(assetsDirectory);
  state_->StartSurfaces();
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

  if (camera) s.DrawWorld(scene, camera, width, height, worldUi);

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
