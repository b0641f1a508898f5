// A best-fit label is measured when it is first drawn and whenever its text, font, size or box changes; a
// label that changed nothing keeps its fitted size without a single measure.
#include "engine/render/gl/LabelFit.h"

#include "engine/ComponentApi.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using engine::gl::FittedPixelSize;
using testing_support::TestWorld;

namespace {

// Fonts of fixed proportions that count what they are asked.
struct CountingMetrics final : gl::TextMetrics {
  int measures = 0;
  int MeasureWidth(const std::string& font, int pixelSize, const std::string& line) override {
    ++measures;
    const int perChar = font == "Wide" ? pixelSize : (pixelSize * 3 + 4) / 5;
    return perChar * static_cast<int>(line.size());
  }
  int LineSkip(const std::string&, int pixelSize) override {
    ++measures;
    return pixelSize + pixelSize / 5;
  }
};

// What the renderer asks of a label: its text split at the line breaks, its size, scale and box.
struct Drawn {
  int startPixels = 40;
  float unitsPerPixel = 0.5f;
  Vector2 box{60, 30};
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

int Fit(const Text& label, const Drawn& d, CountingMetrics& metrics) {
  return FittedPixelSize(label, Lines(label.text), d.startPixels, d.unitsPerPixel, d.box, metrics);
}

struct LabelFitTest : testing::Test {
  TestWorld tw;
  void SetUp() override { tw.EmptyScene(); }
  Text* MakeLabel() {
    Text& t = tw.scene().CreateObject("Label").AddComponent<Text>();
    t.text = "12345678";
    t.fontSize = 20;
    t.bestFit = true;
    return &t;
  }
};

TEST_F(LabelFitTest, AnUnchangedLabelKeepsItsSizeWithoutBeingMeasured) {
  Text* label = MakeLabel();
  CountingMetrics metrics;
  const Drawn drawn;
  const int fitted = Fit(*label, drawn, metrics);
  EXPECT_GT(metrics.measures, 0);
  EXPECT_LT(fitted, drawn.startPixels) << "eight characters at 40 px are wider than the box: the fixture must shrink";
  for (int frame = 0; frame < 5; ++frame) {
    metrics.measures = 0;
    EXPECT_EQ(Fit(*label, drawn, metrics), fitted);
    EXPECT_EQ(metrics.measures, 0) << "frame " << frame;
  }
}

TEST_F(LabelFitTest, AChangedTextFontSizeOrBoxIsFittedAgain) {
  struct Case {
    const char* what;
    std::function<void(Text&, Drawn&)> change;
  };
  const Case cases[] = {
      {"a longer text", [](Text& t, Drawn&) { t.text = "1234567890123"; }},
      {"a shorter text", [](Text& t, Drawn&) { t.text = "12"; }},
      {"a second line", [](Text& t, Drawn&) { t.text = "1234\n5678"; }},
      {"another font", [](Text& t, Drawn&) { t.font = "Wide"; }},
      {"a larger font size", [](Text& t, Drawn& d) {
         t.fontSize = 30;
         d.startPixels = 60;
       }},
      {"a narrower box", [](Text&, Drawn& d) { d.box.x = 25; }},
      {"a wider box", [](Text&, Drawn& d) { d.box.x = 200; }},
      {"a lower box", [](Text&, Drawn& d) { d.box.y = 8; }},
      {"drawn at another scale", [](Text&, Drawn& d) { d.unitsPerPixel = 0.25f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text* label = MakeLabel();
    Drawn drawn;
    CountingMetrics metrics;
    const int before = Fit(*label, drawn, metrics);
    c.change(*label, drawn);
    metrics.measures = 0;
    const int after = Fit(*label, drawn, metrics);
    EXPECT_GT(metrics.measures, 0) << "the change was not measured";

    // The size a label with these values gets when it is drawn for the first time.
    Text* fresh = MakeLabel();
    fresh->text = label->text;
    fresh->font = label->font;
    fresh->fontSize = label->fontSize;
    CountingMetrics freshMetrics;
    EXPECT_EQ(after, Fit(*fresh, drawn, freshMetrics)) << "fitted " << before << " px before the change";

    metrics.measures = 0;
    EXPECT_EQ(Fit(*label, drawn, metrics), after);
    EXPECT_EQ(metrics.measures, 0) << "nothing changed since the last fit";
  }
}

}  // namespace
