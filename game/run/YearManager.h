#pragma once
// The player's years and what they show. Every hundred years is an era: the era picks the hand model both
// hands wear, and the year panel shows the pictures of the current and the next era, their year labels and a
// slider with the progress through the current era. The years live in the save file under "Year"; whoever
// changes them writes the new total there and then calls GetYearHand() on `instance`.
#include "engine/ComponentApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Text;
class Slider;
}  // namespace engine

class YearManager : public engine::Component {
 public:
  // The save-file key of the years (a plain int, 0 when absent).
  static constexpr std::string_view kYearKey = "Year";
  // Seconds the panel's slider takes to reach the new progress.
  static constexpr float kSliderTweenSeconds = 0.2f;
  // Years the development key adds.
  static constexpr int32_t kDevKeyYears = 40;

  static inline engine::Ref<YearManager> instance;

  std::vector<engine::Ref<engine::SceneObject>> leftHand;   // one hand model per era, at least 10
  std::vector<engine::Ref<engine::SceneObject>> rightHand;  // the same for the right hand
  int32_t handIndex = 0;                                     // the era: years / 100, toward zero
  int32_t sliderValue = 0;                                   // the progress: years % 100, with the years' sign
  std::vector<std::string> handsSprite;                     // era pictures, at least 12
  engine::Ref<engine::Image> firstImage;
  engine::Ref<engine::Image> SecondImage;
  engine::Ref<engine::Text> yearTextFirst;
  engine::Ref<engine::Text> yearTextSecond;
  engine::Ref<engine::Slider> HandsSlider;

  // The stored years.
  static int GetYear();

  // Recomputes the era and progress from the save file and refreshes the hand models and the panel.
  void GetYearHand();

  void Start() override;
  void Update() override;

 private:
  void ShowHand(int32_t index);
  void ShowPictures(int32_t first, int32_t second);
};
