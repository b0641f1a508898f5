#pragma once
// Named layers (0 to 31) and bit masks over them. An object's layer is SceneObject::layer(); raycasts take
// a mask with bit L set for every layer L they may hit. The registry is process-wide, like the project's
// layer table: 0 "Default", 2 "Ignore Raycast" and 5 "UI" are predefined; the game names its own with
// Define (for example Define(8, "Enemy")) before it builds scenes.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  static constexpr int kLayerCount = 32;

  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}  // NOLINT: a mask is an int wherever one is expected
  constexpr operator int() const { return value; }
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value & Bit(layer)) != 0; }

  // The layer of that name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // The mask of the named layers; names that no layer has add nothing.
  template <class... Names>
  static int GetMask(const Names&... names) {
    return MaskOf({std::string_view(names)...});
  }
  // Names (or renames) a layer. An index outside 0..31 or an empty name is a programmer error: it asserts
  // in debug builds and changes nothing in release builds.
  static void Define(int layer, std::string name);

  static constexpr int Bit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }

 private:
  static int MaskOf(std::initializer_list<std::string_view> names);
};

}  // namespace engine
