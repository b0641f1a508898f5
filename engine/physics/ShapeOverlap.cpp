#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine::detail {

namespace {

using Kind = ColliderShape::Kind;

struct Segment {
  Vector3 a;
  Vector3 b;
};

Segment CoreOf(const PlacedShape& capsule) {
  const Vector3 half = capsule.axes[capsule.axis] * capsule.halfSegment;
  return {capsule.center - half, capsule.center + half};
}

Vector3 ClosestOnSegment(const Segment& s, const Vector3& p) {
  const Vector3 d = s.b - s.a;
  const float dd = glm::dot(d, d);
  if (dd <= 0.f) return s.a;
  const float t = std::clamp(glm::dot(p - s.a, d) / dd, 0.f, 1.f);
  return s.a + d * t;
}

float Square(float x) { return x * x; }

// Squared distance between two segments: the closest pair found on the first, clamped, then on the second,
// then the first again (parallel and degenerate segments included).
float SegmentSegmentSq(const Segment& s1, const Segment& s2) {
  const Vector3 d1 = s1.b - s1.a;
  const Vector3 d2 = s2.b - s2.a;
  const Vector3 r = s1.a - s2.a;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0.f;
  float t = 0.f;
  if (a <= 0.f && e <= 0.f) {
    s = t = 0.f;
  } else if (a <= 0.f) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 0.f) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have a whole range of closest pairs; any start on the first will do.
      s = denom > 0.f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  const Vector3 gap = (s1.a + d1 * s) - (s2.a + d2 * t);
  return glm::dot(gap, gap);
}

// A world point in the box's own frame, from its centre.
Vector3 ToLocal(const PlacedShape& box, const Vector3& p) { return glm::transpose(box.axes) * (p - box.center); }

float PointBoxSq(const Vector3& local, const Vector3& half) {
  float sq = 0.f;
  for (int i = 0; i < 3; ++i) {
    const float v = local[i];
    if (v < -half[i]) sq += Square(v + half[i]);
    else if (v > half[i]) sq += Square(v - half[i]);
  }
  return sq;
}

// Squared distance from a segment to a box, in the box's frame. Along the segment the distance is a
// quadratic between the points where it crosses a face plane (each axis is either clamped to one face or
// free there), so the minimum is the best of each piece's own minimum: exact, with no iteration.
float SegmentBoxSq(const Vector3& p0, const Vector3& p1, const Vector3& half) {
  const Vector3 d = p1 - p0;
  std::array<float, 8> cuts{};
  int n = 0;
  cuts[n++] = 0.f;
  cuts[n++] = 1.f;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.f) continue;
    for (float face : {-half[i], half[i]}) {
      const float t = (face - p0[i]) / d[i];
      if (t > 0.f && t < 1.f) cuts[n++] = t;
    }
  }
  // At most eight cuts: a plain insertion sort (std::sort on so short a range trips g++ 12's bounds warning).
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && cuts[static_cast<size_t>(j)] < cuts[static_cast<size_t>(j - 1)]; --j)
      std::swap(cuts[static_cast<size_t>(j)], cuts[static_cast<size_t>(j - 1)]);
  float best = std::min(PointBoxSq(p0, half), PointBoxSq(p1, half));
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = cuts[k];
    const float t1 = cuts[k + 1];
    if (!(t1 > t0)) continue;
    const Vector3 mid = p0 + d * (0.5f * (t0 + t1));
    // The piece's quadratic A t^2 + B t (+ C): each clamped axis adds (p0 + t d - face)^2.
    float qa = 0.f;
    float qb = 0.f;
    for (int i = 0; i < 3; ++i) {
      float face;
      if (mid[i] < -half[i]) face = -half[i];
      else if (mid[i] > half[i]) face = half[i];
      else continue;
      const float o = p0[i] - face;
      qa += d[i] * d[i];
      qb += 2.f * o * d[i];
    }
    const float t = qa > 0.f ? std::clamp(-qb / (2.f * qa), t0, t1) : t0;
    best = std::min(best, PointBoxSq(p0 + d * t, half));
  }
  return best;
}

bool SphereSphere(const PlacedShape& a, const PlacedShape& b) {
  const Vector3 gap = a.center - b.center;
  return glm::dot(gap, gap) <= Square(a.radius + b.radius);
}

bool SphereBox(const PlacedShape& sphere, const PlacedShape& box) {
  return PointBoxSq(ToLocal(box, sphere.center), box.halfExtents) <= Square(sphere.radius);
}

bool SphereCapsule(const PlacedShape& sphere, const PlacedShape& capsule) {
  const Vector3 gap = sphere.center - ClosestOnSegment(CoreOf(capsule), sphere.center);
  return glm::dot(gap, gap) <= Square(sphere.radius + capsule.radius);
}

bool CapsuleCapsule(const PlacedShape& a, const PlacedShape& b) {
  return SegmentSegmentSq(CoreOf(a), CoreOf(b)) <= Square(a.radius + b.radius);
}

bool CapsuleBox(const PlacedShape& capsule, const PlacedShape& box) {
  const Segment core = CoreOf(capsule);
  return SegmentBoxSq(ToLocal(box, core.a), ToLocal(box, core.b), box.halfExtents) <= Square(capsule.radius);
}

// Separating axes of two boxes: the 3 face normals of each and the 9 edge cross products. Touching boxes
// have no axis with a strictly positive gap.
bool BoxBox(const PlacedShape& a, const PlacedShape& b) {
  // A box's centre is one of its points: either centre inside the other box settles it without the axes.
  // Trigger boxes mostly overlap that way (the zones of one object, stacked on one spot).
  if (PointBoxSq(ToLocal(b, a.center), b.halfExtents) <= 0.f) return true;
  if (PointBoxSq(ToLocal(a, b.center), a.halfExtents) <= 0.f) return true;
  const Vector3& ea = a.halfExtents;
  const Vector3& eb = b.halfExtents;
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]);
    }
  const Vector3 tw = b.center - a.center;
  const Vector3 t{glm::dot(tw, a.axes[0]), glm::dot(tw, a.axes[1]), glm::dot(tw, a.axes[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
  }
  // Nearly parallel edges make a cross product of almost zero length, where rounding alone could show a
  // gap; a little slack on the radii leaves those to the face axes above.
  constexpr float kSlack = 1e-6f;
  float ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ar[i][j] = absR[i][j] + kSlack;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // Axis a_i x b_j.
      const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
      const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
      const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

constexpr float kBoundsSlack = 1e-5f;

int Rank(Kind k) {
  switch (k) {
    case Kind::Sphere: return 0;
    case Kind::Capsule: return 1;
    case Kind::Box: return 2;
  }
  return 2;
}

}  // namespace

PlacedShape Place(const ColliderShape& shape, const Vector3& center, const glm::mat3& axes, float minExtent) {
  PlacedShape p;
  p.kind = shape.kind;
  p.center = center;
  p.axes = axes;
  p.axis = std::clamp(shape.axis, 0, 2);
  switch (shape.kind) {
    case Kind::Box: p.halfExtents = glm::max(shape.halfExtents, Vector3(minExtent)); break;
    case Kind::Sphere: p.radius = std::max(shape.radius, minExtent); break;
    case Kind::Capsule:
      p.radius = std::max(shape.radius, minExtent);
      p.halfSegment = std::max(0.f, shape.halfHeight - p.radius);
      break;
  }
  return p;
}

void WorldBounds(const PlacedShape& shape, Vector3& lo, Vector3& hi) {
  Vector3 half;
  switch (shape.kind) {
    case Kind::Box: {
      const glm::mat3& m = shape.axes;
      const Vector3& e = shape.halfExtents;
      for (int i = 0; i < 3; ++i)
        half[i] = std::fabs(m[0][i]) * e.x + std::fabs(m[1][i]) * e.y + std::fabs(m[2][i]) * e.z;
      break;
    }
    case Kind::Sphere: half = Vector3(shape.radius); break;
    case Kind::Capsule: half = glm::abs(shape.axes[shape.axis]) * shape.halfSegment + Vector3(shape.radius); break;
    default: half = Vector3(0.f); break;
  }
  // A little wider than the shape: shapes that just touch must reach the exact test, which counts touching,
  // whatever rounding the box's own arithmetic met.
  half += Vector3(kBoundsSlack) + glm::abs(shape.center) * kBoundsSlack;
  lo = shape.center - half;
  hi = shape.center + half;
}

bool ShapesOverlap(const PlacedShape& first, const PlacedShape& second) {
  // Ordered sphere, capsule, box so each pairing has one test.
  const bool swap = Rank(first.kind) > Rank(second.kind);
  const PlacedShape& a = swap ? second : first;
  const PlacedShape& b = swap ? first : second;
  switch (a.kind) {
    case Kind::Sphere:
      if (b.kind == Kind::Sphere) return SphereSphere(a, b);
      if (b.kind == Kind::Capsule) return SphereCapsule(a, b);
      return SphereBox(a, b);
    case Kind::Capsule:
      if (b.kind == Kind::Capsule) return CapsuleCapsule(a, b);
      return CapsuleBox(a, b);
    case Kind::Box: return BoxBox(a, b);
  }
  return false;
}

}  // namespace engine::detail
