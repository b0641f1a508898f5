/*
 * Fills a table of function pointers from a shared library opened at run time and keeps it under
 * the exact file string, so a repeated request skips the opening. One unresolved function rejects
 * the whole table.
 */
#include "engine/platform/MixerLibrary.h"

#include "engine/core/Log.h"

#include <SDL_loadso.h>

#include <map>

namespace engine {

namespace {

// Keeps only the first name that fails; later lookups still run but leave missing as it is.
template <class Function>
void Resolve(void* library, const char* name, Function& into, std::string& missing) {
  into = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
  if (!into && missing.empty()) missing = name;
}

}  // namespace

std::shared_ptr<const MixerLibrary> MixerLibrary::Load(const std::string& file) {
  // Never closed: a chunk freed or a device closed after the last backend went still calls into it.
  static std::map<std::string, std::shared_ptr<const MixerLibrary>> loaded;
  if (auto it = loaded.find(file); it != loaded.end()) return it->second;

  void* library = SDL_LoadObject(file.c_str());
  if (!library) {
    Log::Warning("Audio: cannot open the mixer library {} ({}); the game runs silent", file, SDL_GetError());
    return nullptr;
  }
  auto table = std::make_shared<MixerLibrary>();
  std::string missing;
// For OpenAudio this looks up "Mix_OpenAudio" and stores the result in table->OpenAudio.
#define FISTLINE_MIXER_RESOLVE(name) Resolve(library, "Mix_" #name, table->name, missing);
  FISTLINE_MIXER_FUNCTIONS(FISTLINE_MIXER_RESOLVE)
#undef FISTLINE_MIXER_RESOLVE
  if (!missing.empty()) {
    Log::Warning("Audio: the mixer library {} has no {} (older than SDL2_mixer 2.6?); the game runs silent", file,
                 missing);
    SDL_UnloadObject(library);
    return nullptr;
  }
  // Reached only with every pointer set, so a file that failed is tried afresh at the next call.
  loaded.emplace(file, table);
  return table;
}

}  // namespace engine
