#pragma once
// Feeds one fuzz input to an asset loader as the text of a file. A refusal (AssetError, with the file and
// field named) is the right answer to a bad file; any other exception, a crash or a sanitizer report is a
// finding.
#include "game/scenes/AssetFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

template <class Loaded, class Read>
std::optional<Loaded> FuzzAssetText(const uint8_t* data, size_t size, const char* fileName, Read read) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const nlohmann::json json = AssetNode::Parse(text, fileName);
    return read(AssetNode(json, fileName, ""));
  } catch (const AssetError&) {
    return std::nullopt;
  }
}
