#pragma once
// What the GL renderer holds between frames and the passes it draws with: its programs, the mesh and texture
// caches, the sprite and text atlases and the interface laid out ahead. Internal to the renderer (its .cpp
// files); nothing else includes it.
#include "engine/ComponentApi.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRecipe.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/SurfaceTextures.h"
#include "engine/render/gl/TextCache.h"
#include "engine/render/gl/UiMesher.h"

#include <GLES3/gl3.h>

#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class Camera;
}

namespace engine::gl {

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

constexpr SurfacePattern kSurfacePatterns[] = {SurfacePattern::Stripes, SurfacePattern::Arrows, SurfacePattern::Checker};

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
  void StartSurfaces();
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
  // The world pass (WorldPass.cpp): the camera's view, then the world-space interface and the particles over
  // it. Leaves blending on and the depth test, culling and depth writes as the interface pass expects them.
  void DrawWorld(Scene& scene, const Camera* camera, int width, int height, const std::vector<UiVertex>& worldUi);
};

}  // namespace engine::gl
