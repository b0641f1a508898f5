#include "engine/render/gl/TextCache.h"

#include "engine/core/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace engine::gl {

namespace {
constexpr int kPadding = 2;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;
}  // namespace

TextCache::TextCache() : pixels_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {}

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
  std::error_code ec;
  if (!fs::is_regular_file(regular, ec)) {
    Log::Error("Text: font file {} not found; copy DejaVuSans.ttf into the assets' fonts folder",
               regular.string());
    Close();
    return false;
  }
  faces_["DejaVuSans"] = regular.string();
  // Bold is optional: labels asking for it fall back to the regular face.
  faces_["DejaVuSans-Bold"] = fs::is_regular_file(bold, ec) ? bold.string() : regular.string();
  return true;
}

void TextCache::Close() {
  for (auto& [key, font] : opened_) TTF_CloseFont(font);
  opened_.clear();
  faces_.clear();
  Clear();
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
}

TTF_Font* TextCache::Face(const std::string& font, int pixelSize) {
  if (faces_.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::string name = faces_.count(font) ? font : "DejaVuSans";
  auto key = std::make_pair(name, pixelSize);
  if (auto it = opened_.find(key); it != opened_.end()) return it->second;
  TTF_Font* face = TTF_OpenFont(faces_[name].c_str(), pixelSize);
  if (!face) {
    Log::Error("Text: cannot open font {} at {} px ({})", faces_[name], pixelSize, TTF_GetError());
    return nullptr;
  }
  opened_[key] = face;
  return face;
}

int TextCache::LineSkip(const std::string& font, int pixelSize) {
  TTF_Font* face = Face(font, pixelSize);
  return face ? TTF_FontLineSkip(face) : pixelSize;
}

int TextCache::MeasureWidth(const std::string& font, int pixelSize, const std::string& line) {
  TTF_Font* face = Face(font, pixelSize);
  int w = 0, h = 0;
  if (!face || line.empty() || TTF_SizeUTF8(face, line.c_str(), &w, &h) != 0) return 0;
  return w;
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
    uint8_t* dst = &pixels_[static_cast<size_t>(cursorY_ + (h - 1 - y)) * kAtlasSize + cursorX_];
    for (int x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  entry.width = w;
  entry.height = h;
  entry.uvMin = {static_cast<float>(cursorX_) / kAtlasSize, static_cast<float>(cursorY_) / kAtlasSize};
  entry.uvMax = {static_cast<float>(cursorX_ + w) / kAtlasSize, static_cast<float>(cursorY_ + h) / kAtlasSize};
  cursorX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  dirty_ = true;
  return &(lines_[key] = entry);
}

void TextCache::Clear() {
  lines_.clear();
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  cursorX_ = cursorY_ = shelfHeight_ = 0;
  dirty_ = true;
}

bool TextCache::TakeDirty() {
  const bool was = dirty_;
  dirty_ = false;
  return was;
}

}  // namespace engine::gl
