/*
 * Holds linked GL programs as keyed driver binaries and moves them to and from one file. The
 * constructor parses the file into entries_, Program() looks a key up there and either loads that
 * binary or builds the program and appends its binary, and Save() writes back the entries marked
 * used. changed_ links the three: a damaged file, a refused binary or a newly stored one sets it,
 * and without it Save() writes nothing. Save() also depends on an earlier Program() call, which
 * finds out whether binaries are supported.
 */
#include "engine/render/gl/ProgramCache.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GlProgram.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine::gl {

namespace {

// "FLGLPRG" and a format number: a file of another layout (or another program) is never read as entries.
constexpr char kMagic[8] = {'F', 'L', 'G', 'L', 'P', 'R', 'G', '1'};
// No program binary of ours comes near this; a larger length means a damaged file.
constexpr uint32_t kMaxBinaryBytes = 16u << 20;

// 64-bit FNV-1a, continued from `hash`.
uint64_t Fnv(const char* text, uint64_t hash = 14695981039346656037ull) {
  for (const char* c = text; *c; ++c) {
    hash ^= static_cast<unsigned char>(*c);
    hash *= 1099511628211ull;
  }
  // A separator, so that ("ab", "c") and ("a", "bc") differ.
  hash ^= 0xffu;
  hash *= 1099511628211ull;
  return hash;
}

// glGetString returns null on an error, and a std::string cannot be built from null, so that
// becomes an empty string.
const char* GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Copies out the next value and moves `at` past it, or leaves both alone when too few bytes
// remain. `at` never passes the end, so the subtraction cannot wrap. memcpy copes with unaligned
// values: the first key sits at offset 12.
template <typename T>
bool Read(const std::vector<uint8_t>& bytes, size_t& at, T& value) {
  if (bytes.size() - at < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

template <typename T>
void Write(std::vector<uint8_t>& bytes, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof(T));
}

}  // namespace

ProgramCache::ProgramCache(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  if (!in) return;  // not made yet
  // Far larger than any cache of ours: not read at all (and then counted as damaged).
  const std::streamoff size = std::min<std::streamoff>(std::max<std::streamoff>(0, in.tellg()), 4 * kMaxBinaryBytes);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) bytes.clear();
  bool ok = bytes.size() >= sizeof(kMagic) && std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0;
  size_t at = ok ? sizeof(kMagic) : 0;
  uint32_t count = 0;
  ok = ok && Read(bytes, at, count);
  // A count too large for the file stops at the first read that runs short; no memory is reserved
  // from it.
  for (uint32_t i = 0; ok && i < count; ++i) {
    Entry e;
    uint32_t length = 0;
    ok = Read(bytes, at, e.key) && Read(bytes, at, e.format) && Read(bytes, at, length) && length <= kMaxBinaryBytes &&
         bytes.size() - at >= length;
    if (!ok) break;
    e.binary.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    entries_.push_back(std::move(e));
  }
  // Leftover bytes count as damage too, and entries already parsed are dropped with the rest.
  if (!ok || at != bytes.size()) {
    Log::Warning("Renderer: the program cache {} is damaged; it is ignored and written anew", path_);
    entries_.clear();
    changed_ = true;
  }
}

// Chains the three strings through one hash, so driver_ must be filled before the first call.
uint64_t ProgramCache::Key(const char* vertexSource, const char* fragmentSource) const {
  return Fnv(fragmentSource, Fnv(vertexSource, Fnv(driver_.c_str())));
}

GLuint ProgramCache::Program(const char* vertexSource, const char* fragmentSource, std::string& error) {
  if (!driverRead_) {
    driverRead_ = true;
    driver_ = std::string(GlString(GL_VENDOR)) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    binariesSupported_ = formats > 0 && !path_.empty();
  }
  if (!binariesSupported_) {
    ++built_;
    return BuildProgram(vertexSource, fragmentSource, error);
  }
  const uint64_t key = Key(vertexSource, fragmentSource);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key != key) continue;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, it->format, it->binary.data(), static_cast<GLsizei>(it->binary.size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) {
      ++loaded_;
      // changed_ is not set here: a start that loads everything writes nothing, and entries it did
      // not use stay in the file.
      it->used = true;
      return program;
    }
    // The driver no longer takes it (drivers may refuse any binary at any time): build it again below.
    glDeleteProgram(program);
    // An error left by the refused binary would make the check after glGetProgramBinary discard
    // the new one. The limit keeps a context that goes on reporting errors from hanging the loop.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Erasing invalidates the iterator, hence the break; the rebuilt binary is appended under the
    // same key.
    entries_.erase(it);
    changed_ = true;
    break;
  }
  ++built_;
  const GLuint program = BuildProgram(vertexSource, fragmentSource, error);
  if (!program) return 0;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  // A program whose binary cannot be stored is still returned, and the next start builds it again.
  if (length > 0 && static_cast<uint32_t>(length) <= kMaxBinaryBytes) {
    Entry e;
    e.key = key;
    e.binary.resize(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, e.binary.data());
    if (glGetError() == GL_NO_ERROR && written > 0) {
      e.binary.resize(static_cast<size_t>(written));
      e.format = format;
      e.used = true;
      entries_.push_back(std::move(e));
      changed_ = true;
    }
  }
  return program;
}

bool ProgramCache::Save() {
  if (!changed_ || path_.empty() || !binariesSupported_) return true;
  // Programs this start did not ask for are dropped: binaries of edited shaders or of an older driver would
  // only pile up.
  std::vector<const Entry*> kept;
  for (const Entry& e : entries_)
    if (e.used) kept.push_back(&e);
  std::vector<uint8_t> bytes(kMagic, kMagic + sizeof(kMagic));
  Write(bytes, static_cast<uint32_t>(kept.size()));
  for (const Entry* entry : kept) {
    const Entry& e = *entry;
    Write(bytes, e.key);
    Write(bytes, e.format);
    Write(bytes, static_cast<uint32_t>(e.binary.size()));
    bytes.insert(bytes.end(), e.binary.begin(), e.binary.end());
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const fs::path temporary = target.string() + ".tmp";
  {
    // This scope closes the file before it is renamed. A failed open also shows at the flush
    // below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      Log::Warning("Renderer: cannot write the program cache {}; the next start builds its shaders again",
                   temporary.string());
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    Log::Warning("Renderer: cannot replace the program cache {} ({}); the next start builds its shaders again",
                 path_, ec.message());
    fs::remove(temporary, ec);
    return false;
  }
  // Reached only after the rename, so the next call retries a failed save.
  changed_ = false;
  return true;
}

}  // namespace engine::gl
