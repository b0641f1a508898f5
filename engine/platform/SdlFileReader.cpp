#include "engine/platform/SdlFileReader.h"

#include <SDL_error.h>
#include <SDL_rwops.h>
#include <SDL_thread.h>
#include <fmt/format.h>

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

FileText SdlFileReader::Read(const std::string& path, std::size_t maxBytes) const {
  FileText out;
  // SDL opens with fopen, which a FIFO blocks and after which a device never ends: what is on disk and not
  // a file is refused before SDL sees it.
  out.error = NotAFileOnDisk(path);
  if (!out.error.empty()) return out;
  ReleaseSdlStorageAtThreadEnd();
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    out.error = fmt::format("cannot be read ({})", SDL_GetError());
    return out;
  }
  // Read in pieces until the end rather than trusting SDL_RWsize: a folder opens on Linux and reports a size
  // that is no file's (SDL_LoadFile would allocate it); a failed read sets SDL's error, the end does not.
  char piece[16384];
  SDL_ClearError();
  size_t got = 0;
  while ((got = SDL_RWread(file, piece, 1, sizeof piece)) > 0) {
    if (out.text.size() + got > maxBytes) {
      out.error = fmt::format("is larger than {} bytes, the most accepted", maxBytes);
      break;
    }
    out.text.append(piece, got);
  }
  if (out.error.empty() && SDL_GetError()[0] != '\0') out.error = fmt::format("cannot be read ({})", SDL_GetError());
  SDL_RWclose(file);
  if (!out.error.empty()) out.text.clear();
  return out;
}

bool SdlFileReader::Exists(const std::string& path) const {
  if (!NotAFileOnDisk(path).empty()) return false;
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
