// An arm whose joints hold still against its bones is not spread again; whatever moves a joint, a bone or
// anything in between must still end with the bones where a fresh spread puts them.
#include "game/arm/PlayerArm.h"

#include "ArmRig.h"
#include "support/TestWorld.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

// A character as the game builds one: a root carrying a model whose joints chain shoulder -> elbow -> hand,
// and beside the model an arm object holding the sibling segment bones.
struct Rig {
  Transform* root = nullptr;
  Transform* model = nullptr;
  Transform* shoulder = nullptr;
  Transform* elbow = nullptr;
  Transform* hand = nullptr;
  Transform* armObject = nullptr;
  PlayerArm* arm = nullptr;
};

Rig BuildRig(Scene& s, int bones) {
  Rig r;
  auto make = [&s](const std::string& name, Transform* parent, Vector3 p, Quaternion q) {
    Transform& t = s.CreateObject(name, parent).transform();
    t.SetLocalPosition(p);
    t.SetLocalRotation(q);
    return &t;
  };
  r.root = make("root", nullptr, {1, 0, 2}, Euler(0, 30, 0));
  r.model = make("model", r.root, {0, 0.5f, 0}, Euler(0, -10, 0));
  r.shoulder = make("shoulder", r.model, {0.4f, 1, 0}, Euler(10, 20, 0));
  r.elbow = make("elbow", r.shoulder, {0.1f, -0.4f, 0.3f}, Euler(-30, 60, 5));
  r.hand = make("hand", r.elbow, {0, 0.05f, 0.4f}, Euler(0, -40, 15));
  r.armObject = make("arm", r.root, {0.2f, 0.3f, 0.1f}, Euler(0, 5, 0));
  r.arm = &r.armObject->gameObject().AddComponent<PlayerArm>();
  r.arm->armBone = r.shoulder;
  r.arm->forearmBone = r.elbow;
  r.arm->handBone = r.hand;
  for (int i = 0; i < bones; ++i) {
    Transform& bone = s.CreateObject("bone" + std::to_string(i), r.armObject).transform();
    bone.SetLocalScale(arm_testing::kBoneScale);
    r.arm->armBones.emplace_back(&bone);
  }
  r.arm->Init();
  return r;
}

// Where a spread from the arm's current joints puts bone `i`: the first (n + 1) / 2 bones at fractions
// 0, 2/n, 4/n... from the shoulder toward the elbow, the rest likewise from the elbow toward the hand.
void ExpectFreshSpread(const PlayerArm& arm, const std::string& what) {
  const size_t n = arm.armBones.size();
  const size_t k = (n + 1) / 2;
  for (size_t i = 0; i < n; ++i) {
    const bool upper = i < k;
    const Transform& from = upper ? *arm.armBone : *arm.forearmBone;
    const Transform& to = upper ? *arm.forearmBone : *arm.handBone;
    const float f = Mathf::Clamp01(static_cast<float>(upper ? i : i - k) * 2.f / static_cast<float>(n));
    const Vector3 expected = from.position() + (to.position() - from.position()) * f;
    const Transform& bone = *arm.armBones[i];
    const Vector3 p = bone.position();
    EXPECT_NEAR(p.x, expected.x, 1e-4f) << what << ", bone " << i;
    EXPECT_NEAR(p.y, expected.y, 1e-4f) << what << ", bone " << i;
    EXPECT_NEAR(p.z, expected.z, 1e-4f) << what << ", bone " << i;
    EXPECT_GT(std::fabs(glm::dot(bone.rotation(), Lerp(from.rotation(), to.rotation(), f))), 0.9999f)
        << what << ", bone " << i;
  }
}

struct Change {
  const char* what;
  std::function<void(Rig&, Scene&)> apply;
  // A second move after the spread that follows `apply` (null: none): the cache must have taken in the
  // hierarchy `apply` left.
  std::function<void(Rig&, Scene&)> then = nullptr;
};

// Makes the change (and its second move, if any), each followed by a spread that must match a fresh one.
void ApplyAndExpect(const Change& change, Rig& rig, Scene& scene, const std::string& what) {
  change.apply(rig, scene);
  rig.arm->SetArmBonesToAnim();
  ExpectFreshSpread(*rig.arm, what);
  if (!change.then) return;
  change.then(rig, scene);
  rig.arm->SetArmBonesToAnim();
  ExpectFreshSpread(*rig.arm, what + ", second move");
}

// Each change is made after a spread; the spread after it must match a fresh one. Joint changes act on the
// arm's joints of the moment, so that they still bite after a joint has been reassigned. Some make the spread
// after them a repeat (the whole character moved), the others must bring the bones to the new joints.
const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"nothing", [](Rig&, Scene&) {}},
      {"root moved and turned", [](Rig& r, Scene&) { r.root->SetPositionAndRotation({-3, 1, 7}, Euler(5, -70, 10)); }},
      {"root scaled", [](Rig& r, Scene&) { r.root->SetLocalScale({2, 2, 2}); }},
      {"root stretched unevenly", [](Rig& r, Scene&) { r.root->SetLocalScale({1.5f, 1, 0.5f}); }},
      {"model moved", [](Rig& r, Scene&) { r.model->SetLocalPosition({0.3f, 0.2f, -0.4f}); }},
      {"model turned", [](Rig& r, Scene&) { r.model->SetLocalRotation(Euler(0, 45, 0)); }},
      {"shoulder turned", [](Rig& r, Scene&) { r.arm->armBone->SetLocalRotation(Euler(40, -10, 20)); }},
      {"elbow turned", [](Rig& r, Scene&) { r.arm->forearmBone->SetLocalRotation(Euler(-80, 10, 0)); }},
      {"elbow moved in the world",
       [](Rig& r, Scene&) { r.arm->forearmBone->SetPosition(r.arm->forearmBone->position() + Vector3(0, 0.2f, 0)); }},
      {"hand moved", [](Rig& r, Scene&) { r.arm->handBone->SetLocalPosition({0.2f, 0, 0.6f}); }},
      {"hand turned", [](Rig& r, Scene&) { r.arm->handBone->SetLocalRotation(Euler(0, 90, 0)); }},
      {"arm object moved", [](Rig& r, Scene&) { r.armObject->SetLocalPosition({-0.5f, 0, 0.3f}); }},
      {"arm object turned", [](Rig& r, Scene&) { r.armObject->SetLocalRotation(Euler(0, 0, 60)); }},
      {"a bone moved by hand", [](Rig& r, Scene&) { r.arm->armBones[2]->SetPosition({9, 9, 9}); }},
      {"a bone turned by hand", [](Rig& r, Scene&) { r.arm->armBones.back()->SetRotation(Euler(0, 180, 0)); }},
      {"the arm punched", [](Rig& r, Scene&) { r.arm->SetArmPosition(r.root->position() + Vector3(0, 1, 6), arm_testing::Bow); }},
      {"forearm joint reassigned",
       [](Rig& r, Scene& s) {
         Transform& other = s.CreateObject("otherElbow", r.model).transform();
         other.SetLocalPosition({0.9f, 0.4f, 0.2f});
         other.SetLocalRotation(Euler(0, 0, 30));
         r.arm->forearmBone = &other;
       }},
      {"upper-arm joint reassigned",
       [](Rig& r, Scene& s) {
         Transform& other = s.CreateObject("otherShoulder", r.root).transform();
         other.SetLocalPosition({-0.6f, 1.4f, 0});
         r.arm->armBone = &other;
       }},
      {"hand joint reassigned to an object of its own",
       [](Rig& r, Scene& s) {
         Transform& other = s.CreateObject("otherHand").transform();
         other.SetPosition({4, 4, 4});
         r.arm->handBone = &other;
       }},
      {"two bones swapped in the list", [](Rig& r, Scene&) { std::swap(r.arm->armBones[1], r.arm->armBones[4]); }},
      {"a bone replaced by a new one",
       [](Rig& r, Scene& s) { r.arm->armBones[3] = &s.CreateObject("newBone", r.armObject).transform(); }},
      {"a bone added to the list",
       [](Rig& r, Scene& s) { r.arm->armBones.emplace_back(&s.CreateObject("extraBone", r.armObject).transform()); }},
      {"the last bone dropped from the list", [](Rig& r, Scene&) { r.arm->armBones.pop_back(); }},
      {"hand kept in place under the model, then the elbow turned",
       [](Rig& r, Scene&) { r.arm->handBone->SetParent(r.model, true); },
       [](Rig& r, Scene&) { r.arm->forearmBone->SetLocalRotation(Euler(20, 20, 20)); }},
      {"model put under a stand, then the stand moved",
       [](Rig& r, Scene& s) { r.model->SetParent(&s.CreateObject("stand", r.root).transform(), false); },
       [](Rig& r, Scene&) { r.model->parent()->SetLocalPosition({0, -1, 0.5f}); }},
      {"arm object put under a holder, then the holder turned",
       [](Rig& r, Scene& s) { r.armObject->SetParent(&s.CreateObject("holder", r.armObject->parent()).transform()); },
       [](Rig& r, Scene&) { r.armObject->parent()->SetLocalRotation(Euler(0, 0, -30)); }},
      {"bones moved to another object, then it moved",
       [](Rig& r, Scene& s) {
         Transform& other = s.CreateObject("otherArm", r.root).transform();
         for (const Ref<Transform>& bone : r.arm->armBones) bone->SetParent(&other);
       },
       [](Rig& r, Scene&) { r.arm->armBones[0]->parent()->SetLocalPosition({1, 1, 1}); }},
      {"arm object put under the model, then the model moved",
       [](Rig& r, Scene&) { r.armObject->SetParent(r.model, true); },
       [](Rig& r, Scene&) { r.model->SetLocalPosition({0, 0.8f, 0}); }},
      {"shoulder hung from a new joint, then that joint turned",
       [](Rig& r, Scene& s) { r.arm->armBone->SetParent(&s.CreateObject("clavicle", r.model).transform(), true); },
       [](Rig& r, Scene&) { r.arm->armBone->parent()->SetLocalRotation(Euler(0, 25, 10)); }},
  };
  return changes;
}

TEST(ArmSpread, EachChangeEndsWhereAFreshSpreadWould) {
  for (int n : {7, 10}) {
    for (const Change& change : Changes()) {
      TestWorld tw;
      Scene& scene = tw.EmptyScene();
      Rig rig = BuildRig(scene, n);
      rig.arm->SetArmBonesToAnim();
      ApplyAndExpect(change, rig, scene, std::string(change.what) + " (" + std::to_string(n) + " bones)");
    }
  }
}

// One rig through every change in turn, each spread twice: what the cache remembers from one change must
// never hold the bones back at the next.
TEST(ArmSpread, ChangesInTurnOnOneArm) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  Rig rig = BuildRig(scene, 9);
  rig.arm->SetArmBonesToAnim();
  for (int round = 0; round < 2; ++round)
    for (const Change& change : Changes()) {
      const std::string what = std::string(change.what) + ", round " + std::to_string(round);
      ApplyAndExpect(change, rig, scene, what);
      rig.arm->SetArmBonesToAnim();
      ExpectFreshSpread(*rig.arm, what + ", again");
    }
}

// The point of the cache: a character carried as a whole (an enemy's cube sliding with its guard up)
// leaves its bones alone, while a joint moving against them does not.
TEST(ArmSpread, ACarriedArmIsNotSpreadAgain) {
  TestWorld tw;
  Scene& scene = tw.EmptyScene();
  Rig rig = BuildRig(scene, 8);
  rig.arm->SetArmBonesToAnim();
  auto versions = [&rig] {
    std::vector<uint64_t> v;
    for (const Ref<Transform>& bone : rig.arm->armBones) v.push_back(bone->ownVersion());
    return v;
  };
  struct Case {
    const char* what;
    std::function<void()> apply;
    bool respread;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"root moved", [&rig] { rig.root->SetLocalPosition({5, 0, -2}); }, false},
      {"root turned", [&rig] { rig.root->SetLocalRotation(Euler(0, 120, 0)); }, false},
      {"root's own parent moved", [&] {
         Transform& world = scene.CreateObject("world").transform();
         rig.root->SetParent(&world);
         world.SetLocalPosition({0, 3, 0});
       }, false},
      {"elbow turned", [&rig] { rig.elbow->SetLocalRotation(Euler(0, 0, 50)); }, true},
      {"root moved after the elbow turned", [&rig] { rig.root->SetLocalPosition({2, 0, 0}); }, false},
      {"arm object moved", [&rig] { rig.armObject->SetLocalPosition({0, 0, 1}); }, true},
      {"forearm joint reassigned", [&] {
         Transform& other = scene.CreateObject("otherElbow", rig.shoulder).transform();
         other.SetLocalPosition({0, -0.5f, 0.2f});
         rig.arm->forearmBone = &other;
       }, true},
      {"root moved after the reassignment", [&rig] { rig.root->SetLocalPosition({2, 1, 0}); }, false},
      // A new link between the joints and the root is taken in, and the root carries it all again.
      {"model put under a stand",
       [&] { rig.model->SetParent(&scene.CreateObject("stand", rig.root).transform()); }, true},
      {"root moved after the stand came", [&rig] { rig.root->SetLocalPosition({0, 0, 9}); }, false},
      {"arm object put under a holder",
       [&] { rig.armObject->SetParent(&scene.CreateObject("holder", rig.root).transform()); }, true},
      {"root turned after the holder came", [&rig] { rig.root->SetLocalRotation(Euler(0, -60, 0)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply();
    const std::vector<uint64_t> before = versions();
    rig.arm->SetArmBonesToAnim();
    EXPECT_EQ(versions() != before, c.respread);
    ExpectFreshSpread(*rig.arm, c.what);
  }
}

}  // namespace
