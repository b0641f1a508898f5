#pragma once
// A new UI object laid out in its parent's rectangle: anchors, the pivot's place and the size.
#include "engine/ComponentApi.h"
#include "engine/ui/RectTransform.h"

#include <string>

engine::SceneObject& UiRect(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                            engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 position,
                            engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f});
