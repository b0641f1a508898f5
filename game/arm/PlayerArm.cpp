#include "game/arm/PlayerArm.h"

#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <cstdlib>

using engine::Quaternion;
using engine::Ref;
using engine::Routine;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr float kFistGrowthPerBone = 0.175f;  // a 20-bone arm's fist grows to 3.5 times its size
constexpr float kWaveScale = 15.f;
constexpr float kWaveBoneDelaySeconds = 0.025f;
constexpr float kWaveRate = 7.f;  // each half of the bulge takes about 1/7 s

// Written as a weighted sum so both ends come out exact: t = 1 gives `b` to the last bit, which is what
// lets a shrunk fist return precisely to its recorded size.
Vector3 Blend(const Vector3& a, const Vector3& b, float t) { return a * (1.f - t) + b * t; }

// Places `count` bones starting at `first` along the segment between two joints, at fractions 0, 2/n, 4/n...
void SpreadAlong(const std::vector<Ref<Transform>>& bones, size_t first, size_t count, float step, const Transform& from,
                 const Transform& to) {
  const Vector3 a = from.position();
  const Vector3 b = to.position();
  const Quaternion qa = from.rotation();
  const Quaternion qb = to.rotation();
  float s = 0.f;
  for (size_t i = first; i < first + count; ++i) {
    const float f = engine::Mathf::Clamp01(s);
    if (Transform* bone = bones[i].get()) bone->SetPositionAndRotation(a + (b - a) * f, engine::Lerp(qa, qb, f));
    s += step;
  }
}
}  // namespace

void PlayerArm::Init() {
  scales.clear();
  scales.reserve(armBones.size());
  for (const Ref<Transform>& bone : armBones) scales.push_back(bone ? bone->localScale() : Vector3(1, 1, 1));
}

void PlayerArm::SetArmBonesToAnim() {
  const size_t n = armBones.size();
  if (n == 0 || !armBone || !forearmBone || !handBone) return;
  Transform& shoulder = *armBone;
  Transform& elbow = *forearmBone;
  Transform& hand = *handBone;
  if (spread_.Holds(shoulder, elbow, hand, armBones)) return;
  const size_t k = (n + 1) / 2;  // bones on the upper arm
  const float step = 2.f / static_cast<float>(n);
  SpreadAlong(armBones, 0, k, step, shoulder, elbow);
  SpreadAlong(armBones, k, n - k, step, elbow, hand);
  spread_.Record(shoulder, elbow, hand, armBones);
}

void PlayerArm::SetArmPosition(Vector3 pos, const std::function<float(float)>& xFunc) {
  const int n = static_cast<int>(armBones.size());
  if (n == 0 || !armBone) return;
  const int m = n / 2;
  const float side = isRight ? 1.f : -1.f;
  for (int c = 0; c < n; ++c) {
    Transform* bone = armBones[static_cast<size_t>(c)].get();
    if (!bone) continue;
    const Vector3 a = armBone->position();
    const float e = engine::Mathf::Clamp01(static_cast<float>(c) / static_cast<float>(n));
    const int w = std::abs(c - 1 - m);
    float v = xFunc ? xFunc(static_cast<float>(w)) : 0.f;
    if (std::isnan(v)) v = 0.f;
    bone->SetPosition(a + (pos - a) * e + Vector3(side * v, 0, 0));
  }
  const Vector3 worldUp(0, 1, 0);
  for (int i = 0; i < n; ++i) {
    Transform* bone = armBones[static_cast<size_t>(i)].get();
    if (!bone) continue;
    if (i == n - 1) {
      bone->LookAt(pos, worldUp);
    } else if (i == 0) {
      bone->SetRotation(armBone->rotation());
    } else if (Transform* next = armBones[static_cast<size_t>(i + 1)].get()) {
      bone->LookAt(next->position(), worldUp);
    }
    // The mesh is rigged with the bones' up axis along the arm: turn the forward axis onto the old down
    // direction, which brings the up axis onto the old forward (the direction of the line).
    const Vector3 previousForward = bone->forward();
    bone->LookAt(bone->position() - bone->up(), previousForward);
  }
}

Transform* PlayerArm::Fist(Vector3& recordedScale) const {
  if (armBones.empty() || scales.size() != armBones.size()) return nullptr;
  recordedScale = scales.back();
  return armBones.back().get();
}

void PlayerArm::OnUp(float time) {
  const float t = engine::Mathf::Clamp01(time);
  Vector3 s;
  if (Transform* fist = Fist(s)) {
    const float grown = static_cast<float>(armBones.size()) * kFistGrowthPerBone;
    fist->SetLocalScale(Blend(s, s * grown, t));
  }
  if (handCollider) handCollider->SetEnabled(true);
}

void PlayerArm::OnDown(float time) {
  const float t = engine::Mathf::Clamp01(time);
  Vector3 s;
  if (Transform* fist = Fist(s)) {
    const float grown = static_cast<float>(armBones.size()) * kFistGrowthPerBone;
    fist->SetLocalScale(Blend(s * grown, s, t));
  }
  if (handCollider) handCollider->SetEnabled(false);
}

void PlayerArm::OnUpgraded() {
  for (size_t i = 0; i < armBones.size(); ++i) StartCoroutine(SwellBone(static_cast<int>(i)));
}

Routine PlayerArm::SwellBone(int boneIndex) {
  Ref<PlayerArm> self = this;
  co_await engine::WaitForSeconds(static_cast<float>(boneIndex) * kWaveBoneDelaySeconds);
  if (!self || static_cast<size_t>(boneIndex) >= self->scales.size() ||
      static_cast<size_t>(boneIndex) >= self->armBones.size())
    co_return;
  const Vector3 s = self->scales[static_cast<size_t>(boneIndex)];
  Ref<Transform> bone = self->armBones[static_cast<size_t>(boneIndex)];
  float t = 0.f;
  while (t < 1.f) {
    if (!bone) co_return;
    t += engine::Time::deltaTime() * kWaveRate;
    bone->SetLocalScale(Blend(s, s * kWaveScale, engine::Mathf::Clamp01(t)));
    co_await engine::NextFrame();
    if (!self) co_return;
  }
  t = 0.f;
  while (t < 1.f) {
    if (!bone) co_return;
    t += engine::Time::deltaTime() * kWaveRate;
    bone->SetLocalScale(Blend(s * kWaveScale, s, engine::Mathf::Clamp01(t)));
    co_await engine::NextFrame();
    if (!self) co_return;
  }
}
