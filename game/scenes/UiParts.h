#pragma once
// The small UI pieces the screens are assembled from: a full-screen panel, an image, a centred label and a
// labelled button, each laid out in its parent's rectangle.
#include "engine/ComponentApi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

engine::SceneObject& FullScreen(engine::Scene& s, const std::string& name, engine::Transform& parent);
engine::Image& AddImage(engine::SceneObject& o, const std::string& sprite, engine::Color color,
                        bool raycastTarget = false);
// A centred label on `o` that takes no taps: the look of every text the builders make.
engine::Text& AddLabel(engine::SceneObject& o, const std::string& text, int size, engine::Color color);
// A label centred on a point of its parent (anchored at the parent's centre).
engine::Text& AddText(engine::Scene& s, const std::string& name, engine::Transform& parent, const std::string& text,
                      int size, engine::Vector2 position, engine::Vector2 box, engine::Color color = engine::Color::White());
// A rounded button with a centred label, anchored at the parent's centre.
engine::Button& AddButton(engine::Scene& s, const std::string& name, engine::Transform& parent, engine::Vector2 position,
                          engine::Vector2 size, const std::string& label, engine::Color color);
