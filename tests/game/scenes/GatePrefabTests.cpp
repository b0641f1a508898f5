// The gate's looks: doors that read as doors, and labels that stay on their own door.
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/run/Multiplier.h"
#include "game/scenes/GatePrefab.h"
#include "game/scenes/LevelData.h"
#include "support/TestWorld.h"

#include "../flow/LevelFlowFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

// An axis-aligned box in world space: x across the track, y up.
struct Box {
  // Starts inside out, with min above max, so the first point added sets both corners.
  Vector2 min{1e30f, 1e30f};
  Vector2 max{-1e30f, -1e30f};
  void Add(const Vector3& p) {
    min = glm::min(min, Vector2(p.x, p.y));
    max = glm::max(max, Vector2(p.x, p.y));
  }
  // Edges may pass the outer box by 1e-4, which absorbs rounding from the matrix products.
  bool Inside(const Box& outer) const {
    return min.x >= outer.min.x - 1e-4f && min.y >= outer.min.y - 1e-4f && max.x <= outer.max.x + 1e-4f &&
           max.y <= outer.max.y + 1e-4f;
  }
  // The comparisons are strict, so boxes that only share an edge do not meet.
  bool Meets(const Box& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
};

// Puts all four corners of the label's rectangle through its world matrix, because after a turn
// two opposite corners alone would not bound it. The box covers the label's place, not the glyphs
// drawn in it.
Box LabelBox(const Text& label) {
  const UIRect r = label.rectTransform().rect();
  Box box;
  for (Vector2 corner : {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)})
    box.Add(Vector3(label.transform().localToWorldMatrix() * Vector4(corner, 0, 1)));
  return box;
}

// Takes the mesh as centred on its origin, so its corners lie at half of `size` each way: a width
// of 2 spans -1 to 1 before the matrix. Depth is left at 0, since a Box holds only x and y.
Box MeshBox(const MeshRenderer& mesh) {
  Box box;
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      box.Add(Vector3(mesh.transform().localToWorldMatrix() * Vector4(Vector3(x, y, 0) * mesh.size, 1)));
  return box;
}

// The order matters to the callers: 0 is the door's value, 1 its step, and 2 to 4 are the captions
// for punch rate, year and gold.
std::vector<const Text*> Labels(const Multiplier& gate) {
  std::vector<const Text*> labels{gate.doorText.get(), gate.plusText.get()};
  for (const Ref<SceneObject>& caption : {gate.punchRateText, gate.yearText, gate.GoldText})
    labels.push_back(caption->GetComponent<Text>());
  return labels;
}

Multiplier& Gate(TestWorld& tw, float x, float z, DoorState kind, int32_t value) {
  LevelData::Gate placement;
  placement.x = x;
  placement.z = z;
  placement.setByHand = true;
  placement.kind = kind;
  // The sign follows the value, so the two cannot disagree; 0 counts as plus.
  placement.sign = value < 0 ? MultiplierDoorState::minus : MultiplierDoorState::plus;
  placement.value = value;
  placement.step = 2;
  return BuildGate(tw.scene(), placement);
}

TEST(GatePrefab, EachDoorIsAnOpaqueFaceInADarkerFrameOfItsSign) {
  TestWorld tw;
  tw.EmptyScene();
  const Multiplier& gate = Gate(tw, 0, 10, DoorState::Year, 3);
  for (const Ref<SceneObject>& door : {gate.greenDoor, gate.redDoor}) {
    SCOPED_TRACE(door->name());
    const MeshRenderer* face = door->GetComponent<MeshRenderer>();
    ASSERT_NE(face, nullptr);
    const Color faceColor = face->sharedMaterial()->color;
    EXPECT_EQ(faceColor.a, 1.f) << "the track behind a door does not show through it";
    const Box faceBox = MeshBox(*face);
    // The posts stand beside the face and the lintel over it, in the same hue, darker.
    std::map<std::string, Box> frame;
    for (Transform* child : door->transform().children()) {
      const MeshRenderer* piece = child->gameObject().GetComponent<MeshRenderer>();
      ASSERT_NE(piece, nullptr);
      const Color c = piece->sharedMaterial()->color;
      EXPECT_EQ(c.a, 1.f);
      EXPECT_LT(c.r + c.g + c.b, faceColor.r + faceColor.g + faceColor.b);
      // Green above red, or not, must come out the same for frame and face, which checks the hue
      // without fixing exact colours.
      EXPECT_EQ(c.g > c.r, faceColor.g > faceColor.r) << "the frame shares the face's sign colour";
      frame[child->gameObject().name()] = MeshBox(*piece);
    }
    // Pieces are keyed by name, so a repeated name would leave fewer than three. It also comes
    // before the lookups below, where operator[] would add an empty box for a missing name.
    ASSERT_EQ(frame.size(), 3u);
    // The frame touches the face without a gap or an overlap: the left post ends where the face
    // begins, the right post starts where it ends, and the lintel rests on its top edge.
    EXPECT_NEAR(frame["LeftPost"].max.x, faceBox.min.x, 1e-4f);
    EXPECT_NEAR(frame["RightPost"].min.x, faceBox.max.x, 1e-4f);
    EXPECT_NEAR(frame["Lintel"].min.y, faceBox.max.y, 1e-4f);
    EXPECT_NEAR(frame["LeftPost"].min.y, 0.f, 1e-4f) << "the posts stand on the track";
  }
}

TEST(GatePrefab, EveryLabelFitsItsDoorFaceAndShrinksRatherThanSpill) {
  TestWorld tw;
  tw.EmptyScene();
  // Set off the track's centre at 1.6, so labels that did not move with their gate would fall
  // outside the face.
  const Multiplier& gate = Gate(tw, 1.6f, 10, DoorState::PunchRate, -12);
  const Box face = MeshBox(*gate.greenDoor->GetComponent<MeshRenderer>());
  const std::vector<const Text*> labels = Labels(gate);
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(labels[i]->gameObject().name());
    EXPECT_TRUE(labels[i]->bestFit) << "a text wider than its place shrinks to fit";
    EXPECT_TRUE(LabelBox(*labels[i]).Inside(face));
    // The captions share one place (only one shows); the value, the step and the caption do not meet.
    for (size_t j = i + 1; j < 3 && j < labels.size(); ++j)
      EXPECT_FALSE(LabelBox(*labels[i]).Meets(LabelBox(*labels[j]))) << labels[j]->gameObject().name();
  }
  EXPECT_FALSE(LabelBox(*labels[1]).Meets(LabelBox(*labels[3])));
}

TEST(GatePrefab, GatesSideBySideInTheShippedLevelsKeepTheirLabelsApart) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(fmt::format("level{}", k));
    const LevelData level = LevelData::Load(testing_support::AssetsDir() / "levels" / fmt::format("level{}.json", k));
    TestWorld tw;
    tw.EmptyScene();
    std::vector<const Multiplier*> gates;
    // Only the positions come from the level; each gate gets the same kind and value, so the
    // result depends on where the gates stand.
    for (const LevelData::Gate& g : level.gates) gates.push_back(&Gate(tw, g.x, g.z, DoorState::PunchRate, 5));
    int pairs = 0;
    for (size_t a = 0; a < gates.size(); ++a)
      for (size_t b = a + 1; b < gates.size(); ++b) {
        // Gates more than 0.5 apart along z do not count as side by side, so their labels may
        // overlap in x and y.
        if (std::abs(gates[a]->transform().position().z - gates[b]->transform().position().z) > 0.5f) continue;
        ++pairs;
        // Compares all five labels of one gate with all five of the other, 25 checks a pair,
        // whichever caption is showing.
        for (const Text* la : Labels(*gates[a]))
          for (const Text* lb : Labels(*gates[b])) EXPECT_FALSE(LabelBox(*la).Meets(LabelBox(*lb))) << a << " " << b;
      }
    // Without this, a level with no neighbouring gates would pass with nothing compared.
    EXPECT_GT(pairs, 0) << "each level has gates side by side";
  }
}

}  // namespace
