#pragma once
// Linked GL programs kept in a file as the driver's own binaries, so that a later start loads them instead of
// running the GLSL compiler (whose first use alone costs a software driver about 8 ms and 7 MiB).
// GL code: only engine/render/gl includes this.
//
// Contract:
// - The constructor reads the file (needs no context). A missing file is an empty cache; an unreadable or
//   damaged one is ignored after one log line, and rewritten by the next Save.
// - Program() needs a current context. It gives the linked program for the two sources: loaded from the file
//   when the file holds one for exactly these sources on this very driver (vendor, renderer and version) and
//   the driver accepts it, otherwise built from the sources with BuildProgram (0 with `error` on failure).
//   A driver without binary formats, or an empty path, always builds.
// - Save() (context current) writes the file when a program had to be built, through a temporary file renamed
//   over the old one, so a crash never leaves half a cache. It keeps the programs this start asked for and
//   drops the rest (binaries of edited shaders or of an older driver). A failed write logs one line; nothing
//   else changes.
// - loaded() and built() count how the programs came, for tests and measurements.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

class ProgramCache {
 public:
  explicit ProgramCache(std::string path = {});

  GLuint Program(const char* vertexSource, const char* fragmentSource, std::string& error);
  bool Save();

  int loaded() const { return loaded_; }
  int built() const { return built_; }

 private:
  struct Entry {
    uint64_t key = 0;
    uint32_t format = 0;
    std::vector<uint8_t> binary;
    bool used = false;  // asked for by this start
  };

  uint64_t Key(const char* vertexSource, const char* fragmentSource) const;

  std::string path_;
  std::vector<Entry> entries_;
  std::string driver_;  // vendor, renderer and version, read at the first Program()
  bool binariesSupported_ = false;
  bool driverRead_ = false;
  bool changed_ = false;
  int loaded_ = 0, built_ = 0;
};

}  // namespace engine::gl
