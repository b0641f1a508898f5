#pragma once
// Asset files through SDL's file layer (SDL_RWops): plain files on a desktop, the package's assets on Android
// (a relative path is looked up inside the APK).
#include "engine/core/AssetFiles.h"

namespace engine {

class SdlFileReader final : public FileReader {
 public:
  FileText Read(const std::string& path, std::size_t maxBytes) const override;
  bool Exists(const std::string& path) const override;
};

}  // namespace engine
