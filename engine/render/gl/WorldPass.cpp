// The world pass: the main camera's view of the meshes (instanced by shape and texture), the tube surfaces,
// the world-space interface and the particles.
#include "engine/render/gl/RendererState.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TubeRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {

namespace {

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

}  // namespace

void GlRenderer::State::DrawWorld(Scene& scene, const Camera* camera, int width, int height,
                                  const std::vector<UiVertex>& worldUi) {
  State& s = *this;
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

}  // namespace engine::gl
