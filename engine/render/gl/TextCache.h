#pragma once
// Lines of text rasterized with SDL2_ttf into one coverage atlas (one byte a texel), cached per font,
// pixel size and string, so a label that keeps its value costs nothing after its first frame.
// When the atlas is full, Acquire() reports it; the caller clears the atlas and lays out the frame again
// (only the strings still in use come back).
#include "engine/math/Math.h"
#include "engine/render/gl/LabelFit.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

struct TextLine {
  Vector2 uvMin{0, 0};
  Vector2 uvMax{0, 0};
  int width = 0;  // pixels; 0 for an empty line
  int height = 0;
};

class TextCache final : public TextMetrics {
 public:
  static constexpr int kAtlasSize = 1024;

  TextCache();
  ~TextCache() override;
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
  int MeasureWidth(const std::string& font, int pixelSize, const std::string& line) override;
  // Distance between baselines and the ascent, in pixels.
  int LineSkip(const std::string& font, int pixelSize) override;

  void Clear();
  // kAtlasSize x kAtlasSize coverage bytes, rows bottom to top; 0 where no line is.
  const uint8_t* pixels() const { return pixels_.get(); }
  // The rows of texels changed since the last call (count 0: none; none at first, when all are 0), which the
  // renderer then uploads: a new label costs its own rows, not the whole atlas.
  struct Rows {
    int first = 0;
    int count = 0;
  };
  Rows TakeDirtyRows();

 private:
  TTF_Font* Face(const std::string& font, int pixelSize);

  std::map<std::string, std::string> faces_;  // font name -> file
  // One opened font per face, set to the size its last user asked for: every size of a face opened on its own
  // kept its own FreeType face and text-shaping tables (over half a megabyte each for DejaVu Sans).
  struct OpenedFont {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
  };
  std::map<std::string, OpenedFont> opened_;
  std::map<std::string, std::string> fontFiles_;  // file -> its bytes, read at the first face opened from it
  std::map<std::tuple<std::string, int, std::string>, TextLine> lines_;
  std::map<std::tuple<std::string, int, std::string>, int> widths_;
  std::map<std::pair<std::string, int>, int> lineSkips_;
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  // Zeroed by calloc: the pages of rows no line reaches are never touched, so never resident.
  std::unique_ptr<uint8_t, Free> pixels_;
  void MarkDirty(int firstRow, int endRow);

  int cursorX_ = 0, cursorY_ = 0, shelfHeight_ = 0;
  int dirtyFirst_ = 0, dirtyEnd_ = 0;  // rows [first, end) changed
  bool ttfStarted_ = false;
};

}  // namespace engine::gl
