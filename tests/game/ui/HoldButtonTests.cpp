/*
 * Measures when a held button runs its action. The fixture puts a HoldButton on an image, and its
 * click listener notes the scaled time of each action. Down and Up feed the pointer and run a
 * frame, so the button has reacted when they return. The expected rhythm is one action at the
 * press, the next after 0.25 scaled seconds, then one every 0.1 until the release, a lifted
 * pointer or a non-interactable button ends it.
 */
#include "engine/ui/UiBuilders.h"
#include "game/ui/HoldButton.h"

#include <gtest/gtest.h>

#include <vector>

using Korvel::Helpers::HoldButton;
using testing_support::TestWorld;

namespace {

// Fine frames, so that each wait ends within 10 ms of its time.
constexpr double kFineFrame = 0.01;

class HoldButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 500;
    tw.EmptyScene();
    engine::Canvas& canvas = ui_testing::MakeCanvas(tw.scene());
    engine::Image& image = ui_testing::MakeImage(tw.scene(), "Hold", canvas.transform(), {0, 0, 100, 100});
    image.gameObject().AddComponent<engine::EventTrigger>();
    button = &image.gameObject().AddComponent<HoldButton>();
    button->buttonValues.image = &image;
    button->buttonValues.normalImage = "normal";
    button->buttonValues.pressedImage = "pressed";
    button->buttonValues.disabledImage = "disabled";
    button->onClick.AddListener([this] { actionTimes.push_back(engine::Time::time()); });
    tw.Frame(kFineFrame);  // Start hooks the pointer events
    // The local `image` hides the member of the same name, so the member needs `this->`.
    this->image = &image;
  }
  void Down() {
    tw.PointerDown(50, 50);
    tw.Frame(kFineFrame);
  }
  void Up() {
    tw.world().input().FeedPointerUp({50, 50});
    tw.Frame(kFineFrame);
  }

  TestWorld tw;
  HoldButton* button = nullptr;
  engine::Image* image = nullptr;
  std::vector<float> actionTimes;
};

TEST_F(HoldButtonTest, ActsOnPressThenRepeatsInScaledTimeUntilRelease) {
  struct Case {
    const char* what;
    float timeScale;
    double heldRealSeconds;
    std::vector<float> scaledOffsets;  // when each action runs, in scaled seconds after the press
  };
  // Waits count scaled time: a quarter second at double speed is half a scaled second, so it gives
  // the same four actions as the row above. At scale 0 the first wait never ends, and the press
  // stays the sole action.
  const Case cases[] = {
      {"a tap", 1, 0.2, {0}},
      {"half a second", 1, 0.5, {0, 0.25f, 0.35f, 0.45f}},
      {"a quarter second at double speed", 2, 0.25, {0, 0.25f, 0.35f, 0.45f}},
      {"frozen time", 0, 1.0, {0}},
  };
  for (const Case& c : cases) {
    actionTimes.clear();
    engine::Time::SetTimeScale(c.timeScale);
    tw.PointerDown(50, 50);
    tw.Frame(kFineFrame);
    // An assertion and not an expectation, because the next line reads the first element.
    ASSERT_EQ(actionTimes.size(), 1u) << c.what << ": the press acts at once";
    const float pressedAt = actionTimes[0];
    EXPECT_EQ(image->sprite, "pressed") << c.what;
    // The press has already used one frame of the holding time.
    tw.Seconds(c.heldRealSeconds - kFineFrame, kFineFrame);
    Up();
    EXPECT_EQ(image->sprite, "normal") << c.what;
    tw.Seconds(1, kFineFrame);  // nothing more after the release
    ASSERT_EQ(actionTimes.size(), c.scaledOffsets.size()) << c.what;
    for (size_t i = 0; i < actionTimes.size(); ++i) {
      const float offset = actionTimes[i] - pressedAt;
      // A wait ends at the first frame at which its time has passed.
      EXPECT_GE(offset, c.scaledOffsets[i] - 1e-4f) << c.what << " action " << i;
      // Each wait can end up to one frame late, and the fourth action comes after three waits, so
      // 0.03 real seconds are allowed, stretched by the time scale.
      EXPECT_LT(offset, c.scaledOffsets[i] + 0.03f * c.timeScale + 1e-4f) << c.what << " action " << i;
    }
  }
  // The last case leaves time frozen, so the normal speed is put back.
  engine::Time::SetTimeScale(1);
}

TEST_F(HoldButtonTest, ThePointerFoundReleasedAtACheckEndsTheRepeats) {
  Down();
  // The up never reaches the button (its trigger is switched off), but the check sees the pointer is up.
  image->gameObject().GetComponent<engine::EventTrigger>()->SetEnabled(false);
  Up();
  tw.Seconds(1, kFineFrame);
  EXPECT_EQ(actionTimes.size(), 1u);
}

TEST_F(HoldButtonTest, ANonInteractableButtonIgnoresPressesAndKeepsItsDisabledLook) {
  button->interactable(false);
  EXPECT_EQ(image->sprite, "disabled");
  EXPECT_FALSE(image->raycastTarget);
  button->OnHoldBegin();  // even a press that reaches it
  Down();
  tw.Seconds(0.5, kFineFrame);
  Up();
  EXPECT_TRUE(actionTimes.empty());
  EXPECT_EQ(image->sprite, "disabled");
  EXPECT_FALSE(button->buttonValues.isPressed);
}

TEST_F(HoldButtonTest, TurningNonInteractableMidHoldStopsAtTheNextCheckAndStaysDisabled) {
  Down();
  // The actions fall at 0 and 0.25; the third would be due at 0.35, after the button is switched
  // off.
  tw.Seconds(0.3, kFineFrame);  // two actions so far
  ASSERT_EQ(actionTimes.size(), 2u);
  button->interactable(false);
  EXPECT_EQ(image->sprite, "disabled") << "the disabled look shows at once";
  tw.Seconds(0.5, kFineFrame);
  EXPECT_EQ(actionTimes.size(), 2u) << "the next check ends the repeats";
  EXPECT_TRUE(button->buttonValues.isPressed) << "still held until the release";
  // Ending the hold clears the pressed state but must not bring back the normal picture while the
  // button is disabled.
  button->OnHoldEnd();
  EXPECT_FALSE(button->buttonValues.isPressed);
  EXPECT_EQ(image->sprite, "disabled");
  button->interactable(true);
  EXPECT_EQ(image->sprite, "normal");
}

TEST_F(HoldButtonTest, AReleaseWithoutAPressChangesNothing) {
  button->OnHoldEnd();
  // The sprite is still empty, so neither Start nor the stray release has put on the normal
  // picture.
  EXPECT_EQ(image->sprite, "");
  EXPECT_FALSE(button->buttonValues.isPressed);
  button->OnClick();
  EXPECT_EQ(actionTimes.size(), 1u) << "OnClick runs the action once";
}

}  // namespace
