#pragma once
// Base of everything drawn with materials. A renderer holds one or more material slots that normally
// point at shared assets: sharedMaterial()/sharedMaterials() hand out the assets themselves, so changing
// them changes every renderer that shares them. material()/materials() give this renderer its own copy
// of a slot on first use (later calls return the same copy), so a colour flash on one character leaves
// the others alone. Assigning a material (SetSharedMaterial) puts the asset itself in the slot; the next
// material() call copies it again.
// A renderer that is disabled, or whose object is inactive, is not drawn.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class Renderer : public Component {
 public:
  // Slot 0; null when the renderer has no material.
  MaterialRef sharedMaterial() const;
  void SetSharedMaterial(MaterialRef material);
  const std::vector<MaterialRef>& sharedMaterials() const { return slots_; }
  void SetSharedMaterials(std::vector<MaterialRef> materials);

  // Slot 0 as this renderer's own copy, made on first use. A renderer without any material gets a new
  // default (white) material of its own, so callers can always colour what they get.
  MaterialRef material();
  // Every slot as this renderer's own copy (made on first use per slot).
  std::vector<MaterialRef> materials();
  void SetMaterials(std::vector<MaterialRef> materials) { SetSharedMaterials(std::move(materials)); }

 private:
  MaterialRef OwnCopy(size_t slot);

  std::vector<MaterialRef> slots_;
  // Whether the material in each slot is this renderer's own copy (true) or a shared asset.
  std::vector<bool> owned_;
};

}  // namespace engine
