#pragma once
// The game's sound effects and background music. Each configured Sound gets its own audio source on this
// object when the manager is created; other components play sounds by name. The master volume is the saved
// "soundVolume": applied at creation and again by ChangeVolume whenever the settings slider moves.
// Names are exact and case-sensitive; a name that is not configured is silently ignored.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/audio/Sound.h"

#include <string>
#include <vector>

class AudioManager : public engine::Component {
 public:
  std::vector<Sound> sounds;
  std::string currentBackground;

  // Restarts the first sound of that name from its beginning, also when it is already playing.
  void Play(const std::string& name);
  void Stop(const std::string& name);
  // Fades the sound's source up from silence to the sound's own volume (the master volume is not applied)
  // and plays it.
  void FadeIn(const std::string& name);
  // Fades the sound's source down to silence; the source keeps playing.
  void FadeOut(const std::string& name);
  // isDefault: picks "backgroundMusic1" or "backgroundMusic2" at random and plays it (stopping the current
  // track first unless it is `name`); otherwise switches to `name` unless that is already the track.
  void setBackgroundSound(bool isDefault, const std::string& name);
  // Re-applies the saved master volume to every sound's source.
  void ChangeVolume();

  void Awake() override;
  void OnDisable() override;

 private:
  Sound* Find(const std::string& name);
  // Index of the first sound of that name, or sounds.size().
  size_t IndexOf(const std::string& name) const;
  void StartFade(size_t index, engine::Routine routine);
  engine::Routine FadeInSequence(size_t index);
  engine::Routine FadeOutSequence(size_t index);

  // The fade now running for each sound, so a new fade of a sound replaces the old one instead of both
  // stepping the same source.
  std::vector<engine::RoutineHandle> fades_;
};
