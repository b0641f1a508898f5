/*
 * Keeps one borrowed, never freed store pointer for the whole program and forwards calls to it.
 * Reads and writes fetch it through an asserting accessor, then test it themselves.
 */
#include "engine/store/Prefs.h"

#include <cassert>

#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

KeyValueStore* gStore = nullptr;

// The assert vanishes under NDEBUG, so this can return null and callers must test the result.
KeyValueStore* Store() {
  assert(gStore && "No store bound: call Prefs::Bind(store) before touching saved values");
  return gStore;
}

}  // namespace

void Prefs::Bind(KeyValueStore* store) {
  assert(store && "Prefs::Bind needs a store; use Prefs::Unbind() to detach");
  gStore = store;
}

void Prefs::Unbind() { gStore = nullptr; }

// Reads the pointer directly, so asking with nothing bound gives null without tripping the assert.
KeyValueStore* Prefs::BoundStore() { return gStore; }

bool Prefs::SetInt(std::string_view key, int32_t value) {
  KeyValueStore* s = Store();
  return s && s->SetInt(key, value);
}

bool Prefs::SetFloat(std::string_view key, float value) {
  KeyValueStore* s = Store();
  return s && s->SetFloat(key, value);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  KeyValueStore* s = Store();
  return s && s->SetString(key, value);
}

bool Prefs::WriteTogether(const std::function<bool()>& writes) {
  KeyValueStore* s = Store();
  // With no store bound, the callback is never run, so its side effects are skipped too.
  return s && s->WriteTogether(writes);
}

int32_t Prefs::GetInt(std::string_view key, int32_t def) {
  KeyValueStore* s = Store();
  return s ? s->GetInt(key, def) : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
  KeyValueStore* s = Store();
  return s ? s->GetFloat(key, def) : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  KeyValueStore* s = Store();
  return s ? s->GetString(key, def) : std::string(def);
}

bool Prefs::HasKey(std::string_view key) {
  KeyValueStore* s = Store();
  return s && s->HasKey(key);
}

}  // namespace engine
