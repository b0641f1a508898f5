#include "engine/audio/AudioSource.h"

#include "engine/math/Math.h"
#include "engine/core/Time.h"

#include <atomic>

namespace engine {

namespace {
VoiceId NextVoiceId() {
  static std::atomic<VoiceId> next{1};
  return next++;
}
}  // namespace

AudioSource::AudioSource() : voice_(NextVoiceId()) {}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  // The voice still plays the old clip's samples; a new clip must not report the old one's progress.
  if (isPlaying()) AudioBackend::Current().Stop(voice_);
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  // NaN would reach the mixer as noise or silence depending on the platform; keep the last good value.
  if (std::isnan(volume)) return;
  volume_ = Mathf::Clamp01(volume);
  AudioBackend::Current().SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
  if (std::isnan(pitch)) return;
  pitch_ = pitch;
  playhead_.SetPitch(Time::realtimeSinceStartupAsDouble(), pitch_);
  AudioBackend::Current().SetPitch(voice_, pitch_);
}

void AudioSource::Play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  playingLoop_ = loop_;
  playhead_.Start(Time::realtimeSinceStartupAsDouble(), pitch_);
  AudioBackend::Current().Play(voice_, *clip_, VoiceSettings{volume_, pitch_, loop_});
}

void AudioSource::Stop() { AudioBackend::Current().Stop(voice_); }

bool AudioSource::isPlaying() const { return AudioBackend::Current().IsPlaying(voice_); }

float AudioSource::time() const {
  if (!clip_ || !isPlaying()) return 0.f;
  return static_cast<float>(
      playhead_.Position(Time::realtimeSinceStartupAsDouble(), clip_->durationSeconds, playingLoop_));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { AudioBackend::Current().Release(voice_); }

}  // namespace engine
