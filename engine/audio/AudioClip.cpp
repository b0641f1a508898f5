/*
 * Builds clips and makes the samples of the deferred kind at their first read. FromSamples and
 * MadeOnFirstUse check the format first, so an unplayable one gives a clip of length 0 and a
 * warning, not a failure. A deferred clip takes its length from the announced frame count; its
 * maker waits in a Pending object, which copies of the ClipSamples share, so a read through one
 * copy serves them all.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <cassert>

namespace engine {

namespace {

void WarnUnplayable(const std::string& name, int32_t channels, int32_t sampleRate) {
  Log::Warning("Audio clip \"{}\": {} channels at {} Hz is not playable (expected 1 or 2 channels at a positive "
               "rate); it stays silent",
               name, channels, sampleRate);
}

}  // namespace

bool AudioSamples::IsValid() const { return sampleRate > 0 && (channels == 1 || channels == 2); }

double AudioSamples::durationSeconds() const {
  if (!IsValid()) return 0;
  return static_cast<double>(frameCount()) / sampleRate;
}

ClipSamples ClipSamples::MadeOnFirstUse(std::function<AudioSamples()> make) {
  ClipSamples out;
  // An empty function gives an empty ClipSamples, which tests as null, where calling it later
  // would throw std::bad_function_call.
  if (!make) return out;
  out.pending_ = std::make_shared<Pending>();
  out.pending_->make = std::move(make);
  return out;
}

const std::shared_ptr<const AudioSamples>& ClipSamples::get() const {
  if (!pending_) return ready_;
  Pending& p = *pending_;
  // If make throws, the once flag stays unset and the exception reaches the reader; make is still
  // in place, so the next read tries again.
  std::call_once(p.once, [&p] {
    p.samples = std::make_shared<const AudioSamples>(p.make());
    // What it was made from is not needed again (a recipe can be large).
    p.make = nullptr;
    // Pairs with the acquire load in made(), which does not go through the once flag: a thread
    // that sees true there also sees the finished samples.
    p.done.store(true, std::memory_order_release);
  });
  return p.samples;
}

bool ClipSamples::made() const {
  if (!pending_) return ready_ != nullptr;
  return pending_->done.load(std::memory_order_acquire);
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
    WarnUnplayable(clip->name, samples.channels, samples.sampleRate);
    return clip;
  }
  clip->durationSeconds = samples.durationSeconds();
  clip->samples = std::make_shared<const AudioSamples>(std::move(samples));
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::MadeOnFirstUse(std::string name, int32_t sampleRate, int32_t channels,
                                                           int64_t frames, std::function<AudioSamples()> make) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  AudioSamples format;
  format.sampleRate = sampleRate;
  format.channels = channels;
  if (!format.IsValid()) {
    WarnUnplayable(clip->name, channels, sampleRate);
    return clip;
  }
  // 44100 frames at 22050 Hz give 2 seconds; a zero or negative count gives 0.
  clip->durationSeconds = frames > 0 ? static_cast<double>(frames) / sampleRate : 0;
  // The maker holds its own copy of the name. Capturing the clip pointer would form a cycle
  // through samples that keeps an unread clip alive.
  const std::string clipName = clip->name;
  clip->samples = ClipSamples::MadeOnFirstUse([make = std::move(make), sampleRate, channels, frames, clipName] {
    AudioSamples made = make();
    assert(made.sampleRate == sampleRate && made.channels == channels && made.frameCount() == frames &&
           "a clip made on first use must keep the format and length it was announced with");
    // Where NDEBUG removes the assert, a mismatch is only logged: the samples are used as made,
    // while durationSeconds keeps the announced length.
    if (made.sampleRate != sampleRate || made.channels != channels || made.frameCount() != frames)
      Log::Warning("Audio clip \"{}\": made {} frames of {} channels at {} Hz, announced {} of {} at {}", clipName,
                   made.frameCount(), made.channels, made.sampleRate, frames, channels, sampleRate);
    return made;
  });
  return clip;
}

}  // namespace engine
