/*
 * Plays the popup from one coroutine, which starts tweens without awaiting them and paces itself
 * with timed waits.
 */
#include "game/run/GoldText.h"

#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Graphic.h"

using namespace engine;

void GoldText::OnEnable() { StartCoroutine(Animate()); }

Routine GoldText::Animate() {
  Transform& t = transform();
  // The pose is reset before the tweens start, so every showing begins low and at zero size.
  t.SetLocalPosition({0, kStartY, 0});
  t.SetLocalScale({0, 0, 0});
  DOLocalMoveY(t, kRiseToY, kRiseSeconds);
  DOScale(t, Vector3(kGrowTo), kRiseSeconds);
  co_await WaitForSeconds(kRiseSeconds);
  co_await WaitForSeconds(kHoldSeconds);
  // Child 0 is the label, child 1 the image.
  for (size_t i = 0; i < 2 && i < transform().childCount(); ++i) {
    if (Graphic* g = transform().GetChild(i).gameObject().GetComponent<Graphic>())
      DOFade(*g, 0.f, kFadeSeconds).SetEase(Ease::Linear);
  }
  // The wait runs from the fade's start, so its 2 s outlast the 0.25 s fade; removal comes about
  // 2.4 s after showing.
  co_await WaitForSeconds(kLingerSeconds);
  // The whole popup goes; a lone animated object takes only itself.
  Transform* parent = transform().parent();
  scene().Destroy(parent ? parent->gameObject() : gameObject());
}
