#pragma once
// Asset files through SDL's file layer (SDL_RWops): plain files on a desktop, the package's assets on Android
// (a relative path is looked up inside the APK).
#include "engine/core/AssetFiles.h"

namespace engine {

class SdlFileReader final : public FileReader {
 public:
  std::optional<std::string> Read(const std::string& path) const override;
  bool Exists(const std::string& path) const override;
};

}  // namespace engine
