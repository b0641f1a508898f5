/*
 * Shrinks a label's pixel size until its measured lines fit the box, unless the memo on the Text
 * was filled for the same inputs and already holds the answer.
 */
#include "engine/render/gl/LabelFit.h"

#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::gl {

int FittedPixelSize(const Text& text, const std::vector<std::string>& lines, int startPixels, float unitsPerPixel,
                    Vector2 box, TextMetrics& metrics) {
  Text::FitMemo& memo = text.fitMemo;
  // Compared exactly: a box or a scale that moves at all (a tween) is fitted again.
  if (memo.pixelSize > 0 && memo.text == text.text && memo.font == text.font && memo.fontSize == text.fontSize &&
      memo.startPixels == startPixels && memo.boxWidth == box.x && memo.boxHeight == box.y &&
      memo.unitsPerPixel == unitsPerPixel)
    return memo.pixelSize;

  int pixelSize = startPixels;
  // Size 4 ends the loop unmeasured, so it is returned even when the text still overflows.
  for (int guard = 0; guard < 64 && pixelSize > 4; ++guard) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, metrics.MeasureWidth(text.font, pixelSize, line));
    const float height = static_cast<float>(metrics.LineSkip(text.font, pixelSize) * lines.size());
    if (widest * unitsPerPixel <= box.x && height * unitsPerPixel <= box.y) break;
    // Truncation makes every step lose at least one pixel: 24 gives 21, then 18, then 16.
    pixelSize = std::max(4, static_cast<int>(pixelSize * 0.9f));
  }
  memo = {text.text, text.font, text.fontSize, startPixels, box.x, box.y, unitsPerPixel, pixelSize};
  return pixelSize;
}

}  // namespace engine::gl
