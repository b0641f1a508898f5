#include "engine/core/AssetFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

namespace {

std::unique_ptr<FileReader>& Installed() {
  static std::unique_ptr<FileReader> reader = std::make_unique<PlainFileReader>();
  return reader;
}

}  // namespace

std::optional<std::string> PlainFileReader::Read(const std::string& path) const {
  // A folder opens as a stream on Linux and reads as nothing: it is not a file to read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool PlainFileReader::Exists(const std::string& path) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

const FileReader& AssetFiles() { return *Installed(); }

void InstallAssetFiles(std::unique_ptr<FileReader> reader) {
  Installed() = reader ? std::move(reader) : std::make_unique<PlainFileReader>();
}

}  // namespace engine
