/*
 * Keeps the one asset reader in a function-local static, made on first use, so reads before any
 * install find a plain one.
 */
#include "engine/core/AssetFiles.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace {

std::unique_ptr<FileReader>& Installed() {
  static std::unique_ptr<FileReader> reader = std::make_unique<PlainFileReader>();
  return reader;
}

}  // namespace

FileText PlainFileReader::Read(const std::string& path, std::size_t maxBytes) const {
  return ReadFileText(path, maxBytes);
}

bool PlainFileReader::Exists(const std::string& path) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

const FileReader& AssetFiles() { return *Installed(); }

void InstallAssetFiles(std::unique_ptr<FileReader> reader) {
  // Assigning destroys the previous reader, so a reference obtained from AssetFiles() must not be
  // kept across an install.
  Installed() = reader ? std::move(reader) : std::make_unique<PlainFileReader>();
}

}  // namespace engine
