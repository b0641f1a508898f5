#pragma once
// Particle helpers.
#include "engine/math/Math.h"
#include "engine/render/ParticleSystem.h"

namespace Korvel::Helpers {

class ParticleExtensions {
 public:
  ParticleExtensions() = delete;

  // Particles emitted from now on start with the constant colour `c`; those in flight keep theirs.
  static void ChangeColor(engine::ParticleSystem& ps, engine::Color c);
};

}  // namespace Korvel::Helpers
