// The world pose a Transform caches must be, bit for bit, the pose rebuilt from the local values of its chain,
// however the changes and the reads that clean the caches interleave across a hierarchy.
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

// The world pose from the local values alone: translation * rotation * scale down the chain, the rotation as
// the normalized product, the scale multiplied up the chain from the transform itself.
struct RebuiltPose {
  Matrix4 matrix{1.f};
  Quaternion rotation{1, 0, 0, 0};
};

RebuiltPose Rebuild(const Transform& t) {
  Matrix4 local = glm::mat4_cast(t.localRotation());
  local[0] *= t.localScale().x;
  local[1] *= t.localScale().y;
  local[2] *= t.localScale().z;
  local[3] = Vector4(t.localPosition(), 1.f);
  if (!t.parent()) return {local, t.localRotation()};
  const RebuiltPose parent = Rebuild(*t.parent());
  const Matrix4& p = parent.matrix;
  RebuiltPose out;
  for (int c = 0; c < 4; ++c) out.matrix[c] = p[0] * local[c][0] + p[1] * local[c][1] + p[2] * local[c][2];
  out.matrix[3] += p[3];
  out.rotation = glm::normalize(parent.rotation * t.localRotation());
  return out;
}

Vector3 RebuiltScale(const Transform& t) {
  Vector3 s = t.localScale();
  for (const Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale();
  return s;
}

template <int N>
std::array<uint32_t, N> Bits(const float* f) {
  std::array<uint32_t, N> out{};
  for (int i = 0; i < N; ++i) out[i] = std::bit_cast<uint32_t>(f[i]);
  return out;
}
std::array<uint32_t, 3> Bits(const Vector3& v) { return Bits<3>(&v.x); }
std::array<uint32_t, 4> Bits(const Quaternion& q) { return Bits<4>(&q.x); }
std::array<uint32_t, 16> Bits(const Matrix4& m) { return Bits<16>(&m[0][0]); }

// One read of a world value, compared with the rebuild. Each read also cleans some caches, so which one a
// step makes decides what state the next change finds.
enum class Read { Position, Rotation, Matrix, Inverse, Scale, Axes, Point };

void ExpectRebuilt(const Transform& t, Read read, const std::string& name) {
  SCOPED_TRACE(name);
  const RebuiltPose want = Rebuild(t);
  switch (read) {
    case Read::Position:
      EXPECT_EQ(Bits(t.position()), Bits(Vector3(want.matrix[3])));
      break;
    case Read::Rotation:
      EXPECT_EQ(Bits(t.rotation()), Bits(want.rotation));
      break;
    case Read::Matrix:
      EXPECT_EQ(Bits(t.localToWorldMatrix()), Bits(want.matrix));
      break;
    case Read::Inverse:
      EXPECT_EQ(Bits(t.worldToLocalMatrix()), Bits(glm::inverse(want.matrix)));
      break;
    case Read::Scale:
      EXPECT_EQ(Bits(t.lossyScale()), Bits(RebuiltScale(t)));
      break;
    case Read::Axes:
      EXPECT_EQ(Bits(t.forward()), Bits(want.rotation * Vector3(0, 0, 1)));
      EXPECT_EQ(Bits(t.eulerAngles()), Bits(ToEuler(want.rotation)));
      break;
    case Read::Point:
      EXPECT_EQ(Bits(t.TransformDirection({1, -2, 3})), Bits(want.rotation * Vector3(1, -2, 3)));
      break;
  }
}

// Values with the traps of float arithmetic in them: signed zeros, negative scales (mirrors), large and tiny
// magnitudes, and rotations that are not quite normalized.
struct Draw {
  std::mt19937 rng;
  explicit Draw(uint32_t seed) : rng(seed) {}
  size_t Index(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
  float Coordinate() {
    static constexpr float kSpecial[] = {0.f, -0.f, 1.f, -1.f, 0.5f, 1e-7f, -3e5f, 12.25f};
    if (Index(3) == 0) return kSpecial[Index(std::size(kSpecial))];
    return std::uniform_real_distribution<float>(-50.f, 50.f)(rng);
  }
  Vector3 Position() { return {Coordinate(), Coordinate(), Coordinate()}; }
  float ScaleFactor() {
    static constexpr float kScales[] = {1.f, -1.f, 2.f, 0.5f, -0.25f, 3.f, 1e-3f, 1e3f};
    if (Index(2) == 0) return kScales[Index(std::size(kScales))];
    return std::uniform_real_distribution<float>(-4.f, 4.f)(rng) + 0.01f;
  }
  Vector3 Scale() { return {ScaleFactor(), ScaleFactor(), ScaleFactor()}; }
  Quaternion Rotation() {
    switch (Index(4)) {
      case 0: return Quaternion(1, 0, 0, 0);
      case 1: return Quaternion(-0.f, 0.f, -0.f, 1.f);  // a half turn about z with signed zeros
      case 2: return Euler(Coordinate(), Coordinate(), Coordinate());
      default: {
        std::normal_distribution<float> n(0.f, 1.f);
        return Quaternion(n(rng), n(rng), n(rng), n(rng));  // left for the setter to normalize
      }
    }
  }
};

struct Forest {
  std::vector<Transform*> nodes;
  std::vector<std::string> names;
};

// Roots with chains and fans under them, up to five deep.
Forest Grow(Scene& scene, Draw& draw, int count) {
  Forest f;
  for (int i = 0; i < count; ++i) {
    Transform* parent = i < 2 || draw.Index(4) == 0 ? nullptr : f.nodes[draw.Index(f.nodes.size())];
    int depth = 0;
    for (const Transform* p = parent; p; p = p->parent()) ++depth;
    if (depth >= 4) parent = nullptr;
    f.names.push_back("n" + std::to_string(i));
    Transform& t = scene.CreateObject(f.names.back(), parent).transform();
    t.SetLocalPosition(draw.Position());
    t.SetLocalRotation(draw.Rotation());
    t.SetLocalScale(draw.Scale());
    f.nodes.push_back(&t);
  }
  return f;
}

// A random change of one transform, as game code makes them. Returns false if it changed nothing.
bool Change(Transform& t, Transform* newParent, Draw& draw) {
  switch (draw.Index(11)) {
    case 0: t.SetLocalPosition(draw.Position()); break;
    case 1: t.SetLocalRotation(draw.Rotation()); break;
    case 2: t.SetLocalScale(draw.Scale()); break;
    case 3: t.SetPosition(draw.Position()); break;
    case 4: t.SetRotation(draw.Rotation()); break;
    case 5: t.SetPositionAndRotation(draw.Position(), draw.Rotation()); break;
    case 6: t.Translate(draw.Position(), draw.Index(2) == 0); break;
    case 7: t.Rotate(draw.Position(), draw.Index(2) == 0); break;
    case 8: {
      const Vector3 point = draw.Position();
      const Vector3 dir = point - t.position();
      if (glm::dot(dir, dir) < 1e-12f) return false;  // too close to turn toward
      t.LookAt(point);
      break;
    }
    case 9:
      if (newParent == t.parent() || (newParent && newParent->IsChildOf(t))) return false;
      t.SetParent(newParent, draw.Index(2) == 0);
      break;
    default: return false;  // only reads this step
  }
  return true;
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// A world with a random forest in it, and the draws that go on changing it.
struct RandomForest {
  TestWorld tw;
  Draw draw;
  Forest f;
  RandomForest(uint32_t seed, int count) : draw(seed) { f = Grow(tw.EmptyScene(), draw, count); }
  Transform& Any() { return *f.nodes[draw.Index(f.nodes.size())]; }
  // Somewhere to move a transform to: often the root, never so deep that chains grow without bound.
  Transform* NewParent() {
    Transform* p = draw.Index(3) == 0 ? nullptr : &Any();
    return p && Depth(*p) >= 4 ? nullptr : p;
  }
};

TEST(TransformCache, WorldValuesMatchARebuildFromLocalValuesThroughAnyMixOfChangesAndReads) {
  for (const uint32_t seed : {1u, 2u, 3u, 17u, 99u, 2024u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomForest r(seed, 14);
    Draw& draw = r.draw;
    const Forest& f = r.f;
    for (int step = 0; step < 400; ++step) {
      Transform& target = r.Any();
      Change(target, r.NewParent(), draw);
      // A few reads only, so most transforms keep whatever their caches hold into the next change.
      for (size_t k = draw.Index(3); k > 0; --k) {
        const size_t i = draw.Index(f.nodes.size());
        ExpectRebuilt(*f.nodes[i], static_cast<Read>(draw.Index(7)), f.names[i] + " at step " + std::to_string(step));
      }
      if (testing::Test::HasFailure()) return;
    }
    for (size_t i = 0; i < f.nodes.size(); ++i)
      for (int k = 0; k <= static_cast<int>(Read::Point); ++k) ExpectRebuilt(*f.nodes[i], static_cast<Read>(k), f.names[i]);
  }
}

// A grandchild read on its own (its parent left out of date), then its grandparent changed again: the second
// change must still reach it, whatever the first change and the read were.
TEST(TransformCache, AReadBelowAnOutOfDateParentStillSeesTheNextChangeAbove) {
  using ChangeFn = void (*)(Transform&, float);
  const std::pair<const char*, ChangeFn> changes[] = {
      {"moved", [](Transform& t, float k) { t.SetLocalPosition({k, 2 * k, -k}); }},
      {"turned", [](Transform& t, float k) { t.SetLocalRotation(Euler(10 * k, 20 * k, 5 * k)); }},
      {"scaled", [](Transform& t, float k) { t.SetLocalScale({k, -k, 0.5f * k}); }},
  };
  for (const auto& [firstName, first] : changes)
    for (const auto& [secondName, second] : changes)
      for (int read = 0; read <= static_cast<int>(Read::Point); ++read) {
        SCOPED_TRACE(std::string(firstName) + " then " + secondName + ", read " + std::to_string(read));
        TestWorld tw;
        Scene& scene = tw.EmptyScene();
        Transform& grand = scene.CreateObject("grand").transform();
        Transform& parent = scene.CreateObject("parent", &grand).transform();
        Transform& child = scene.CreateObject("child", &parent).transform();
        parent.SetLocalPosition({1, 2, 3});
        parent.SetLocalScale({3, 0.5f, -2});
        child.SetLocalPosition({-4, 0, 1});
        child.SetLocalRotation(Euler(0, 30, 0));
        first(grand, 1.5f);
        ExpectRebuilt(child, static_cast<Read>(read), "child after the first change");
        second(grand, 3.f);
        for (int k = 0; k <= static_cast<int>(Read::Point); ++k) ExpectRebuilt(child, static_cast<Read>(k), "child");
        for (int k = 0; k <= static_cast<int>(Read::Point); ++k) ExpectRebuilt(parent, static_cast<Read>(k), "parent");
      }
}

// A child read (so a move of its parent must visit it) and then destroyed or taken elsewhere is no longer the
// parent's to visit: moving the parent afterwards touches only what is still under it.
TEST(TransformCache, AChildDestroyedOrMovedAwayAfterARead) {
  const std::pair<const char*, void (*)(Transform& child, Transform& elsewhere)> leaves[] = {
      {"destroyed now", [](Transform& c, Transform&) { DestroyImmediate(c.gameObject()); }},
      {"re-parented", [](Transform& c, Transform& e) { c.SetParent(&e); }},
      {"made a root", [](Transform& c, Transform&) { c.SetParent(nullptr, false); }},
  };
  for (const auto& [what, leave] : leaves) {
    SCOPED_TRACE(what);
    TestWorld tw;
    Scene& scene = tw.EmptyScene();
    Transform& parent = scene.CreateObject("parent").transform();
    Transform& elsewhere = scene.CreateObject("elsewhere").transform();
    Transform& gone = scene.CreateObject("gone", &parent).transform();
    Transform& stays = scene.CreateObject("stays", &parent).transform();
    stays.SetLocalPosition({0, 1, 0});
    (void)gone.position();
    (void)gone.version();
    (void)stays.position();
    leave(gone, elsewhere);
    tw.Frame();  // a destroyed object's memory goes at the end of the frame
    for (int step = 1; step <= 3; ++step) {
      parent.SetLocalPosition({static_cast<float>(step), 0, 0});
      ExpectRebuilt(stays, Read::Position, "stays");
    }
  }
}

// The world version moves on exactly when the pose may have moved: a change of the transform itself or of any
// transform above it (before or after a re-parenting). Reads never move it; changes elsewhere leave it alone,
// or a pose cache would redo its work (and re-place its physics body) for nothing.
TEST(TransformCache, WorldVersionMovesOnExactlyWithChangesOnItsChain) {
  for (const uint32_t seed : {5u, 6u, 7u, 123u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomForest r(seed, 12);
    Draw& draw = r.draw;
    const Forest& f = r.f;
    for (int step = 0; step < 300; ++step) {
      // Which versions to watch is drawn too: reading a version may clean a cache the next change must reach.
      std::vector<size_t> watched;
      std::vector<uint64_t> before;
      std::vector<bool> onChainBefore;
      Transform& target = r.Any();
      for (size_t i = 0; i < f.nodes.size(); ++i)
        if (draw.Index(3) == 0) {
          watched.push_back(i);
          before.push_back(f.nodes[i]->version());
          onChainBefore.push_back(f.nodes[i]->IsChildOf(target));
        }
      const bool changed = Change(target, r.NewParent(), draw);
      // Reads in between must not move anything.
      for (size_t k = draw.Index(3); k > 0; --k) (void)r.Any().localToWorldMatrix();
      for (size_t w = 0; w < watched.size(); ++w) {
        const Transform& t = *f.nodes[watched[w]];
        const bool expected = changed && (onChainBefore[w] || t.IsChildOf(target));
        EXPECT_EQ(t.version() != before[w], expected) << f.names[watched[w]] << " at step " << step;
        EXPECT_EQ(t.version(), t.version());
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
