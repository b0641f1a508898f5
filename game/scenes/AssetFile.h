#pragma once
// Reading the game's JSON assets with validation: every failure names the file, the field and what was
// expected, so a bad asset stops the program with a message a designer can act on.
#include "engine/math/Math.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A JSON value inside a named file, with its path ("gates[2].value") for messages.
class AssetNode {
 public:
  AssetNode(const nlohmann::json& value, std::string file, std::string path)
      : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

  // An asset file is small (the largest shipped one is 10 kB); anything past this is not one of ours.
  static constexpr size_t kMaxFileBytes = 1024 * 1024;

  static nlohmann::json Load(const std::filesystem::path& path);  // throws AssetError
  // The JSON text of the file named `file`; a syntax error or a number beyond range names the field it is in.
  static nlohmann::json Parse(const std::string& text, const std::string& file);  // throws AssetError

  bool Has(const std::string& key) const;
  AssetNode At(const std::string& key) const;  // required member
  AssetNode At(size_t index) const;
  size_t size() const;  // array length (requires an array)
  std::vector<AssetNode> Items() const;
  // Members must all be among `known` (catches typos in designer data).
  void OnlyKeys(std::initializer_list<const char*> known) const;

  int Int() const;
  int IntInRange(int min, int max) const;
  float Float() const;
  float FloatInRange(float min, float max) const;
  bool Bool() const;
  std::string String() const;
  engine::Vector3 Vec3() const;
  // Each coordinate within its own range (the message names the coordinate: "player[0]").
  engine::Vector3 Vec3InRange(const engine::Vector3& min, const engine::Vector3& max) const;
  engine::Color Color() const;  // [r, g, b] or [r, g, b, a], each 0..1

  // Optional members with a default.
  int Int(const std::string& key, int def) const { return Has(key) ? At(key).Int() : def; }
  float Float(const std::string& key, float def) const { return Has(key) ? At(key).Float() : def; }
  bool Bool(const std::string& key, bool def) const { return Has(key) ? At(key).Bool() : def; }

  [[noreturn]] void Fail(const std::string& expected) const;
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  const nlohmann::json& json() const { return *value_; }

 private:
  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
};
