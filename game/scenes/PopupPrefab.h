#pragma once
// The popups that collected gates and bombs show above the run, on the level screen's canvas:
//   "Popups"     the holder, above the canvas centre
//     Popup<i>   inactive until PlayerDetection shows it
//       0 Holder GoldText, the popup's rise, growth and fade
//         0 Label Text
//         1 Icon  Image
#include "engine/ComponentApi.h"

#include <vector>

// `count` inactive popups under a new "Popups" holder on `canvas`, in the order they are used.
std::vector<engine::Ref<engine::SceneObject>> BuildPopups(engine::Scene& scene, engine::Transform& canvas, size_t count);
