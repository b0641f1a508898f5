#pragma once
// Clipping of interface triangles to a mask's rectangle on the CPU, before they are batched: the clipped
// triangles stay in the same vertex stream, so a whole canvas is still one draw call (a scissor rectangle
// would end the batch at every mask). Triangles wholly inside are kept as they are, wholly outside dropped,
// and the rest cut at the rectangle's edges with their uvs and colours interpolated, so a half-hidden row
// shows exactly its visible half. No GL here.
#include "engine/render/gl/UiMesher.h"
#include "engine/ui/RectTransform.h"

#include <cstddef>
#include <vector>

namespace engine::gl {

// Clips the triangles in vertices[from, end) to `clip` (in the vertices' x, y units), in place.
void ClipTriangles(std::vector<UiVertex>& vertices, size_t from, const UIRect& clip);

}  // namespace engine::gl
