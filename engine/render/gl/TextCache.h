#pragma once
// Lines of text rasterized with SDL2_ttf into one coverage atlas (one byte a texel), cached per font,
// pixel size and string, so a label that keeps its value costs nothing after its first frame.
// When the atlas is full, Acquire() reports it; the caller clears the atlas and lays out the frame again
// (only the strings still in use come back).
#include "engine/core/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

struct TextLine {
  Vector2 uvMin{0, 0};
  Vector2 uvMax{0, 0};
  int width = 0;  // pixels; 0 for an empty line
  int height = 0;
};

class TextCache {
 public:
  static constexpr int kAtlasSize = 1024;

  TextCache();
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens SDL_ttf and the fonts in `fontDirectory` ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"). False, with
  // one log line naming the missing file, when the regular face cannot be opened.
  bool Open(const std::string& fontDirectory);
  void Close();
  bool isOpen() const { return !faces_.empty(); }

  // The line's place in the atlas, rasterized on first use. `full` is set when the atlas has no room.
  const TextLine* Acquire(const std::string& font, int pixelSize, const std::string& line, bool& full);
  // Width in pixels of the line at that size (for fitting), without rasterizing it.
  int MeasureWidth(const std::string& font, int pixelSize, const std::string& line);
  // Distance between baselines and the ascent, in pixels.
  int LineSkip(const std::string& font, int pixelSize);

  void Clear();
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // True when texels changed since the last call (the renderer then uploads the atlas).
  bool TakeDirty();

 private:
  TTF_Font* Face(const std::string& font, int pixelSize);

  std::map<std::string, std::string> faces_;  // font name -> file
  std::map<std::pair<std::string, int>, TTF_Font*> opened_;
  std::map<std::tuple<std::string, int, std::string>, TextLine> lines_;
  std::vector<uint8_t> pixels_;
  int cursorX_ = 0, cursorY_ = 0, shelfHeight_ = 0;
  bool dirty_ = true;
  bool ttfStarted_ = false;
};

}  // namespace engine::gl
