#include "game/run/YearManager.h"

#include "engine/store/Prefs.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int32_t kLastModelEra = 9;      // from era 10 on the hands keep the last model
constexpr int32_t kLastPicturesFirst = 10;  // ... and the panel the last two pictures

void SetActive(const engine::Ref<engine::SceneObject>& object, bool value) {
  if (object) object->SetActive(value);
}
}  // namespace

int YearManager::GetYear() { return engine::Prefs::GetInt(kYearKey); }

void YearManager::Start() {
  instance = this;
  GetYearHand();
}

void YearManager::Update() {
#ifdef FISTLINE_DEV_KEYS
  if (engine::Input::GetKeyDown(engine::KeyCode::Y)) {
    // Saturate: the years have no bound, but the stored int does.
    const int64_t years = static_cast<int64_t>(GetYear()) + kDevKeyYears;
    engine::Prefs::SetInt(kYearKey, static_cast<int32_t>(std::min<int64_t>(years, std::numeric_limits<int32_t>::max())));
    GetYearHand();
  }
#endif
}

void YearManager::GetYearHand() {
  const int32_t years = GetYear();
  handIndex = years / 100;  // C++ division truncates toward zero and the remainder keeps the years' sign
  sliderValue = years % 100;

  // The slider's own range limits negative progress.
  if (HandsSlider) engine::DOValue(*HandsSlider, static_cast<float>(sliderValue), kSliderTweenSeconds);

  for (size_t i = 0; i < leftHand.size(); ++i) {
    SetActive(leftHand[i], false);
    if (i < rightHand.size()) SetActive(rightHand[i], false);
  }

  if (handIndex <= kLastModelEra) {
    // Below 0 years the era goes negative: the hands and pictures stay on the first era's, while the
    // labels below keep counting down like they count up past the last era.
    const int32_t era = std::max(handIndex, 0);
    ShowHand(era);
    ShowPictures(era, era + 1);
  }

  // 64-bit: the years may be anywhere in the int range, and era × 100 + 600 overflows 32 bits near its end.
  const int64_t firstYear = static_cast<int64_t>(handIndex) * 100 + 500;
  if (yearTextFirst) yearTextFirst->text = std::to_string(firstYear);
  if (yearTextSecond) yearTextSecond->text = std::to_string(firstYear + 100);

  if (handIndex > kLastModelEra) {
    ShowHand(kLastModelEra);
    ShowPictures(kLastPicturesFirst, kLastPicturesFirst + 1);
  }
}

void YearManager::ShowHand(int32_t index) {
  const auto i = static_cast<size_t>(index);
  if (i < leftHand.size()) SetActive(leftHand[i], true);
  if (i < rightHand.size()) SetActive(rightHand[i], true);
}

void YearManager::ShowPictures(int32_t first, int32_t second) {
  const auto spriteAt = [this](int32_t index) -> const std::string* {
    const auto i = static_cast<size_t>(index);
    return i < handsSprite.size() ? &handsSprite[i] : nullptr;
  };
  if (firstImage)
    if (const std::string* s = spriteAt(first)) firstImage->sprite = *s;
  if (SecondImage)
    if (const std::string* s = spriteAt(second)) SecondImage->sprite = *s;
}
