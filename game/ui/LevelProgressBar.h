#pragma once
// The level's progress bar under the level label. It is shown at the tap and fills from empty then to full
// when the finish zone shows, counting the run's scaled seconds (a pause holds it, fast-forward speeds it).
// It only shows the progress: nothing reads the bar.
#include "engine/ComponentApi.h"
#include "engine/ui/Slider.h"

class LevelProgressBar : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;  // its range is the scene's; the bar runs from its min to its max
  float secondsToFinish = 30;          // the run's time until the finish zone shows

  void OnEnable() override;
  void Update() override;

 private:
  void Show() const;
  float runSeconds_ = 0;
};
