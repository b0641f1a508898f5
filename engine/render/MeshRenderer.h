#pragma once
// Draws one generated primitive (see Mesh.h) with the renderer's material slot 0, placed by the object's
// transform. The mesh is built on first use and again whenever the kind or size changes.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  // Designer fields.
  MeshKind mesh = MeshKind::Box;
  Vector3 size{1, 1, 1};

  // The triangles to draw, in the object's local space.
  const Mesh& GetMesh() const;

 private:
  mutable Mesh cached_;
  mutable MeshKind cachedKind_ = MeshKind::Box;
  mutable Vector3 cachedSize_{0, 0, 0};
  mutable bool built_ = false;
};

}  // namespace engine
