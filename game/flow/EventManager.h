#pragma once
// A static hub of callback slots shared across the level. Only getGameManager is ever filled (by the
// GameManager); the other slots stay empty and are kept for the scenes that expect them.
#include "game/flow/HapticType.h"
#include "game/flow/MulticastCallback.h"

namespace engine {
class Transform;
}
class GameManager;

class EventManager {
 public:
  static inline MulticastCallback<engine::Transform*()> getCam;
  static inline MulticastCallback<GameManager*()> getGameManager;
  static inline MulticastCallback<void()> setIsGame;
  static inline MulticastCallback<void(HapticType)> haptic;
  static inline MulticastCallback<engine::Transform*()> getPlayer;
  static inline MulticastCallback<engine::Transform*()> getCharacter;
  static inline MulticastCallback<void(bool)> openFinishPanels;
  static inline MulticastCallback<void()> closeTutorial;
  static inline MulticastCallback<void()> canvasStartManager;
  static inline MulticastCallback<void()> levelStartManager;
};
