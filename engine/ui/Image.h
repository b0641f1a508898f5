#pragma once
// A picture on a canvas. The sprite is named by its string id (the renderer resolves it); an empty id
// draws a plain rectangle of the colour.
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced };

  std::string sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
};

}  // namespace engine
