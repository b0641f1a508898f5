/*
 * Logs each voice command, then hands it to NullAudioBackend, so voices keep their timing while
 * tests read the log. The lookups scan that log and not the live voices, so ClearCalls also
 * empties what they can find.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/core/Engine.h"

namespace engine {

RecordingAudioBackend& RecordingAudioBackend::Install() {
  // The services take ownership of the recorder, so the returned reference is good only while they
  // hold it.
  auto& backend = Engine::Current().services().Set<AudioBackend>(std::make_unique<RecordingAudioBackend>());
  return static_cast<RecordingAudioBackend&>(backend);
}

void RecordingAudioBackend::Play(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) {
  calls_.push_back({CallKind::Play, voice, clip.name, settings.volume, settings.pitch, settings.loop});
  NullAudioBackend::Play(voice, clip, settings);
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  // The zeros are fillers for fields that a Stop does not have, not values the voice was given.
  calls_.push_back({CallKind::Stop, voice, {}, 0, 0, false});
  NullAudioBackend::Stop(voice);
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
  calls_.push_back({CallKind::SetVolume, voice, {}, volume, 0, false});
  NullAudioBackend::SetVolume(voice, volume);
}

void RecordingAudioBackend::SetPitch(VoiceId voice, float pitch) {
  calls_.push_back({CallKind::SetPitch, voice, {}, 0, pitch, false});
  NullAudioBackend::SetPitch(voice, pitch);
}

void RecordingAudioBackend::Release(VoiceId voice) {
  calls_.push_back({CallKind::Release, voice, {}, 0, 0, false});
  NullAudioBackend::Release(voice);
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::CallsOf(CallKind kind) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::CallsFor(VoiceId voice) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.voice == voice) out.push_back(c);
  return out;
}

float RecordingAudioBackend::LastVolume(VoiceId voice) const {
  // Searches from the newest call and skips kinds whose volume is a filler: Play at 0.5, SetVolume
  // 0.2, then Stop gives 0.2, not 0.
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->voice == voice && (it->kind == CallKind::Play || it->kind == CallKind::SetVolume)) return it->volume;
  return -1;
}

}  // namespace engine
