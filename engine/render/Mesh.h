#pragma once
// Triangle meshes of the primitive shapes the game is drawn with, generated in code (no model files).
//
// Every mesh is centred on its object's origin and fills `size` (full extents along x, y, z):
//  Box      edge lengths size;
//  Sphere   an ellipsoid of diameters size;
//  Cylinder diameters size.x/size.z, height size.y along y, with caps;
//  Capsule  radius size.x / 2, total height size.y along y (a sphere when size.y <= size.x);
//  Plane    size.x by size.z at y = 0, facing +y;
//  Quad     size.x by size.y at z = 0, facing -z (toward a camera that looks along +z).
// Winding: counter-clockwise on screen when seen from the side the normal points to, which in our
// left-handed world means cross(b - a, c - a) points away from the normal (into the solid). Normals are unit
// length; uvs run from 0 to 1 over each face (around the axis for round shapes).
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class MeshKind { Box, Sphere, Cylinder, Capsule, Plane, Quad };

struct Mesh {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;  // three per triangle

  static Mesh Generate(MeshKind kind, const Vector3& size);
};

}  // namespace engine
