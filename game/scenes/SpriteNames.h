#pragma once
// Every sprite a built screen names must be one the catalogue draws: the pictures its images show now and
// the ones its components swap in later (the settings icons and switches, the hold-to-buy looks). A name
// that would draw as a plain rectangle is a mistake in the screen's builder, so it stops the build.
#include <stdexcept>

namespace engine {
class Scene;
}
class SpriteCatalog;

class UnknownSpriteError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Throws UnknownSpriteError naming the object, the field and the sprite.
void RequireKnownSprites(const engine::Scene& scene, const SpriteCatalog& sprites);
