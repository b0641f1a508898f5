#pragma once
// The short burst of particles that track objects, gates and the player's buffs play: one shot, no loop,
// waiting for its Play().
#include "engine/ComponentApi.h"
#include "engine/render/ParticleSystem.h"

engine::ParticleSystem& AddBurst(engine::SceneObject& object, const engine::Color& color, int count,
                                 float shapeRadius = 0.5f);
// The same on a new child object at `localPosition` under `parent`.
engine::ParticleSystem& AddBurst(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                                 const engine::Vector3& localPosition, const engine::Color& color, int count,
                                 float shapeRadius = 0.5f);
