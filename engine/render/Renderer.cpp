/*
 * Keeps slots_ and owned_ the same length: each path that adds or replaces materials updates both,
 * since OwnCopy reads them with one slot number.
 */
#include "engine/render/Renderer.h"

namespace engine {

MaterialRef Renderer::sharedMaterial() const { return slots_.empty() ? nullptr : slots_.front(); }

void Renderer::SetSharedMaterial(MaterialRef material) {
  if (slots_.empty()) {
    slots_.push_back(std::move(material));
    owned_.push_back(false);
    return;
  }
  slots_[0] = std::move(material);
  owned_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialRef> materials) {
  slots_ = std::move(materials);
  // Resizing alone would keep old true flags, and OwnCopy would then hand out a shared asset as if
  // it were a copy.
  owned_.assign(slots_.size(), false);
}

MaterialRef Renderer::OwnCopy(size_t slot) {
  if (!owned_[slot]) {
    const MaterialRef& shared = slots_[slot];
    auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("Default");
    copy->name += " (Instance)";
    // `shared` refers to this very slot, so the copy must be finished before this assignment.
    slots_[slot] = std::move(copy);
    owned_[slot] = true;
  }
  return slots_[slot];
}

MaterialRef Renderer::material() {
  if (slots_.empty()) {
    slots_.push_back(nullptr);
    owned_.push_back(false);
  }
  return OwnCopy(0);
}

std::vector<MaterialRef> Renderer::materials() {
  std::vector<MaterialRef> out;
  out.reserve(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) out.push_back(OwnCopy(i));
  return out;
}

}  // namespace engine
