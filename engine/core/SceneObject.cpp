/*
 * Builds an object around its own Transform, attaches further components and carries active-state
 * changes down the tree. Attach links a component to its object and moves the version counts
 * before registering it with the scene. SetActive starts RefreshActive, which recurses through the
 * children and has the scene wake or put to sleep each object whose effective state flips.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  // Wired by hand instead of through Attach, so this moves no version count and does not register
  // the Transform with the scene.
  auto transform = std::make_unique<Transform>();
  transform->object_ = this;
  transform->transform_ = transform.get();
  transform->isTransform_ = true;
  transform->awoken_ = true;
  transform_ = transform.get();
  // Room for the usual few (a UI object has its Transform, RectTransform and a graphic): one allocation
  // instead of one per growth step.
  components_.reserve(4);
  components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

namespace {
bool MayHearTriggers(const Component& c) {
  using Hook = Component::Hook;
  // A hook not known to be empty counts as one that may hear.
  return !(c.KnownEmpty(Hook::TriggerEnter) && c.KnownEmpty(Hook::TriggerStay) && c.KnownEmpty(Hook::TriggerExit));
}
}  // namespace

void SceneObject::NoteLeaving(const Component& c) {
  if (MayHearTriggers(c)) ++triggerHearersVersion_;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  c.transform_ = transform_;
  components_.push_back(std::move(component));
  BumpStructureVersion();
  transform_->NoteStructureChanged();
  componentsVersion_ = structureVersion_;
  if (MayHearTriggers(c)) ++triggerHearersVersion_;
  scene_->RegisterComponent(c);
  return c;
}

void SceneObject::SetActive(bool value) {
  if (destroyed_ || activeSelf_ == value) return;
  activeSelf_ = value;
  transform_->NoteStructureChanged();
  const Transform* parent = transform_->parent();
  RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  if (destroyed_) return;
  // Under an inactive parent this stays false even when activeSelf_ is true, so no hook runs until
  // the parent turns active.
  const bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (now) {
      scene_->Wake(*this);
    } else {
      scene_->Sleep(*this);
    }
  }
  // Children are visited after their parent, in sibling order; copy, since a hook may reparent.
  const std::vector<Transform*> children = transform_->children();
  for (Transform* child : children)
    if (child->parent() == transform_) child->gameObject().RefreshActive(activeInHierarchy_);
}

}  // namespace engine
