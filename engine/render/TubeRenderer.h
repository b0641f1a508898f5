#pragma once
// A rubber limb: a smooth tube through an ordered chain of bone transforms (root first), closed at the tip
// by a sphere, drawn with the renderer's material slot 0. The pose drivers move the bones; the tube
// follows them every frame.
//
// Radius along the tube: `radii[i]` at bone i when the list has an entry for it, otherwise the radius
// blends linearly from `startRadius` at the first bone to `endRadius` at the last; either way times the
// largest component of that bone's world scale, so a bone scaled up swells the tube around it. The tip
// sphere sits on the last bone with radius `tipRadius` (0 = the radius at the last bone) times the same
// scale of the last bone, so scaling that bone swells the fist.
// Destroyed bones are skipped. With fewer than two bones no tube is built (a single bone still gets its
// tip sphere).
#include "engine/math/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <optional>
#include <vector>

namespace engine {

class Transform;

class TubeRenderer final : public Renderer {
 public:
  // Designer fields.
  std::vector<Ref<Transform>> bones;
  std::vector<float> radii;
  float startRadius = 0.1f;
  float endRadius = 0.1f;
  float tipRadius = 0.f;
  int sides = 12;           // vertices around each ring (at least 3)
  int segmentsPerBone = 4;  // rings between two bones along the smoothed path (at least 1)

  // The radius the tube has at bone `index` of the chain.
  float RadiusAt(size_t index) const;

  // The tube's surface in world space (no caps; the tip sphere closes it). Empty with fewer than two
  // live bones. The renderer asks for it every drawn frame: the last surface is kept and handed out again
  // while the bones, their radii and the ring settings stay as they were (an arm at rest costs a copy).
  Mesh BuildWorldMesh() const;

  struct Sphere {
    Vector3 center;
    float radius;
  };
  // The tip sphere in world space; empty when no bone is alive.
  std::optional<Sphere> TipSphere() const;

  // A live bone as the surface sees it: where it is and how thick the tube is there.
  struct Joint {
    Vector3 position;
    float radius;
    bool operator==(const Joint&) const = default;
  };

 private:
  struct Built {
    std::vector<Joint> chain;
    int sides = 0;
    int steps = 0;
    Mesh mesh;
  };
  mutable Built last_;
};

}  // namespace engine
