#pragma once
// A character's body. Our characters are built from primitives on their bone objects, which the pose
// drivers move, so the body draws like a MeshRenderer; it is a type of its own because game code finds and
// colours "the body renderer" of a character (a hit flash, the grey of a beaten body).
#include "engine/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer final : public MeshRenderer {};

}  // namespace engine
