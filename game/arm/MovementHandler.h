#pragma once
// Swerve steering: a horizontal drag of the finger moves the character sideways within a fixed range.
// A drag across the whole screen width moves it by 10 x swerveSpeed world units on any resolution.
// Steering works from the moment the scene opens; the falling-object rules switch it off at the finish.
#include "engine/ComponentApi.h"

#include <optional>

class MovementHandler : public engine::Component {
 public:
  engine::Ref<engine::Transform> player;  // the object moved sideways (the character)
  float swerveRangeMin = 0;
  float swerveRangeMax = 0;
  float swerveSpeed = 0;

  void Update() override;

  // The finger's screen x at the previous frame; empty until the first press.
  const std::optional<float>& LastPos() const { return lastPos; }

 private:
  std::optional<float> lastPos;
};
