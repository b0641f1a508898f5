/*
 * Overwrites the system's start colour; the previous value is not kept.
 */
#include "game/helpers/ParticleExtensions.h"

namespace Korvel::Helpers {

void ParticleExtensions::ChangeColor(engine::ParticleSystem& ps, engine::Color c) { ps.startColor = c; }

}  // namespace Korvel::Helpers
