#include "engine/platform/SdlMixerBackend.h"

#include "engine/audio/Playhead.h"
#include "engine/core/Log.h"
#include "engine/platform/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Pitches closer than this share one converted chunk; a slider dragging the pitch would otherwise fill the cache.
constexpr double kPitchStep = 1.0 / 1000.0;
// Below this the clip is held where it is: nothing sounds and the voice never ends by itself.
constexpr float kHeldPitch = 0.01f;
// Chunks kept beyond those voices use now; the least recently used go first.
constexpr size_t kCacheLimit = 64;
constexpr int kFirstChannels = 16;
// The game's sounds are synthesized at 22,050 Hz, so a faster device would only double every converted clip
// (a 16 s tune is 1.4 MB at this rate) and the mixing work, with nothing more to hear. Half the buffer keeps
// the same latency (23 ms).
constexpr int kDeviceRate = 22050;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct ChunkKey {
  const AudioSamples* samples = nullptr;
  long pitchSteps = 0;  // signed: a negative pitch is the reversed clip
  bool operator<(const ChunkKey& o) const {
    return samples != o.samples ? std::less<const AudioSamples*>()(samples, o.samples) : pitchSteps < o.pitchSteps;
  }
  bool operator==(const ChunkKey& o) const { return samples == o.samples && pitchSteps == o.pitchSteps; }
};

struct CachedChunk {
  std::shared_ptr<const AudioSamples> keepAlive;  // the key's pointer stays unique while the entry lives
  std::vector<Uint8> pcm;                         // device format; the chunk points into it
  Mix_Chunk* chunk = nullptr;
  uint64_t lastUse = 0;
};

struct Voice {
  int channel = -1;
  VoiceSettings settings;
  std::shared_ptr<const AudioSamples> samples;
  double duration = 0;
  Playhead playhead;
  bool started = false;
  bool held = false;     // pitch near 0: silent and never ending
  bool timed = false;    // no samples (or no device): silent, ends after its length
  bool hasKey = false;
  ChunkKey key;
  Mix_Chunk* partial = nullptr;  // the rest of a one-shot after a pitch change; points into the cached pcm
  uint32_t chunkBytes = 0;
};

}  // namespace

struct SdlMixerBackend::State {
  std::string libraryFile;
  std::shared_ptr<const MixerLibrary> mix;  // loaded by the first Open
  bool open = false;
  int deviceRate = 0;
  Uint16 deviceFormat = 0;
  int deviceChannels = 0;
  int frameBytes = 0;
  int allocatedChannels = 0;
  std::vector<int> freeChannels;
  std::unordered_map<VoiceId, Voice> voices;
  std::map<ChunkKey, CachedChunk> cache;
  uint64_t useCounter = 0;

  void FreePartial(Voice& v) {
    if (v.partial) {
      if (v.channel >= 0) mix->HaltChannel(v.channel);
      mix->FreeChunk(v.partial);
      v.partial = nullptr;
    }
  }

  int TakeChannel() {
    if (freeChannels.empty()) {
      const int grown = std::max(kFirstChannels, allocatedChannels * 2);
      mix->AllocateChannels(grown);
      for (int c = grown - 1; c >= allocatedChannels; --c) freeChannels.push_back(c);
      allocatedChannels = grown;
    }
    const int c = freeChannels.back();
    freeChannels.pop_back();
    mix->Volume(c, MIX_MAX_VOLUME);
    return c;
  }

  static long PitchSteps(float pitch) { return std::lround(static_cast<double>(pitch) / kPitchStep); }

  void Evict() {
    while (cache.size() > kCacheLimit) {
      auto oldest = cache.end();
      for (auto it = cache.begin(); it != cache.end(); ++it) {
        const bool used = std::any_of(voices.begin(), voices.end(),
                                      [&](const auto& kv) { return kv.second.hasKey && kv.second.key == it->first; });
        if (!used && (oldest == cache.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
      }
      if (oldest == cache.end()) return;  // every chunk is in use
      mix->FreeChunk(oldest->second.chunk);
      cache.erase(oldest);
    }
  }

  // The clip converted to the device's format at `pitch`, made on first use.
  CachedChunk* ChunkFor(const std::shared_ptr<const AudioSamples>& samples, float pitch, ChunkKey& keyOut) {
    const ChunkKey key{samples.get(), PitchSteps(pitch)};
    keyOut = key;
    if (auto it = cache.find(key); it != cache.end()) {
      it->second.lastUse = ++useCounter;
      return &it->second;
    }
    const double rate = std::fabs(key.pitchSteps * kPitchStep);
    std::vector<int16_t> source = samples->data;
    const int channels = samples->channels;
    source.resize(static_cast<size_t>(samples->frameCount() * channels));
    if (key.pitchSteps < 0) {
      // Backwards: reverse whole frames so stereo pairs stay together.
      const size_t frames = source.size() / static_cast<size_t>(channels);
      for (size_t i = 0; i < frames / 2; ++i)
        for (int c = 0; c < channels; ++c)
          std::swap(source[i * channels + c], source[(frames - 1 - i) * channels + c]);
    }
    // Resampling from rate·pitch to the device rate plays the clip `pitch` times as fast.
    const int sourceRate = std::max(1, static_cast<int>(std::lround(samples->sampleRate * rate)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), sourceRate, deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceRate) < 0) {
      Log::Warning("Audio: cannot convert a clip from {} Hz to the device's {} Hz ({}); it stays silent", sourceRate,
                   deviceRate, SDL_GetError());
      return nullptr;
    }
    CachedChunk entry;
    entry.keepAlive = samples;
    const size_t bytes = source.size() * sizeof(int16_t);
    entry.pcm.resize(std::max<size_t>(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)), 1));
    std::memcpy(entry.pcm.data(), source.data(), bytes);
    size_t converted = bytes;
    if (cvt.needed) {
      cvt.buf = entry.pcm.data();
      cvt.len = static_cast<int>(bytes);
      if (SDL_ConvertAudio(&cvt) < 0) {
        Log::Warning("Audio: converting a clip for the device failed ({}); it stays silent", SDL_GetError());
        return nullptr;
      }
      converted = static_cast<size_t>(cvt.len_cvt);
    }
    converted -= converted % static_cast<size_t>(frameBytes);
    entry.pcm.resize(std::max<size_t>(converted, 1));
    if (converted == 0) return nullptr;
    entry.chunk = mix->QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(converted));
    if (!entry.chunk) return nullptr;
    entry.lastUse = ++useCounter;
    auto [it, inserted] = cache.emplace(key, std::move(entry));
    (void)inserted;
    // The vector moved, but its heap buffer (what the chunk points at) did not.
    CachedChunk* made = &it->second;
    Evict();
    return cache.count(key) ? made : nullptr;
  }

  // Starts the voice's clip from `fromSeconds` into it with its current settings.
  void Start(Voice& v, double fromSeconds) {
    FreePartial(v);
    if (v.channel >= 0) mix->HaltChannel(v.channel);
    v.held = false;
    v.timed = false;
    v.hasKey = false;
    v.chunkBytes = 0;
    v.started = true;
    if (!open || !v.samples || v.samples->data.empty()) {
      v.timed = true;
      return;
    }
    if (std::fabs(v.settings.pitch) < kHeldPitch) {
      v.held = true;
      return;
    }
    if (v.channel < 0) v.channel = TakeChannel();
    mix->Volume(v.channel, static_cast<int>(std::lround(std::clamp(v.settings.volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    ChunkKey key;
    CachedChunk* cached = ChunkFor(v.samples, v.settings.pitch, key);
    if (!cached) {
      v.timed = true;
      return;
    }
    v.key = key;
    v.hasKey = true;
    Mix_Chunk* chunk = cached->chunk;
    if (fromSeconds > 0 && v.duration > 0 && !v.settings.loop) {
      const double fraction = std::clamp(fromSeconds / v.duration, 0.0, 1.0);
      const Uint32 frames = cached->chunk->alen / static_cast<Uint32>(frameBytes);
      const Uint32 skip = static_cast<Uint32>(fraction * frames) * static_cast<Uint32>(frameBytes);
      if (skip >= cached->chunk->alen) {
        v.started = false;  // it was already at its end
        return;
      }
      v.partial = mix->QuickLoad_RAW(cached->chunk->abuf + skip, cached->chunk->alen - skip);
      if (v.partial) chunk = v.partial;
    }
    v.chunkBytes = chunk->alen;
    if (mix->PlayChannel(v.channel, chunk, v.settings.loop ? -1 : 0) < 0) {
      Log::Warning("Audio: the mixer refused to play a clip ({}); it stays silent", Mix_GetError());
      v.timed = true;
    }
  }
};

SdlMixerBackend::SdlMixerBackend(std::string libraryFile) : state_(std::make_unique<State>()) {
  state_->libraryFile = std::move(libraryFile);
}

SdlMixerBackend::~SdlMixerBackend() { Close(); }

bool SdlMixerBackend::Open() {
  if (state_->open) return true;
  if (!state_->mix) state_->mix = MixerLibrary::Load(state_->libraryFile);
  if (!state_->mix) return false;  // the loader said why
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    Log::Warning("Audio: no audio subsystem ({}); the game runs silent", SDL_GetError());
    return false;
  }
  if (state_->mix->OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, 512) < 0) {
    Log::Warning("Audio: cannot open an audio device ({}); the game runs silent. SDL_AUDIODRIVER picks another "
                 "driver",
                 Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  state_->mix->QuerySpec(&rate, &format, &channels);
  State& s = *state_;
  s.open = true;
  s.deviceRate = rate;
  s.deviceFormat = format;
  s.deviceChannels = channels;
  s.frameBytes = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels);
  s.allocatedChannels = 0;
  s.freeChannels.clear();
  state_->mix->AllocateChannels(0);
  return true;
}

void SdlMixerBackend::Close() {
  State& s = *state_;
  if (!s.open) return;
  state_->mix->HaltChannel(-1);
  for (auto& [id, v] : s.voices) {
    s.FreePartial(v);
    v.channel = -1;
    v.started = false;
    v.hasKey = false;
  }
  for (auto& [key, entry] : s.cache) state_->mix->FreeChunk(entry.chunk);
  s.cache.clear();
  s.freeChannels.clear();
  s.allocatedChannels = 0;
  state_->mix->AllocateChannels(0);
  state_->mix->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

bool SdlMixerBackend::isOpen() const { return state_->open; }

void SdlMixerBackend::Play(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) {
  Voice& v = state_->voices[voice];
  v.settings = settings;
  v.settings.volume = std::clamp(settings.volume, 0.f, 1.f);
  // A clip made on first use is made here, on its first play that can be heard.
  v.samples = state_->open ? clip.samples.get() : nullptr;
  v.duration = clip.durationSeconds;
  v.playhead.Start(Now(), settings.pitch);
  state_->Start(v, 0);
}

void SdlMixerBackend::Stop(VoiceId voice) {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end()) return;
  Voice& v = it->second;
  state_->FreePartial(v);
  if (v.channel >= 0) state_->mix->HaltChannel(v.channel);
  v.started = false;
  v.held = false;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end()) return;
  Voice& v = it->second;
  v.settings.volume = std::clamp(volume, 0.f, 1.f);
  if (v.channel >= 0)
    state_->mix->Volume(v.channel, static_cast<int>(std::lround(v.settings.volume * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::SetPitch(VoiceId voice, float pitch) {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end()) return;
  Voice& v = it->second;
  const bool playing = IsPlaying(voice);
  const double now = Now();
  const double position = v.playhead.Position(now, v.duration, v.settings.loop);
  const bool turned = (pitch < 0) != (v.settings.pitch < 0);
  v.settings.pitch = pitch;
  v.playhead.SetPitch(now, pitch);
  if (!playing || v.timed) return;
  if (v.settings.loop) {
    v.playhead.Start(now, pitch);
    state_->Start(v, 0);
    return;
  }
  // Seconds already played, measured in the direction the clip now runs.
  state_->Start(v, turned ? v.duration - position : position);
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end()) return false;
  const Voice& v = it->second;
  if (!v.started) return false;
  if (v.held) return true;
  if (v.timed) return v.playhead.IsSounding(Now(), v.duration, v.settings.loop);
  return v.channel >= 0 && state_->mix->Playing(v.channel) != 0;
}

void SdlMixerBackend::SetPaused(bool paused) {
  if (!isOpen()) return;
  // Every channel: the game pauses none of its own, so resuming all of them brings back exactly what was heard.
  if (paused) state_->mix->Pause(-1);
  else state_->mix->Resume(-1);
}

void SdlMixerBackend::Release(VoiceId voice) {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end()) return;
  Voice& v = it->second;
  state_->FreePartial(v);
  if (v.channel >= 0 && state_->open) {
    state_->mix->HaltChannel(v.channel);
    state_->freeChannels.push_back(v.channel);
  }
  state_->voices.erase(it);
}

int SdlMixerBackend::PlayingChannelCount() const { return state_->open ? state_->mix->Playing(-1) : 0; }

size_t SdlMixerBackend::CachedChunkCount() const { return state_->cache.size(); }

uint32_t SdlMixerBackend::VoiceChunkBytes(VoiceId voice) const {
  auto it = state_->voices.find(voice);
  return it == state_->voices.end() ? 0 : it->second.chunkBytes;
}

float SdlMixerBackend::VoiceChannelVolume(VoiceId voice) const {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end() || it->second.channel < 0 || !state_->open) return -1;
  return static_cast<float>(state_->mix->Volume(it->second.channel, -1)) / MIX_MAX_VOLUME;
}

}  // namespace engine
