/*
 * Checks how a material's named properties relate to its plain fields, and when a renderer shares
 * a material or takes a copy. sharedMaterial hands out whatever sits in the slot, while material
 * first replaces a shared asset in the slot with a private copy and then keeps returning that
 * copy. The tests compare the pointers to tell the two apart, and change colours to see who else
 * is affected.
 */
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(Material, NamedMainPropertiesAreTheMainFields) {
  // The offset and the colour are written by name and read by field, then the other way round, so
  // a second stored value that drifts from the field would be noticed.
  Material m("arrow", Color(0.2f, 0.3f, 0.4f, 1), "arrows");
  m.SetTextureOffset("_MainTex", {0, -0.5f});
  EXPECT_EQ(m.mainTextureOffset, Vector2(0, -0.5f));
  m.mainTextureOffset = {0.25f, 1};
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.25f, 1));

  m.SetColor("_Color", Color::Red());
  EXPECT_EQ(m.color, Color::Red());
  m.color = Color::Green();
  EXPECT_EQ(m.GetColor("_Color"), Color::Green());

  // Other properties keep their own values and leave the main ones alone.
  m.SetColor("_EmissionColor", Color(0, 0, 1, 1));
  m.SetTextureOffset("_DetailTex", {3, 4});
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0, 0, 1, 1));
  EXPECT_EQ(m.GetTextureOffset("_DetailTex"), Vector2(3, 4));
  EXPECT_EQ(m.color, Color::Green());
  EXPECT_EQ(m.mainTextureOffset, Vector2(0.25f, 1));
  // A property that was never set reads as a neutral default: white for a colour, zero for an
  // offset.
  EXPECT_EQ(m.GetColor("_Unset"), Color::White());
  EXPECT_EQ(m.GetTextureOffset("_Unset"), Vector2(0, 0));
}

// Two renderers that hold the same material, so a change made through one can be looked for in the
// other. The scene must outlive the struct, as it owns both renderers.
struct TwoBodies {
  MaterialRef skin = std::make_shared<Material>("skin", Color(0.9f, 0.7f, 0.6f, 1));
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
  explicit TwoBodies(TestWorld& tw) {
    a = &tw.scene().CreateObject("a").AddComponent<MeshRenderer>();
    b = &tw.scene().CreateObject("b").AddComponent<MeshRenderer>();
    a->SetSharedMaterial(skin);
    b->SetSharedMaterial(skin);
  }
};

TEST(Renderer, SharedMaterialIsTheAssetItself) {
  TestWorld tw;
  tw.EmptyScene();
  TwoBodies bodies(tw);
  EXPECT_EQ(bodies.a->sharedMaterial(), bodies.skin);
  // Written through renderer a and read through renderer b: both slots point to the one asset.
  bodies.a->sharedMaterial()->color = Color::Red();
  EXPECT_EQ(bodies.b->sharedMaterial()->color, Color::Red()) << "a change to the asset shows everywhere";
}

TEST(Renderer, MaterialIsAPrivateCopyMadeOnFirstUse) {
  TestWorld tw;
  tw.EmptyScene();
  TwoBodies bodies(tw);
  // This call changes the renderer as well as returning the copy: its slot held the asset before
  // and holds the copy afterwards.
  MaterialRef own = bodies.a->material();
  EXPECT_NE(own, bodies.skin);
  EXPECT_EQ(own->color, bodies.skin->color) << "the copy starts as the asset was";
  EXPECT_EQ(bodies.a->material(), own) << "later calls return the same copy";
  EXPECT_EQ(bodies.a->sharedMaterial(), own) << "the renderer now draws with its copy";

  own->color = Color::Red();
  EXPECT_EQ(bodies.skin->color, Color(0.9f, 0.7f, 0.6f, 1));
  EXPECT_EQ(bodies.b->sharedMaterial()->color, Color(0.9f, 0.7f, 0.6f, 1));

  // Assigning an asset puts the asset itself in the slot; the next material() copies it again.
  auto grey = std::make_shared<Material>("grey", Color(0.5f, 0.5f, 0.5f, 1));
  // Setting an asset drops the earlier private copy from the slot, and the renderer no longer
  // counts as having one of its own.
  bodies.a->SetSharedMaterial(grey);
  EXPECT_EQ(bodies.a->sharedMaterial(), grey);
  MaterialRef ownGrey = bodies.a->material();
  EXPECT_NE(ownGrey, grey);
  EXPECT_EQ(ownGrey->color, grey->color);
}

TEST(Renderer, MaterialsCopiesEverySlotOnce) {
  TestWorld tw;
  tw.EmptyScene();
  auto& r = tw.scene().CreateObject("r").AddComponent<MeshRenderer>();
  auto m0 = std::make_shared<Material>("m0");
  auto m1 = std::make_shared<Material>("m1");
  r.SetSharedMaterials({m0, m1});
  ASSERT_EQ(r.sharedMaterials().size(), 2u);
  const auto own = r.materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], m0);
  EXPECT_NE(own[1], m1);
  // Comparing the vectors compares pointers, so equality means that the second call made no new
  // copies.
  EXPECT_EQ(r.materials(), own);
  // material() is slot 0 of the same set, so it returns the copy already made there.
  EXPECT_EQ(r.material(), own[0]);
  EXPECT_EQ(r.sharedMaterials(), own);
}

TEST(Renderer, WithoutAMaterialTheRendererGetsADefaultOfItsOwn) {
  TestWorld tw;
  tw.EmptyScene();
  auto& r = tw.scene().CreateObject("r").AddComponent<MeshRenderer>();
  EXPECT_EQ(r.sharedMaterial(), nullptr);
  // An empty slot has nothing to copy, so a new white material is made and kept; the next call
  // returns the same one.
  MaterialRef m = r.material();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->color, Color::White());
  EXPECT_EQ(r.material(), m);
}

}  // namespace
