/*
 * Checks gates at both ends of loading: as components standing in the launched level, and as
 * entries parsed from a level file. The scene tests start the game through LevelFlow, collect the
 * Multiplier components and compare them with the same level1.json read directly, then time their
 * slide. The data tests write a tiny level into the temporary directory, load it, and inspect
 * either the resulting entries or the text of the AssetError. A scene test has to launch first,
 * because the gates are looked up in whichever scene is active.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/run/Multiplier.h"
#include "game/scenes/AssetFile.h"
#include "game/scenes/LevelData.h"
#include "../flow/LevelFlowFixture.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::LevelFlow;
using testing_support::TestWorld;

namespace {

// The callers pair result i with entry i of the level file, so they depend on the search returning
// gates in the order the level lists them.
std::vector<Multiplier*> Gates() {
  return SceneManager::GetActiveScene().FindObjectsOfType<Multiplier>();
}

TEST(GateLevel, TheLevelPlacesItsGatesWithTheContactModel) {
  LevelFlow f;
  f.Launch();
  const LevelData level = LevelData::Load(testing_support::AssetsDir() / "levels" / "level1.json");
  std::vector<Multiplier*> gates = Gates();
  // The sizes are asserted, not just expected, because the loop below indexes both lists with the
  // same i.
  ASSERT_EQ(gates.size(), level.gates.size());
  ASSERT_GE(gates.size(), 4u);
  for (size_t i = 0; i < gates.size(); ++i) {
    SCOPED_TRACE(i);
    Multiplier& g = *gates[i];
    const SceneObject& root = g.gameObject();
    EXPECT_EQ(root.transform().parent(), nullptr) << "a gate is a track object of its own";
    EXPECT_EQ(root.tag(), "Wall");
    ASSERT_NE(root.GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(root.GetComponent<BoxCollider>()->isTrigger);
    ASSERT_NE(root.GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(root.GetComponent<Rigidbody>()->isKinematic());
    Transform* detection = root.transform().Find("Detection");
    Transform* collect = root.transform().Find("Collect");
    ASSERT_NE(detection, nullptr);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(detection->gameObject().tag(), "Detection");
    EXPECT_EQ(collect->gameObject().tag(), "Collect");
    EXPECT_TRUE(detection->gameObject().GetComponent<BoxCollider>()->isTrigger);
    EXPECT_TRUE(collect->gameObject().GetComponent<BoxCollider>()->isTrigger);
    EXPECT_NEAR(root.transform().position().x, level.gates[i].x, 1e-4f);
    EXPECT_NEAR(root.transform().position().z, level.gates[i].z, 1e-4f);
    EXPECT_EQ(g.isSetManuel, level.gates[i].setByHand);
    // A gate carries one transform for each point of the level's buff path.
    EXPECT_EQ(g.buffTransforms.size(), level.buffPath.size());
  }
  // The first row of the first level is laid out by hand.
  EXPECT_EQ(gates[0]->Doorstate, DoorState::PunchRate);
  // The value keeps its sign and the door text spells it out: 5 reads "+5", while the Year gate
  // beside it reads "-8" and has its red door switched on.
  EXPECT_EQ(gates[0]->textValue, 5);
  EXPECT_EQ(gates[0]->doorText->text, "+5");
  EXPECT_EQ(gates[1]->Doorstate, DoorState::Year);
  EXPECT_EQ(gates[1]->doorText->text, "-8");
  EXPECT_TRUE(gates[1]->redDoor->activeSelf());

  GameManager* gm = GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->greenBuff);
  EXPECT_TRUE(gm->redBuff);
  EXPECT_FALSE(gm->greenBuff->isPlaying());
}

TEST(GateLevel, GatesWaitForTheStartTapThenSlideTowardThePlayer) {
  LevelFlow f;
  f.Launch();
  Multiplier* gate = Gates().at(0);
  const float z0 = gate->transform().position().z;
  f.tw.Seconds(1);
  EXPECT_FLOAT_EQ(gate->transform().position().z, z0) << "no slide on the start screen";
  f.Press("StartLevel");
  ASSERT_EQ(GameManager::instance->gamestate, GameManager::GameState::InGame);
  // The start depth is read again after the tap, so movement during the press itself is not
  // counted in the measured second.
  const float z1 = gate->transform().position().z;
  f.tw.Seconds(1);
  const float moved = z1 - gate->transform().position().z;
  // The slide is 2.75 units per second. At 30 frames a second one frame covers about 0.09, so the
  // tolerance forgives a single frame more or less.
  EXPECT_NEAR(moved, 2.75f, 0.1f);
}

// Wraps a gate array in the smallest level used here, so each test spells out only the gates it is
// about.
struct LevelFile {
  TestWorld tw;
  std::filesystem::path Write(const std::string& gates) {
    const auto path = tw.tempDir() / "level.json";
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before the path is handed to the loader.
    std::ofstream(path) << R"({"player":[0,0,0],"target":[0,1,4],"finishZone":[0,0,60],)"
                        << R"("buffPath":[{"position":[0,1,3]},{"position":[0,1,1]}],"gates":)" << gates << "}";
    return path;
  }
};

TEST(GateLevelData, ReadsRandomAndHandSetGates) {
  LevelFile file;
  const LevelData level = LevelData::Load(file.Write(
      R"([{"z":12,"x":-1.5},{"z":20,"x":1.5,"kind":"Gold","value":30,"step":4},)"
      R"({"z":30,"x":0,"kind":"Year","sign":"minus","value":-6,"step":2}])"));
  // The first entry gives only a position and so counts as random; the other two name a kind,
  // value and step and are set by hand.
  ASSERT_EQ(level.gates.size(), 3u);
  EXPECT_FALSE(level.gates[0].setByHand);
  EXPECT_FLOAT_EQ(level.gates[0].z, 12);
  EXPECT_FLOAT_EQ(level.gates[0].x, -1.5f);
  EXPECT_TRUE(level.gates[1].setByHand);
  EXPECT_EQ(level.gates[1].kind, DoorState::Gold);
  EXPECT_EQ(level.gates[1].sign, MultiplierDoorState::plus) << "the sign follows the value when not given";
  EXPECT_EQ(level.gates[1].value, 30);
  EXPECT_EQ(level.gates[1].step, 4);
  EXPECT_EQ(level.gates[2].kind, DoorState::Year);
  EXPECT_EQ(level.gates[2].sign, MultiplierDoorState::minus);
  EXPECT_EQ(level.gates[2].value, -6);
}

// Each case spoils one thing in a single gate. A value or step without a kind is an error too, not
// a random gate, and a written sign has to agree with the value: "minus" with 2 is refused.
TEST(GateLevelData, BadGatesNameTheFieldAndWhatWasExpected) {
  struct Case {
    const char* gates;
    const char* message;
  };
  for (const Case& c : {
           Case{R"([{"x":0}])", "'gates[0].z'"},
           Case{R"([{"z":5,"x":0,"kind":"Speed","value":1,"step":1}])", "'gates[0].kind': expected \"PunchRate\", \"Year\" or \"Gold\""},
           Case{R"([{"z":5,"x":0,"kind":"Year","step":1}])", "'gates[0].value'"},
           Case{R"([{"z":5,"x":0,"kind":"Year","value":2}])", "'gates[0].step'"},
           Case{R"([{"z":5,"x":0,"value":2,"step":1}])", "'gates[0].kind'"},
           Case{R"([{"z":5,"x":0,"kind":"Year","value":2,"step":0}])", "'gates[0].step': expected a whole number from 1"},
           Case{R"([{"z":5,"x":0,"kind":"Year","sign":"minus","value":2,"step":1}])", "'gates[0].sign': expected \"plus\""},
           Case{R"([{"z":5,"x":0,"kind":"Year","sign":"plus","value":-2,"step":1}])", "'gates[0].sign': expected \"minus\""},
           Case{R"([{"z":5,"x":0,"kind":"Year","sign":"up","value":2,"step":1}])", "'gates[0].sign'"},
           Case{R"([{"z":5,"x":0,"colour":"red"}])", "'gates[0].colour': expected no such field"},
       }) {
    SCOPED_TRACE(c.gates);
    LevelFile file;
    const auto path = file.Write(c.gates);
    try {
      LevelData::Load(path);
      // Reached only when the load returns normally; the failure is recorded and the loop goes on
      // to the next case.
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      // Only a fragment is matched, so the wording around it may change, but the field path and
      // the file name have to stay in the message.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("level.json"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
