#pragma once
// A picture on a canvas. The sprite is named by its string id (the renderer resolves it); an empty id
// draws a plain rectangle of the colour. Filled images show only the fillAmount fraction.
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
