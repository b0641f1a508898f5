#include "game/audio/AudioManager.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/audio/AudioNames.h"
#include "game/economy/SaveLoadManager.h"

#include <fmt/format.h>

namespace {
constexpr float kFadeStep = 0.05f;
constexpr float kFadeStepSeconds = 0.1f;
constexpr float kSilence = 1e-4f;
}  // namespace

void AudioManager::Awake() {
  const float master = SaveLoadManager::GetSoundVolume();
  for (Sound& s : sounds) {
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.SetClip(s.clip);
    source.SetPitch(s.pitch);
    source.SetLoop(s.loop);
    source.SetVolume(s.volume * master);
    s.source = &source;
  }
  fades_.assign(sounds.size(), {});
}

void AudioManager::OnDisable() {
  // Disabling ends the fade routines; their flags must not claim a fade that no longer runs.
  for (Sound& s : sounds) s.isFadingIn = s.isFadingOut = false;
  fades_.assign(sounds.size(), {});
}

size_t AudioManager::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < sounds.size(); ++i)
    if (sounds[i].name == name) return i;
  return sounds.size();
}

Sound* AudioManager::Find(const std::string& name) {
  const size_t i = IndexOf(name);
  return i < sounds.size() ? &sounds[i] : nullptr;
}

void AudioManager::Play(const std::string& name) {
  if (Sound* s = Find(name); s && s->source) s->source->Play();
}

void AudioManager::Stop(const std::string& name) {
  if (Sound* s = Find(name); s && s->source && s->source->isPlaying()) s->source->Stop();
}

void AudioManager::FadeIn(const std::string& name) {
  const size_t i = IndexOf(name);
  if (i == sounds.size()) return;
  StartFade(i, FadeInSequence(i));
  if (sounds[i].source) sounds[i].source->Play();
}

void AudioManager::FadeOut(const std::string& name) {
  const size_t i = IndexOf(name);
  if (i == sounds.size()) return;
  StartFade(i, FadeOutSequence(i));
}

void AudioManager::StartFade(size_t index, engine::Routine routine) {
  if (fades_.size() < sounds.size()) fades_.resize(sounds.size());
  if (fades_[index]) StopCoroutine(fades_[index]);
  fades_[index] = StartCoroutine(std::move(routine));
}

// The first step is taken at once, so the source starts at 0.05; it may end one step above the target.
engine::Routine AudioManager::FadeInSequence(size_t index) {
  sounds[index].isFadingOut = false;
  sounds[index].isFadingIn = true;
  float v = 0.f;
  while (v < sounds[index].volume && sounds[index].isFadingIn) {
    v += kFadeStep;
    if (engine::AudioSource* source = sounds[index].source.get()) source->SetVolume(v);
    co_await engine::WaitForSeconds(kFadeStepSeconds);
    if (index >= sounds.size()) co_return;  // the list was rebuilt while waiting
  }
  if (v >= sounds[index].volume) sounds[index].isFadingIn = false;
}

engine::Routine AudioManager::FadeOutSequence(size_t index) {
  sounds[index].isFadingOut = true;
  sounds[index].isFadingIn = false;
  for (;;) {
    engine::AudioSource* source = sounds[index].source.get();
    if (!source || !(source->volume() > 0.f) || !sounds[index].isFadingOut) break;
    // Float steps leave crumbs like 1.5e-9 above zero; land the last step on silence exactly. The clip
    // keeps playing.
    const float next = source->volume() - kFadeStep;
    source->SetVolume(next < kSilence ? 0.f : next);
    co_await engine::WaitForSeconds(kFadeStepSeconds);
    if (index >= sounds.size()) co_return;  // the list was rebuilt while waiting
  }
  if (sounds[index].isFadingOut) sounds[index].isFadingOut = false;
}

void AudioManager::setBackgroundSound(bool isDefault, const std::string& name) {
  if (isDefault) {
    if (!currentBackground.empty() && currentBackground != name) Stop(currentBackground);
    const int k = engine::Random::Range(1, 3);
    currentBackground = fmt::format("{0}{1}", AudioNames::backgroundMusic, k);
    Play(currentBackground);
    return;
  }
  if (currentBackground == name) return;
  Stop(currentBackground);
  currentBackground = name;
  Play(name);
}

void AudioManager::ChangeVolume() {
  // Each sound's own source: the pairing does not depend on what else sits on this object.
  const float master = SaveLoadManager::GetSoundVolume();
  for (Sound& s : sounds)
    if (s.source) s.source->SetVolume(s.volume * master);
}
