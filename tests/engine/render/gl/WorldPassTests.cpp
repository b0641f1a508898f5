// What the world pass draws: boxes and their depth, textures, tubes, particles and world-space labels.
#include "GlRendererFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/TubeRenderer.h"

using namespace render_testing;

namespace {

TEST_F(GlRendererTest, RedBoxInFrontOfTheCameraShowsRedOverTheBackground) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red());
  Draw();
  const Rgb centre = At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 100);
  EXPECT_LT(centre.g, 10);
  EXPECT_LT(centre.b, 10);
  ExpectNear(At(2, 2), {0, 0, 255}, 1, "corner shows the camera's background");
  EXPECT_GE(renderer->lastFrame().drawCalls, 1);
  // A box has six faces of two triangles, so exactly 12 also shows that the box was submitted
  // once.
  EXPECT_EQ(renderer->lastFrame().triangles, 12);
}

TEST_F(GlRendererTest, BoxBehindTheCameraOrHiddenIsNotDrawn) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, -5}, Color::Red());
  // Both hidden meshes stand where the test above sees its box, so only the disabled renderer and
  // the inactive object can keep the centre blue.
  MakeMesh(MeshKind::Box, {0, 0, 5}, Color::Red()).SetEnabled(false);
  MakeMesh(MeshKind::Sphere, {0, 0, 5}, Color::Red()).gameObject().SetActive(false);
  Draw();
  ExpectNear(At(kWidth / 2, kHeight / 2), {0, 0, 255}, 1, "centre");
}

TEST_F(GlRendererTest, NearerBoxHidesTheFartherOne) {
  MakeCamera();
  MakeMesh(MeshKind::Box, {0, 0, 4}, Color::Green());
  // This box covers the centre pixel too, so without a depth test red would win there whenever it
  // is drawn last.
  MakeMesh(MeshKind::Box, {0, 0, 8}, Color::Red(), {3, 3, 1});  // bigger, drawn in another batch
  Draw();
  const Rgb centre = At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.g, 100);
  EXPECT_LT(centre.r, 10);
}

TEST_F(GlRendererTest, WorldSpaceLabelFacesTheCamera) {
  MakeCamera();
  auto& o = tw.scene().CreateObject("gate value");
  o.transform().SetPosition({0, 0, 4});
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetSizeDelta({4, 2});
  auto& label = o.AddComponent<Text>();
  label.text = "+5";
  label.fontSize = 1;
  label.color = Color::Red();
  label.alignment = TextAnchor::MiddleCenter;
  Draw();
  EXPECT_GT(CountBright(kWidth / 4, kWidth * 3 / 4), 30);
}

TEST_F(GlRendererTest, TwoHundredIdenticalBoxesStayWithinTheDrawCallBudget) {
  MakeCamera();
  auto material = std::make_shared<Material>("crate", Color{0.8f, 0.5f, 0.2f, 1.f}, "checker");
  for (int i = 0; i < 200; ++i) {
    auto& o = tw.scene().CreateObject("crate");
    // A grid of 20 columns and 10 rows in one plane: x runs from -10 to 9 and y from -5 to 4, so i
    // = 199 lands at (9, 4, 20).
    o.transform().SetPosition({static_cast<float>(i % 20) - 10.f, static_cast<float>(i / 20) - 5.f, 20.f});
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(material);
  }
  Draw();
  // At most 60 calls for 200 boxes means that boxes have to share calls. The exact triangle count
  // beside it rules out reaching the budget by leaving boxes out.
  EXPECT_LE(renderer->lastFrame().drawCalls, 60);
  EXPECT_EQ(renderer->lastFrame().triangles, 200 * 12);
}

TEST_F(GlRendererTest, CheckerTextureShowsTwoShades) {
  MakeCamera();
  MeshRenderer& wall = MakeMesh(MeshKind::Quad, {0, 0, 3}, Color::White(), {4, 4, 1});
  wall.sharedMaterial()->mainTexture = "checker";
  Draw();
  int light = 0, dark = 0;
  for (int x = 40; x < 120; ++x) {
    const Rgb c = At(x, kHeight / 2);
    // Blue background pixels are skipped, or they would count as the dark shade and the test could
    // pass on a plain white wall.
    if (c.b > 200 && c.r < 50) continue;  // sky
    (c.r > 160 ? light : dark)++;
  }
  EXPECT_GT(light, 5);
  EXPECT_GT(dark, 5);
}

TEST_F(GlRendererTest, TubeFollowsItsBonesAndTheTipSwellsWithTheLastBone) {
  MakeCamera();
  auto& arm = tw.scene().CreateObject("arm");
  auto& tube = arm.AddComponent<TubeRenderer>();
  tube.SetSharedMaterial(std::make_shared<Material>("skin", Color::Red()));
  tube.startRadius = tube.endRadius = 0.1f;
  Transform* last = nullptr;
  for (float x : {-2.f, -1.f, 0.f, 1.f}) {
    auto& bone = tw.scene().CreateObject("bone", &arm.transform());
    bone.transform().SetPosition({x, 0, 5});
    tube.bones.push_back(&bone.transform());
    last = &bone.transform();
  }
  Draw();
  EXPECT_GT(At(kWidth / 2 - 20, kHeight / 2).r, 100) << "the tube between the bones";
  // 0.7 units above the tip: outside a 0.1 sphere, inside one swollen five times.
  const Vector3 above = tw.scene().FindObjectOfType<Camera>()->WorldToScreenPoint({1, 0.35f, 5});
  // The sample point is 0.35 above the tip: outside the tube's radius of 0.1, but inside 0.1 * 5 =
  // 0.5 once the last bone is scaled.
  EXPECT_LT(At(static_cast<int>(above.x), static_cast<int>(above.y)).r, 10);
  // Only the bone's scale changes between the two draws, so the tube has to read its bones anew
  // for each frame.
  last->SetLocalScale({5, 5, 5});
  Draw();
  EXPECT_GT(At(static_cast<int>(above.x), static_cast<int>(above.y)).r, 100);
}

TEST_F(GlRendererTest, ParticlesDrawAsOneCallPerSystem) {
  MakeCamera();
  auto& o = tw.scene().CreateObject("sparks");
  o.transform().SetPosition({0, 0, 5});
  auto& sparks = o.AddComponent<ParticleSystem>();
  sparks.burstCount = 30;
  // With no steady emission and no speed, the burst is the only source of particles and they stay
  // around the emitter, which keeps the centre pixel covered.
  sparks.emissionRate = 0;
  sparks.startSpeed = 0;
  sparks.startSize = 1;
  sparks.startColor = Color::Red();
  sparks.Stop();  // it started playing when it was added, before the burst was set
  sparks.Clear();
  sparks.Play();
  Draw();
  ASSERT_GT(sparks.particleCount(), 0u);
  EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
  // Each particle is a quad of two triangles. The live count is read back instead of assuming that
  // all 30 of the burst are there.
  EXPECT_EQ(renderer->lastFrame().triangles, static_cast<int>(sparks.particleCount()) * 2);
  EXPECT_GT(At(kWidth / 2, kHeight / 2).r, 100);
}

}  // namespace
