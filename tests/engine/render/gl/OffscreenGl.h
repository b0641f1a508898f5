#pragma once
// An offscreen GL ES 3.0 context for renderer tests: EGL without a window (Mesa's surfaceless platform,
// software rasterized), drawing into a framebuffer object of a fixed size.
#include <string>

namespace render_testing {

class OffscreenGl {
 public:
  // Makes the display, the context and the framebuffer; check ok() (and why() when it failed).
  OffscreenGl(int width, int height);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Whether any EGL display can be initialized here at all (the test program skips when not).
  static bool DisplayAvailable(std::string& why);

 private:
  int width_, height_;
  bool ok_ = false;
  std::string why_;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace render_testing
