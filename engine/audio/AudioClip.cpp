#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

namespace engine {

bool AudioSamples::IsValid() const { return sampleRate > 0 && (channels == 1 || channels == 2); }

double AudioSamples::durationSeconds() const {
  if (!IsValid()) return 0;
  return static_cast<double>(frameCount()) / sampleRate;
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, double durationSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->durationSeconds = durationSeconds > 0 ? durationSeconds : 0;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, AudioSamples samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  if (!samples.IsValid()) {
    Log::Warning("Audio clip \"{}\": {} channels at {} Hz is not playable (expected 1 or 2 channels at a positive "
                 "rate); it stays silent",
                 clip->name, samples.channels, samples.sampleRate);
    return clip;
  }
  clip->durationSeconds = samples.durationSeconds();
  clip->samples = std::make_shared<const AudioSamples>(std::move(samples));
  return clip;
}

}  // namespace engine
