#pragma once
// How the program reads the files it ships with (levels, catalogues, fonts). On a desktop they are plain files;
// on Android they sit inside the package, where only the platform's file layer (SDL_RWops) reaches them. Every
// asset read goes through the one reader installed here, so loaders do not care which it is.
//
// Contract:
// - Read() gives the whole file when it is a file of at most `maxBytes` bytes; otherwise an error that says
//   why (missing, no permission, a folder, a FIFO or device, too large), which the caller puts in its message.
//   Nothing that is not a file is ever opened for reading, so a FIFO cannot block and /dev/zero cannot fill
//   memory.
// - Exists() is true when Read() could open the path.
// - The reader is installed once at start-up, before any worker reads an asset, and never changes while they
//   run; until then (and in tests) plain files are read.
#include "engine/core/FileText.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class FileReader {
 public:
  virtual ~FileReader() = default;
  virtual FileText Read(const std::string& path, std::size_t maxBytes) const = 0;
  virtual bool Exists(const std::string& path) const = 0;
};

// Plain files through the C++ library: tests, and builds without the platform layer.
class PlainFileReader final : public FileReader {
 public:
  FileText Read(const std::string& path, std::size_t maxBytes) const override;
  bool Exists(const std::string& path) const override;
};

const FileReader& AssetFiles();
// Installs `reader` for every later read; null puts the plain reader back.
void InstallAssetFiles(std::unique_ptr<FileReader> reader);

}  // namespace engine
