#pragma once
// A list that saves itself into the save file as one JSON text and loads itself back whole.
//
// The saved text is part of the save format and never changes: one object with the single member "list", an
// array of the elements in order, no whitespace: {"list":[3,-1,7]}, {"list":[{"id":4,"count":2,"level":1}]},
// {"list":[]}. Numbers are plain decimals. A record element type provides, next to its declaration,
//   void to_json(nlohmann::ordered_json&, const T&)     writing its members in declared order, and
//   void from_json(const nlohmann::ordered_json&, T&)   (JsonMemberToInteger reads ints strictly).
//
// The list is held by shared pointer because a container built from an existing list works on that very list:
// elements added through either show in both. Load and LoadStatic start a new list, as a reload should, so a
// list shared before the load keeps its old elements. Copies of a container share its list.
//
// A stored text that is not valid JSON or not of this form loads as an empty list, logs one line naming the
// key and leaves the stored text as it is. Main thread only, like the store.
#include <nlohmann/json.hpp>

#include <cassert>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/helpers/JsonElements.h"
#include "game/helpers/JsonText.h"

namespace Korvel::Helpers {

template <class T>
class SerializedList {
  static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no element references; use uint8_t elements");

 public:
  SerializedList() : list(std::make_shared<std::vector<T>>()) {}
  // Wraps `sharedList` itself, not a copy.
  explicit SerializedList(std::shared_ptr<std::vector<T>> sharedList) : list(std::move(sharedList)) {
    assert(list && "SerializedList needs a list to wrap");
    if (!list) list = std::make_shared<std::vector<T>>();
  }

  std::shared_ptr<std::vector<T>> list;

  int Count() const { return static_cast<int>(list->size()); }
  T& operator[](int index) {
    assert(index >= 0 && index < Count() && "SerializedList index out of range");
    return list->at(static_cast<size_t>(index));
  }
  const T& operator[](int index) const {
    assert(index >= 0 && index < Count() && "SerializedList index out of range");
    return list->at(static_cast<size_t>(index));
  }
  void Add(T item) { list->push_back(std::move(item)); }

  operator std::vector<T>&() const { return *list; }

  // Stores the saved text under `keyword`, replacing whatever was there.
  void Save(std::string_view keyword) const { engine::Prefs::SetString(keyword, ToJsonText()); }
  // `list` becomes the list saved under `keyword`, or a new empty list when nothing (readable) is saved.
  void Load(std::string_view keyword) { list = Loaded(keyword).list; }

  static void SaveStatic(const SerializedList& container, std::string_view keyword) { container.Save(keyword); }
  static void LoadStatic(SerializedList& container, std::string_view keyword) { container = Loaded(keyword); }

  // The saved text of this list.
  std::string ToJsonText() const {
    if constexpr (WritesJsonText<T>) {
      std::string text;
      // About a dozen characters per integer record member; one reallocation at worst.
      text.reserve(12 + list->size() * 16);
      JsonListText writer(text);
      for (const T& item : *list) writer.Add(item);
      writer.Close();
      return text;
    }
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    for (const T& item : *list) elements.push_back(item);
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["list"] = std::move(elements);
    // Replacing bad UTF-8 keeps a stray string element from throwing out of a save.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  // Reads saved text; on failure gives nothing and says why in `error`.
  static std::optional<SerializedList> FromJsonText(std::string_view text, std::string& error) {
    const nlohmann::ordered_json root = nlohmann::ordered_json::parse(text, nullptr, false);
    if (root.is_discarded()) {
      error = "not valid JSON";
      return std::nullopt;
    }
    if (!root.is_object() || root.size() != 1 || !root.contains("list") || !root["list"].is_array()) {
      error = "expected {\"list\":[...]} and nothing else";
      return std::nullopt;
    }
    SerializedList loaded;
    const nlohmann::ordered_json& elements = root["list"];
    loaded.list->reserve(elements.size());
    try {
      for (const nlohmann::ordered_json& element : elements) loaded.list->push_back(JsonToElement<T>(element));
    } catch (const std::exception& e) {
      error = "element " + std::to_string(loaded.list->size()) + ": " + e.what();
      return std::nullopt;
    }
    return loaded;
  }

 private:
  static SerializedList Loaded(std::string_view keyword) {
    if (!engine::Prefs::HasKey(keyword)) return SerializedList();
    std::string error;
    // A key of another kind reads as "", which is reported like any other unreadable text.
    if (std::optional<SerializedList> loaded = FromJsonText(engine::Prefs::GetString(keyword), error))
      return std::move(*loaded);
    engine::Log::Warning("Saved list '{}' cannot be read ({}); it starts empty and the stored text is kept.",
                         keyword, error);
    return SerializedList();
  }
};

}  // namespace Korvel::Helpers
