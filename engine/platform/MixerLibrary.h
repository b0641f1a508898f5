#pragma once
// SDL2_mixer opened at run time instead of linked into the program. Linked, the loader maps it and the
// libraries its decoders need (FLAC, Opus, Vorbis, MP3, MOD, FluidSynth and theirs) before main runs, a few
// milliseconds of every start; opened once the first frame is up, the sound costs the start nothing, and a
// device without the library plays silent instead of refusing to start.
//
// Contract:
// - Load(file) opens the library (SDL's shared-object layer: dlopen here, the package's libraries on Android)
//   and looks up every function the game uses. It returns null, after one log line naming the file and the
//   reason, when the file cannot be opened or lacks one of them; nothing is kept of a failed attempt.
// - A library that loaded stays loaded for the rest of the process, and Load of the same file returns the same
//   table again: chunks and channels may outlive a backend, never the code that frees them.
// - Main thread only.
#include <SDL_mixer.h>

#include <memory>
#include <string>

// Every SDL2_mixer function the game calls, without its "Mix_" prefix.
#define FISTLINE_MIXER_FUNCTIONS(X)                                                                          \
  X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(Volume) X(QuickLoad_RAW) X(FreeChunk)        \
  X(PlayChannel) X(HaltChannel) X(Playing) X(Pause) X(Resume)

namespace engine {

struct MixerLibrary {
  // The file the program looks for: the soname Debian ships, or the package's library on Android.
#if defined(__ANDROID__)
  static constexpr const char* kDefaultFile = "libSDL2_mixer.so";
#else
  static constexpr const char* kDefaultFile = "libSDL2_mixer-2.0.so.0";
#endif

  // The functions keep the header's exact types; decltype names them without linking them.
#define FISTLINE_MIXER_MEMBER(name) decltype(&Mix_##name) name = nullptr;
  FISTLINE_MIXER_FUNCTIONS(FISTLINE_MIXER_MEMBER)
#undef FISTLINE_MIXER_MEMBER

  static std::shared_ptr<const MixerLibrary> Load(const std::string& file = kDefaultFile);
};

}  // namespace engine
