#include "engine/platform/SdlFileReader.h"

#include <SDL_error.h>
#include <SDL_rwops.h>
#include <SDL_thread.h>

namespace engine {

namespace {

// SDL keeps its error text in storage of the calling thread and frees it only for threads SDL started itself.
// Assets are also read on workers of ours (the level files while the window opens, the first frame's
// labels), so each thread that reads frees SDL's storage as it ends.
struct SdlThreadStorageRelease {
  ~SdlThreadStorageRelease() { SDL_TLSCleanup(); }
};

void ReleaseSdlStorageAtThreadEnd() {
  thread_local SdlThreadStorageRelease release;
  static_cast<void>(release);
}

}  // namespace

std::optional<std::string> SdlFileReader::Read(const std::string& path) const {
  ReleaseSdlStorageAtThreadEnd();
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return std::nullopt;
  // Read in pieces until the end rather than trusting SDL_RWsize: a folder opens on Linux and reports a size
  // that is no file's (SDL_LoadFile would allocate it); a failed read sets SDL's error, the end does not.
  std::string bytes;
  char piece[16384];
  SDL_ClearError();
  size_t got = 0;
  while ((got = SDL_RWread(file, piece, 1, sizeof piece)) > 0) bytes.append(piece, got);
  const bool failed = SDL_GetError()[0] != '\0';
  SDL_RWclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool SdlFileReader::Exists(const std::string& path) const {
  ReleaseSdlStorageAtThreadEnd();
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return false;
  // A folder opens too but has no bytes to give: one read tells them apart.
  char one = 0;
  SDL_ClearError();
  SDL_RWread(file, &one, 1, 1);
  const bool readable = SDL_GetError()[0] == '\0';
  SDL_RWclose(file);
  return readable;
}

}  // namespace engine
