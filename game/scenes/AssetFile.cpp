/*
 * Reads JSON asset files and hands out checked values whose errors name the file and field. Load
 * fetches the text and Parse turns it into a document; only when that fails does ErrorPlace walk
 * the text a second time to find the spot. After that a node pairs a value with its file and path,
 * At steps to a child and extends the path, and the typed getters call Fail, which throws, when
 * the value does not fit.
 */
#include "game/scenes/AssetFile.h"

#include "engine/core/AssetFiles.h"

#include <cmath>
#include <limits>
#include <fmt/format.h>

namespace {

// Follows a failed parse to the place it failed, so the message can name the field ("gates[2].z") the way
// every other asset error does. It reads the text again after the parse itself has failed, keeping the
// common path as fast as a plain parse.
class ErrorPlace : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string path;      // of the value being read when the parse failed
  std::string message;   // what the parser said
  bool numberTooLarge = false;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  // The name is kept before its value is read, so a failure inside the value can be placed. It
  // stays until the next name, so a comma missing after a field is reported at that field.
  bool key(string_t& name) override {
    if (!frames_.empty()) frames_.back().key = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
    // A path deeper than any asset's is cut short: a file of nested brackets would make a message as long.
    constexpr size_t kShownDepth = 16;
    // Frames run from the outermost container inwards: an object at "gates", an array at index 2
    // and an object at "z" give "gates[2].z". An object that has read no name yet adds nothing.
    for (size_t i = 0; i < frames_.size() && i < kShownDepth; ++i) {
      const Frame& f = frames_[i];
      if (f.array) path += fmt::format("[{}]", f.index);
      else if (!f.key.empty()) path += (path.empty() ? "" : ".") + f.key.substr(0, 64);
    }
    if (frames_.size() > kShownDepth) path += fmt::format("... ({} levels deeper)", frames_.size() - kShownDepth);
    message = e.what();
    // The library's error 406 is a number too large for a double, such as 1e400. It is well-formed
    // JSON, so Parse words that message differently.
    numberTooLarge = e.id == 406;
    return false;
  }

 private:
  struct Frame {
    bool array = false;
    size_t index = 0;
    std::string key;
  };
  // One frame for each container still open, the innermost last.
  std::vector<Frame> frames_;

  bool Value() {
    // Counted once an element is complete, so when a parse fails the index is that of the element
    // being read: after two finished elements it is 2.
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool Open(bool array) {
    frames_.push_back({array, 0, {}});
    return true;
  }
  bool Close() {
    if (!frames_.empty()) frames_.pop_back();
    // The closed container is itself a value of the one around it. Its own frame has to go first,
    // or the count would land on the wrong array.
    return Value();
  }
};

}  // namespace

nlohmann::json AssetNode::Load(const std::filesystem::path& path) {
  engine::FileText read = engine::AssetFiles().Read(path.string(), kMaxFileBytes);
  if (!read.error.empty()) throw AssetError(fmt::format("{}: the asset file {}", path.string(), read.error));
  return Parse(read.text, path.string());
}

nlohmann::json AssetNode::Parse(const std::string& text, const std::string& file) {
  // With exceptions off, a failed parse comes back as a discarded value instead of throwing.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_discarded()) return json;
  ErrorPlace place;
  // The result is ignored because the text is already known to be bad; what matters is what the
  // handler collected.
  nlohmann::json::sax_parse(text, &place);
  const std::string field = place.path.empty() ? "(top level)" : place.path;
  if (place.numberTooLarge)
    throw AssetError(fmt::format("{}: field '{}': expected a number within range ({})", file, field, place.message));
  throw AssetError(fmt::format("{}: not valid JSON in field '{}' ({})", file, field, place.message));
}

// Always throws, so callers go on after a failed check without a return of their own.
void AssetNode::Fail(const std::string& expected) const {
  throw AssetError(fmt::format("{}: field '{}': expected {}", file_, path_.empty() ? "(top level)" : path_, expected));
}

bool AssetNode::Has(const std::string& key) const { return value_->is_object() && value_->contains(key); }

AssetNode AssetNode::At(const std::string& key) const {
  if (!value_->is_object()) Fail("an object");
  const std::string childPath = path_.empty() ? key : path_ + "." + key;
  auto it = value_->find(key);
  // This temporary node exists only to put the missing child's path in the message. Fail throws,
  // so the end iterator is never dereferenced below.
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
  // size() refuses anything but an array, so an object fails here too, while an empty array gives
  // an empty list.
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
      // The node is built on the unknown field, so the message points at that field rather than at
      // the object holding it.
      AssetNode(*it, file_, path_.empty() ? it.key() : path_ + "." + it.key())
          .Fail(fmt::format("no such field here (known fields: {})", list));
    }
  }
}

int AssetNode::Int() const {
  // A number written as 3.0 is stored as floating point and is refused here, even though its value
  // is whole.
  if (!value_->is_number_integer()) Fail("a whole number");
  // A value past int64's top arrives as unsigned, and reading it as signed would wrap it into range.
  if (value_->is_number_unsigned() && value_->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
    Fail("a whole number within 32 bits");
  const auto v = value_->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) Fail("a whole number within 32 bits");
  return static_cast<int>(v);
}

int AssetNode::IntInRange(int min, int max) const {
  const int v = Int();
  // Both ends are allowed: with 2 to 64, the values 2 and 64 pass and 65 fails.
  if (v < min || v > max) Fail(fmt::format("a whole number from {} to {}", min, max));
  return v;
}

float AssetNode::Float() const {
  if (!value_->is_number()) Fail("a number");
  const double v = value_->get<double>();
  // 1e39 is a fine double but no float: it would become infinity in the scene.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    Fail("a number within the range of a float (about 3.4e38)");
  return static_cast<float>(v);
}

float AssetNode::FloatInRange(float min, float max) const {
  const float v = Float();
  // The comparison uses the value already rounded to float. A 0.001 in the file then equals a
  // limit of 0.001f; as a double it would fall just below that limit and fail.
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
  // The length is checked first, so a fourth number is refused rather than dropped. Each element
  // is then read through At, so a bad y is reported under "[1]".
  if (!value_->is_array() || value_->size() != 3) Fail("an array of 3 numbers [x, y, z]");
  return {At(0).Float(), At(1).Float(), At(2).Float()};
}

engine::Vector3 AssetNode::Vec3InRange(const engine::Vector3& min, const engine::Vector3& max) const {
  if (!value_->is_array() || value_->size() != 3) Fail("an array of 3 numbers [x, y, z]");
  return {At(0).FloatInRange(min.x, max.x), At(1).FloatInRange(min.y, max.y), At(2).FloatInRange(min.z, max.z)};
}

engine::Color AssetNode::Color() const {
  if (!value_->is_array() || (value_->size() != 3 && value_->size() != 4)) Fail("a colour [r, g, b] or [r, g, b, a]");
  // Braces evaluate left to right, so the first bad channel is the one reported. Three numbers
  // leave alpha at 1, fully opaque.
  engine::Color c{At(0).FloatInRange(0, 1), At(1).FloatInRange(0, 1), At(2).FloatInRange(0, 1), 1.f};
  if (value_->size() == 4) c.a = At(3).FloatInRange(0, 1);
  return c;
}
