#include "engine/render/gl/RendererState.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GlTextures.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <system_error>

namespace engine::gl {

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

namespace {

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

}  // namespace

void GlRenderer::State::StartSurfaces() {
  // Without a thread to spare TextureFor draws each surface at its first use.
  StartAhead(surfacesMade, [this] {
    for (SurfacePattern pattern : kSurfacePatterns) preparedSurfaces[pattern] = MipChain(MakeSurfaceTexture(pattern));
  });
}

void GlRenderer::State::StartPainting() {
  if (spritesPainted.valid()) spritesPainted.get();
  // Without a thread to spare Init paints the atlas itself.
  StartAhead(spritesPainted, [this] { sprites.Build(*sheet); });
}

}  // namespace engine::gl
