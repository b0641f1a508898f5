#pragma once
// The small pieces the card library's interface is assembled from. Every piece fills the rectangle
// [anchorMin, anchorMax] of its parent; pictures and labels take no presses unless asked to.
#include "engine/ComponentApi.h"

#include <string>

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

engine::SceneObject& Stretch(engine::Scene& s, const std::string& name, engine::Transform& parent,
                             engine::Vector2 anchorMin, engine::Vector2 anchorMax);
// "button" and "pill" sprites are drawn sliced.
engine::Image& Picture(engine::SceneObject& o, engine::Color color, const std::string& sprite = "",
                       bool raycastTarget = false);
engine::Text& Label(engine::Scene& s, const std::string& name, engine::Transform& parent, engine::Vector2 anchorMin,
                    engine::Vector2 anchorMax, int size, const std::string& text = "",
                    engine::Color color = engine::Color::White());
// A sliced button picture with a caption.
engine::Button& PushButton(engine::Scene& s, const std::string& name, engine::Transform& parent,
                           engine::Vector2 anchorMin, engine::Vector2 anchorMax, const std::string& caption,
                           engine::Color color, int fontSize = 120);
// A slider that only shows a value: a dark track and a fill.
engine::Slider& Bar(engine::Scene& s, const std::string& name, engine::Transform& parent, engine::Vector2 anchorMin,
                    engine::Vector2 anchorMax, engine::Color fill);
// An icon tile with its glyph label below it, as card icons are shown.
engine::Image& IconImage(engine::Scene& s, const std::string& name, engine::Transform& parent,
                         engine::Vector2 anchorMin, engine::Vector2 anchorMax, int glyphSize);
