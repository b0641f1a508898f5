/*
 * Hands out a reference to one cached mesh, which a later rebuild overwrites in place.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

const Mesh& MeshRenderer::GetMesh() const {
  if (!built_ || cachedKind_ != mesh || cachedSize_ != size) {
    cached_ = Mesh::Generate(mesh, size);
    cachedKind_ = mesh;
    cachedSize_ = size;
    built_ = true;
  }
  return cached_;
}

}  // namespace engine
