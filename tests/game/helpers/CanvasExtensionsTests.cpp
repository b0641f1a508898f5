#include "game/helpers/CanvasExtensions.h"

#include "engine/ComponentApi.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using Korvel::Helpers::CanvasExtensions;
using testing_support::TestWorld;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// A portrait phone, a canvas scaled by width (factor 0.36, S = 3000 x 5333.3), and a main camera
// behind and above the track looking straight ahead.
class CanvasConversions : public testing::Test {
 protected:
  void SetUp() override {
    tw.world().screenWidth = 1080;
    tw.world().screenHeight = 1920;
    tw.EmptyScene();
    auto& root = tw.scene().CreateObject("Canvas");
    canvas = &root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>().SetReferenceResolution({3000, 1440});
    S = canvas->size();
    auto& camObject = tw.scene().CreateObject("Main Camera");
    camObject.SetTag("MainCamera");
    camObject.transform().SetPosition({0, 5, -10});
    cam = &camObject.AddComponent<Camera>();
    cam->fieldOfView = 60;
  }
  // The world point the main camera sees at this viewport spot, `depth` in front of it, worked out
  // from the field of view rather than through the camera's own inverse.
  Vector3 SeenAt(float vx, float vy, float depth) const {
    const float halfHeight = depth * std::tan(30.f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * 1080.f / 1920.f;
    return {(2 * vx - 1) * halfWidth, 5 + (2 * vy - 1) * halfHeight, -10 + depth};
  }
  TestWorld tw;
  Canvas* canvas = nullptr;
  Camera* cam = nullptr;
  Vector2 S{0, 0};
};

TEST_F(CanvasConversions, ViewportAndCanvasPointsMapBothWays) {
  ASSERT_NEAR(S.x, 3000, 1e-2f);
  ASSERT_NEAR(S.y, 1920 / 0.36f, 1e-1f);
  struct Case {
    Vector3 viewport;
    Vector3 canvasPoint;
  };
  const Case cases[] = {
      {{0.5f, 0.5f, 7}, {0, 0, 0}},
      {{1, 1, 0}, {S.x / 2, S.y / 2, 0}},
      {{0, 0, -3}, {-S.x / 2, -S.y / 2, 0}},
      {{0.25f, 0.75f, 1}, {-S.x / 4, S.y / 4, 0}},
      {{1.5f, -0.5f, 0}, {S.x, -S.y, 0}},  // off screen stays proportional
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "viewport (" << c.viewport.x << ", " << c.viewport.y << ")");
    ExpectNear(CanvasExtensions::ViewPortToCanvasPoint(c.viewport, *canvas), c.canvasPoint, 1e-2f);
    ExpectNear(CanvasExtensions::CanvasToViewPort(c.canvasPoint, *canvas), {c.viewport.x, c.viewport.y, 0}, 1e-5f);
    const Vector3 roundTrip =
        CanvasExtensions::CanvasToViewPort(CanvasExtensions::ViewPortToCanvasPoint(c.viewport, *canvas), *canvas);
    ExpectNear(roundTrip, {c.viewport.x, c.viewport.y, 0}, 1e-5f);
  }
}

TEST_F(CanvasConversions, WorldPointsLandWhereTheCameraSeesThem) {
  struct Case {
    float vx, vy, depth;
  };
  for (const Case& c : {Case{0.5f, 0.5f, 30}, Case{1, 1, 12}, Case{0, 0, 5}, Case{0.2f, 0.9f, 50}}) {
    SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy << " at " << c.depth);
    const Vector3 expected((2 * c.vx - 1) * S.x / 2, (2 * c.vy - 1) * S.y / 2, 0);
    ExpectNear(CanvasExtensions::WorldToCanvasPoint(SeenAt(c.vx, c.vy, c.depth), *canvas), expected, 0.05f);
    ExpectNear(CanvasExtensions::WorldToCanvasPoint(SeenAt(c.vx, c.vy, c.depth), *canvas, cam), expected, 0.05f);
  }
}

// The fly-out icons rely on this: a canvas point used as the local position of a child of the canvas
// root shows up on screen exactly where the camera sees the world point.
TEST_F(CanvasConversions, ACanvasPointAsLocalPositionCoversTheWorldPoint) {
  auto& icon = tw.scene().CreateObject("icon", &canvas->transform());
  icon.AddComponent<Image>();
  const Vector3 world(1.5f, 6, 14);
  icon.transform().SetLocalPosition(CanvasExtensions::WorldToCanvasPoint(world, *canvas));
  tw.Frame();  // and the layout pass keeps it there
  const Vector3 onScreen = cam->WorldToScreenPoint(world);
  EXPECT_NEAR(icon.transform().position().x, onScreen.x, 0.05f);
  EXPECT_NEAR(icon.transform().position().y, onScreen.y, 0.05f);
}

TEST_F(CanvasConversions, ScreenPixelsMapThroughTheViewport) {
  struct Case {
    Vector3 screen;
    Vector3 canvasPoint;
  };
  const Case cases[] = {
      {{540, 960, 0}, {0, 0, 0}},
      {{1080, 1920, 0}, {S.x / 2, S.y / 2, 0}},
      {{0, 0, 4}, {-S.x / 2, -S.y / 2, 0}},
      {{270, 1440, 0}, {-S.x / 4, S.y / 4, 0}},
  };
  for (const Case& c : cases)
    ExpectNear(CanvasExtensions::ScreenToCanvasPoint(c.screen, *canvas), c.canvasPoint, 0.05f);
}

TEST_F(CanvasConversions, CanvasToWorldFollowsTheRayForTheDepthDistance) {
  // Centre: straight ahead, 30 units (from z = -10 to the depth 20).
  ExpectNear(CanvasExtensions::CanvasToWorldPoint({0, 0, 0}, 20, *canvas), {0, 5, 20}, 1e-3f);
  // Corner: still 30 units from the camera, along the slanted ray, so short of the plane z = 20.
  const Vector3 corner(S.x / 2, S.y / 2, 0);
  const Vector3 p = CanvasExtensions::CanvasToWorldPoint(corner, 20, *canvas, cam);
  EXPECT_NEAR(glm::length(p - Vector3(0, 5, -10)), 30, 1e-3f);
  EXPECT_LT(p.z, 20 - 1);
  EXPECT_GT(p.x, 0);
  EXPECT_GT(p.y, 5);
  ExpectNear(CanvasExtensions::WorldToCanvasPoint(p, *canvas), corner, 0.05f);
  // A depth behind the camera counts as a distance too.
  ExpectNear(CanvasExtensions::CanvasToWorldPoint({0, 0, 0}, -40, *canvas), {0, 5, 20}, 1e-3f);
}

TEST_F(CanvasConversions, WithoutAnyCameraTheOriginComesBack) {
  cam->gameObject().SetTag("Untagged");
  ASSERT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(CanvasExtensions::WorldToCanvasPoint({1, 2, 3}, *canvas), Vector3(0));
  EXPECT_EQ(CanvasExtensions::ScreenToCanvasPoint({1, 2, 3}, *canvas), Vector3(0));
  EXPECT_EQ(CanvasExtensions::CanvasToWorldPoint({1, 2, 3}, 5, *canvas), Vector3(0));
  // An explicit camera needs no tag.
  ExpectNear(CanvasExtensions::WorldToCanvasPoint({0, 5, 3}, *canvas, cam), {0, 0, 0}, 1e-3f);
}

}  // namespace
