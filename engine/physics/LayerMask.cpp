/*
 * Keeps layer names in one process-wide table indexed by layer, where an empty string marks an
 * unnamed layer and lookups scan from 0 up.
 */
#include "engine/physics/LayerMask.h"

#include <array>
#include <cassert>

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
  // Built on first use, so a call during static initialization already finds the predefined names.
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[2] = "Ignore Raycast";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would match one, layer 1 in the predefined
  // table.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

// With the predefined names, "Default" and "UI" give 1 | 32 = 33.
int LayerMask::MaskOf(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= Bit(layer);
  return mask;
}

void LayerMask::Define(int layer, std::string name) {
  assert(layer >= 0 && layer < kLayerCount && "LayerMask::Define: layers are 0 to 31");
  assert(!name.empty() && "LayerMask::Define: a layer needs a name");
  if (layer < 0 || layer >= kLayerCount || name.empty()) return;
  // One name, one layer: a name moved to another index leaves its old one unnamed.
  auto& names = Names();
  // Clearing comes before the assignment, so giving a layer its current name again keeps it.
  for (auto& n : names)
    if (n == name) n.clear();
  names[layer] = std::move(name);
}

}  // namespace engine
