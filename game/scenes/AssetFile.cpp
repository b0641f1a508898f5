#include "game/scenes/AssetFile.h"

#include "engine/core/AssetFiles.h"

#include <cmath>
#include <fmt/format.h>
#include <optional>

nlohmann::json AssetNode::Load(const std::filesystem::path& path) {
  const std::optional<std::string> text = engine::AssetFiles().Read(path.string());
  if (!text) throw AssetError(fmt::format("{}: cannot read the asset file", path.string()));
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::parse_error& e) {
    throw AssetError(fmt::format("{}: not valid JSON ({})", path.string(), e.what()));
  }
}

void AssetNode::Fail(const std::string& expected) const {
  throw AssetError(fmt::format("{}: field '{}': expected {}", file_, path_.empty() ? "(top level)" : path_, expected));
}

bool AssetNode::Has(const std::string& key) const { return value_->is_object() && value_->contains(key); }

AssetNode AssetNode::At(const std::string& key) const {
  if (!value_->is_object()) Fail("an object");
  const std::string childPath = path_.empty() ? key : path_ + "." + key;
  auto it = value_->find(key);
  if (it == value_->end()) AssetNode(*value_, file_, childPath).Fail("a value (it is missing)");
  return AssetNode(*it, file_, childPath);
}

AssetNode AssetNode::At(size_t index) const {
  if (!value_->is_array()) Fail("an array");
  const std::string childPath = fmt::format("{}[{}]", path_, index);
  if (index >= value_->size()) AssetNode(*value_, file_, childPath).Fail("an element (the array is shorter)");
  return AssetNode((*value_)[index], file_, childPath);
}

size_t AssetNode::size() const {
  if (!value_->is_array()) Fail("an array");
  return value_->size();
}

std::vector<AssetNode> AssetNode::Items() const {
  std::vector<AssetNode> out;
  for (size_t i = 0; i < size(); ++i) out.push_back(At(i));
  return out;
}

void AssetNode::OnlyKeys(std::initializer_list<const char*> known) const {
  if (!value_->is_object()) Fail("an object");
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      std::string list;
      for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      AssetNode(*it, file_, path_.empty() ? it.key() : path_ + "." + it.key())
          .Fail(fmt::format("no such field here (known fields: {})", list));
    }
  }
}

int AssetNode::Int() const {
  if (!value_->is_number_integer()) Fail("a whole number");
  const auto v = value_->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) Fail("a whole number within 32 bits");
  return static_cast<int>(v);
}

int AssetNode::IntInRange(int min, int max) const {
  const int v = Int();
  if (v < min || v > max) Fail(fmt::format("a whole number from {} to {}", min, max));
  return v;
}

float AssetNode::Float() const {
  if (!value_->is_number()) Fail("a number");
  const double v = value_->get<double>();
  if (!std::isfinite(v)) Fail("a finite number");
  return static_cast<float>(v);
}

float AssetNode::FloatInRange(float min, float max) const {
  const float v = Float();
  if (v < min || v > max) Fail(fmt::format("a number from {} to {}", min, max));
  return v;
}

bool AssetNode::Bool() const {
  if (!value_->is_boolean()) Fail("true or false");
  return value_->get<bool>();
}

std::string AssetNode::String() const {
  if (!value_->is_string()) Fail("a text");
  return value_->get<std::string>();
}

engine::Vector3 AssetNode::Vec3() const {
  if (!value_->is_array() || value_->size() != 3) Fail("an array of 3 numbers [x, y, z]");
  return {At(0).Float(), At(1).Float(), At(2).Float()};
}

engine::Color AssetNode::Color() const {
  if (!value_->is_array() || (value_->size() != 3 && value_->size() != 4)) Fail("a colour [r, g, b] or [r, g, b, a]");
  engine::Color c{At(0).FloatInRange(0, 1), At(1).FloatInRange(0, 1), At(2).FloatInRange(0, 1), 1.f};
  if (value_->size() == 4) c.a = At(3).FloatInRange(0, 1);
  return c;
}
