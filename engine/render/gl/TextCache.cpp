#include "engine/render/gl/TextCache.h"

#include "engine/core/AssetFiles.h"
#include "engine/core/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>

namespace engine::gl {

namespace {

// DejaVu Sans is about 750 kB; a font file past this is not one we ship.
constexpr std::size_t kMaxFontBytes = 32u << 20;
constexpr int kPadding = 2;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;
}  // namespace

TextCache::TextCache()
    : pixels_(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kAtlasSize) * kAtlasSize, 1))) {
  if (!pixels_) throw std::bad_alloc();
}

TextCache::~TextCache() { Close(); }

bool TextCache::Open(const std::string& fontDirectory) {
  Close();
  if (TTF_Init() != 0) {
    Log::Error("Text: SDL_ttf failed to start ({}); labels will not be drawn", TTF_GetError());
    return false;
  }
  ttfStarted_ = true;
  namespace fs = std::filesystem;
  const fs::path regular = fs::path(fontDirectory) / "DejaVuSans.ttf";
  const fs::path bold = fs::path(fontDirectory) / "DejaVuSans-Bold.ttf";
  if (!AssetFiles().Exists(regular.string())) {
    Log::Error("Text: font file {} not found; copy DejaVuSans.ttf into the assets' fonts folder",
               regular.string());
    Close();
    return false;
  }
  faces_["DejaVuSans"] = regular.string();
  // Bold is optional: labels asking for it fall back to the regular face.
  faces_["DejaVuSans-Bold"] = AssetFiles().Exists(bold.string()) ? bold.string() : regular.string();
  return true;
}

void TextCache::Close() {
  for (auto& [name, opened] : opened_) TTF_CloseFont(opened.font);
  opened_.clear();
  // The faces read from these until they closed.
  fontFiles_.clear();
  faces_.clear();
  Clear();
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
}

TTF_Font* TextCache::Face(const std::string& font, int pixelSize) {
  if (faces_.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::string name = faces_.count(font) ? font : "DejaVuSans";
  if (auto it = opened_.find(name); it != opened_.end()) {
    OpenedFont& opened = it->second;
    if (opened.pixelSize != pixelSize) {
      if (TTF_SetFontSize(opened.font, pixelSize) != 0) {
        Log::Error("Text: cannot set font {} to {} px ({})", faces_[name], pixelSize, TTF_GetError());
        return nullptr;
      }
      opened.pixelSize = pixelSize;
    }
    return opened.font;
  }
  // A face reads from one copy of its file in memory (bold falling back to regular shares it): rasterizing
  // from the file seeks and reads through it again (measured: a third slower, at the first frame's labels).
  const std::string& file = faces_[name];
  auto data = fontFiles_.find(file);
  if (data == fontFiles_.end()) {
    FileText read = AssetFiles().Read(file, kMaxFontBytes);
    if (!read.error.empty()) {
      Log::Error("Text: the font {} {}", file, read.error);
      return nullptr;
    }
    data = fontFiles_.emplace(file, std::move(read.text)).first;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(data->second.data(), static_cast<int>(data->second.size()));
  TTF_Font* face = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
  if (!face) {
    Log::Error("Text: cannot open font {} at {} px ({})", faces_[name], pixelSize, TTF_GetError());
    return nullptr;
  }
  opened_[name] = OpenedFont{face, pixelSize};
  return face;
}

// Both are remembered: a label that shrinks to fit measures itself at several sizes whenever its text or box
// changes, and each measure at another size than the face's last one sets the size again, which empties
// SDL_ttf's glyph cache.
int TextCache::LineSkip(const std::string& font, int pixelSize) {
  auto key = std::make_pair(font, pixelSize);
  if (auto it = lineSkips_.find(key); it != lineSkips_.end()) return it->second;
  TTF_Font* face = Face(font, pixelSize);
  if (!face) return pixelSize;
  return lineSkips_[key] = TTF_FontLineSkip(face);
}

int TextCache::MeasureWidth(const std::string& font, int pixelSize, const std::string& line) {
  auto key = std::make_tuple(font, pixelSize, line);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  TTF_Font* face = Face(font, pixelSize);
  int w = 0, h = 0;
  if (!face || line.empty() || TTF_SizeUTF8(face, line.c_str(), &w, &h) != 0) return 0;
  return widths_[key] = w;
}

const TextLine* TextCache::Acquire(const std::string& font, int pixelSize, const std::string& line, bool& full) {
  auto key = std::make_tuple(font, pixelSize, line);
  if (auto it = lines_.find(key); it != lines_.end()) return &it->second;
  TTF_Font* face = Face(font, pixelSize);
  if (!face) return nullptr;
  TextLine entry;
  entry.height = TTF_FontHeight(face);
  if (line.empty()) return &(lines_[key] = entry);

  SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) {
    Log::Warning("Text: cannot rasterize \"{}\" ({})", line, TTF_GetError());
    return nullptr;
  }
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return nullptr;
  const int w = std::min(surface->w, kAtlasSize), h = std::min(surface->h, kAtlasSize);
  if (cursorX_ + w + kPadding > kAtlasSize) {
    cursorX_ = 0;
    cursorY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  if (cursorY_ + h > kAtlasSize) {
    SDL_FreeSurface(surface);
    full = true;
    return nullptr;
  }
  SDL_LockSurface(surface);
  // The surface runs top to bottom; the atlas, like GL, bottom to top.
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                        static_cast<size_t>(y) * surface->pitch);
    uint8_t* dst = pixels_.get() + static_cast<size_t>(cursorY_ + (h - 1 - y)) * kAtlasSize + cursorX_;
    for (int x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  entry.width = w;
  entry.height = h;
  entry.uvMin = {static_cast<float>(cursorX_) / kAtlasSize, static_cast<float>(cursorY_) / kAtlasSize};
  entry.uvMax = {static_cast<float>(cursorX_ + w) / kAtlasSize, static_cast<float>(cursorY_ + h) / kAtlasSize};
  MarkDirty(cursorY_, cursorY_ + h);
  cursorX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return &(lines_[key] = entry);
}

void TextCache::Clear() {
  lines_.clear();
  // Their number follows the lines in use, as the atlas's does.
  widths_.clear();
  lineSkips_.clear();
  // Rows past the lowest shelf were never written.
  const int used = std::min(kAtlasSize, cursorY_ + shelfHeight_);
  std::fill_n(pixels_.get(), static_cast<size_t>(used) * kAtlasSize, uint8_t{0});
  if (used > 0) MarkDirty(0, used);
  cursorX_ = cursorY_ = shelfHeight_ = 0;
}

void TextCache::MarkDirty(int firstRow, int endRow) {
  if (dirtyEnd_ <= dirtyFirst_) {
    dirtyFirst_ = firstRow;
    dirtyEnd_ = endRow;
    return;
  }
  dirtyFirst_ = std::min(dirtyFirst_, firstRow);
  dirtyEnd_ = std::max(dirtyEnd_, endRow);
}

TextCache::Rows TextCache::TakeDirtyRows() {
  const Rows rows{dirtyFirst_, std::max(0, dirtyEnd_ - dirtyFirst_)};
  dirtyFirst_ = dirtyEnd_ = 0;
  return rows;
}

}  // namespace engine::gl
