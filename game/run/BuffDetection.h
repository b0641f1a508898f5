#pragma once
// The buff zone's contact rule: when a track object's "Detection" collider enters the zone, the object stops
// sliding and starts its flight to the player, and its root and detection colliders go off so it can be
// neither caught twice nor punched nor dropped any more. Finish cubes are caught only while the run is on,
// and their enemy dies on the way in.
#include "engine/ComponentApi.h"

namespace engine {
class Collider;
}

class BuffDetection : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
