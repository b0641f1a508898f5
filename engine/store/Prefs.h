#pragma once
// The game's door to the save file: static calls over the one KeyValueStore the app binds at start-up.
//
// Contract: the app (or a test fixture) binds a store before any scene is built and unbinds it before the store
// is destroyed. Every call goes straight to the bound store (see KeyValueStore for commit and kind rules).
// Using Prefs with no store bound is a programmer mistake: it asserts in debug builds; in release builds reads
// return their default and writes do nothing and return false. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore;

class Prefs {
 public:
  static void Bind(KeyValueStore* store);
  static void Unbind();
  static KeyValueStore* BoundStore();

  static bool SetInt(std::string_view key, int32_t value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);
  // The sets made by `writes` reach the file together or not at all (see KeyValueStore::WriteTogether).
  static bool WriteTogether(const std::function<bool()>& writes);

  static int32_t GetInt(std::string_view key, int32_t def = 0);
  static float GetFloat(std::string_view key, float def = 0.f);
  static std::string GetString(std::string_view key, std::string_view def = "");
  static bool HasKey(std::string_view key);
};

}  // namespace engine
