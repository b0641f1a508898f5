/*
 * Sets up one-shot particle bursts. The overload that takes a scene makes a named child, places it
 * and passes it to the other, which adds the component and fills it in. The caller gets the
 * component back to start it.
 */
#include "game/scenes/BurstEffect.h"

using namespace engine;

ParticleSystem& AddBurst(SceneObject& object, const Color& color, int count, float shapeRadius) {
  ParticleSystem& p = object.AddComponent<ParticleSystem>();
  p.loop = false;
  p.playOnAwake = false;
  p.duration = 0.5f;
  p.emissionRate = 0;
  p.burstCount = count;
  p.startLifetime = 0.6f;
  p.startSpeed = 4.f;
  p.startSize = 0.2f;
  p.coneAngle = 90.f;
  p.shapeRadius = shapeRadius;
  p.startColor = color;
  return p;
}

ParticleSystem& AddBurst(Scene& scene, const std::string& name, Transform& parent, const Vector3& localPosition,
                         const Color& color, int count, float shapeRadius) {
  SceneObject& o = scene.CreateObject(name, &parent);
  o.transform().SetLocalPosition(localPosition);
  return AddBurst(o, color, count, shapeRadius);
}
