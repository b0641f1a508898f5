/*
 * Steps a simulated world frame by frame and checks a gate's public fields from set-up to removal.
 * A gate draws or keeps its values in the first frame after it is built, so tests read or drive it
 * only after that. It then slides while in game, gains value with each punch, flies the buff path
 * after BuffEnter, heads for the player, and is collected by PlayerEnter. Table cases build a
 * fresh track each time, because the stored years, random state and time scale they touch are
 * static.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/run/Multiplier.h"
#include "game/scenes/GatePrefab.h"
#include "support/TestTrack.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;
using GameState = GameManager::GameState;

namespace {

// The shared bare track with the gates' own path angles, and gates built from the real prefab.
struct Track : testing_support::TestTrack {
  explicit Track(std::vector<Vector3> path = kBuffPath, std::vector<float> rolls = {0, 15, 0})
      : TestTrack(std::move(path), std::move(rolls)) {}

  // The scene holds the gate, so the reference is good only until the gate is destroyed. Labels
  // and the gate's copy of the path are filled in during this frame, so anything that should
  // affect them must be set before the call.
  Multiplier& Gate(Vector3 at, DoorState kind, int32_t value, int32_t step) {
    Multiplier& gate = BuildGate(tw.scene(), GatePlacement(at, kind, value, step));
    tw.Frame();  // set-up
    return gate;
  }
};

std::string DoorText(const Multiplier& gate) { return gate.doorText->text; }
// Each helper also needs the other door hidden, so both return false when two doors or none show.
// Checking them against opposite flags therefore proves that exactly one door is visible.
bool GreenShown(const Multiplier& gate) { return gate.greenDoor->activeSelf() && !gate.redDoor->activeSelf(); }
bool RedShown(const Multiplier& gate) { return gate.redDoor->activeSelf() && !gate.greenDoor->activeSelf(); }

// A 40 percent share of 6000 gates has a standard deviation of sqrt(0.4 * 0.6 / 6000), about
// 0.0063, so 0.03 is some 4.7 of them. Even gold gets about 1200 gates, or 30 for each of its 40
// values, enough to expect them all to appear.
TEST(GateDraw, KindsValuesAndStepsFollowTheOddsAndFillTheirWholeRanges) {
  TestWorld tw(77);
  Scene& s = tw.EmptyScene();
  constexpr int kGates = 6000;
  std::vector<Multiplier*> gates;
  for (int i = 0; i < kGates; ++i) gates.push_back(&s.CreateObject("Gate").AddComponent<Multiplier>());
  tw.Frame();

  std::map<DoorState, int> count;
  std::map<DoorState, std::set<int32_t>> values, steps;
  for (Multiplier* g : gates) {
    ASSERT_TRUE(g->isSlide);
    ++count[g->Doorstate];
    values[g->Doorstate].insert(g->textValue);
    steps[g->Doorstate].insert(g->plusValue);
  }
  // 40 / 40 / 20 out of 100; the margins are more than four standard deviations wide.
  EXPECT_NEAR(count[DoorState::PunchRate] / double(kGates), 0.40, 0.03);
  EXPECT_NEAR(count[DoorState::Year] / double(kGates), 0.40, 0.03);
  EXPECT_NEAR(count[DoorState::Gold] / double(kGates), 0.20, 0.03);

  // Builds the inclusive set, so all(-20, 19) has 40 members. Comparing whole sets catches a gap
  // inside the range as well as a value outside it, which checking only the minimum and maximum
  // would not.
  auto all = [](int lo, int hi) {
    std::set<int32_t> out;
    for (int v = lo; v <= hi; ++v) out.insert(v);
    return out;
  };
  // Every bound is inclusive and nothing lies outside.
  EXPECT_EQ(values[DoorState::PunchRate], all(-20, 19));
  EXPECT_EQ(values[DoorState::Year], all(-20, 19));
  EXPECT_EQ(values[DoorState::Gold], all(10, 49));
  EXPECT_EQ(steps[DoorState::PunchRate], all(1, 4));
  EXPECT_EQ(steps[DoorState::Year], all(1, 4));
  EXPECT_EQ(steps[DoorState::Gold], all(3, 9));
}

TEST(GateDraw, SameSeedSameGates) {
  // Each call makes its own world, so only the seed can link two results. The fields are copied
  // out because the gates are gone once that world ends.
  auto draw = [](uint64_t seed) {
    TestWorld tw(seed);
    Scene& s = tw.EmptyScene();
    std::vector<Multiplier*> gates;
    for (int i = 0; i < 50; ++i) gates.push_back(&s.CreateObject("Gate").AddComponent<Multiplier>());
    tw.Frame();
    std::vector<std::tuple<DoorState, int32_t, int32_t>> out;
    for (Multiplier* g : gates) out.emplace_back(g->Doorstate, g->textValue, g->plusValue);
    return out;
  };
  EXPECT_EQ(draw(5), draw(5));
  EXPECT_NE(draw(5), draw(6));
}

TEST(GateSetUp, GatesSetByHandKeepTheirValuesAndShowThem) {
  struct Case {
    DoorState kind;
    int32_t value, step;
    const char* door;
    bool green;
    const char* plus;
  };
  for (const Case& c : {Case{DoorState::PunchRate, -3, 2, "-3", false, "+2"}, Case{DoorState::Year, 0, 1, "+0", true, "+1"},
                        Case{DoorState::Gold, 25, 5, "+25", true, "+5"}, Case{DoorState::Year, -20, 4, "-20", false, "+4"}}) {
    SCOPED_TRACE(c.door);
    Track track;
    // Seeded after the track is built, so only the gate could have drawn since. If set-up took
    // even one number, the shared generator would be a step ahead of a fresh one with the same
    // seed.
    Random::InitState(99);
    Multiplier& gate = track.Gate({0, 0, 20}, c.kind, c.value, c.step);
    EXPECT_EQ(Random::Generator().NextU32(), RandomGenerator(99).NextU32()) << "a gate set by hand draws nothing";
    EXPECT_TRUE(gate.isSetManuel);
    EXPECT_EQ(gate.Doorstate, c.kind);
    EXPECT_EQ(gate.textValue, c.value);
    EXPECT_EQ(gate.plusValue, c.step);
    EXPECT_EQ(DoorText(gate), c.door);
    EXPECT_EQ(gate.plusText->text, c.plus);
    EXPECT_EQ(GreenShown(gate), c.green);
    EXPECT_EQ(RedShown(gate), !c.green);
    // Only the caption of the gate's own kind shows.
    EXPECT_EQ(gate.punchRateText->activeSelf(), c.kind == DoorState::PunchRate);
    EXPECT_EQ(gate.yearText->activeSelf(), c.kind == DoorState::Year);
    EXPECT_EQ(gate.GoldText->activeSelf(), c.kind == DoorState::Gold);
  }
}

TEST(GateLook, GreenDoorIsGreenAndRedDoorIsRed) {
  Track track;
  Multiplier& gate = track.Gate({0, 0, 20}, DoorState::Year, 5, 1);
  const Color green = gate.greenDoor->GetComponent<MeshRenderer>()->sharedMaterial()->color;
  const Color red = gate.redDoor->GetComponent<MeshRenderer>()->sharedMaterial()->color;
  EXPECT_GT(green.g, green.r);
  EXPECT_GT(green.g, green.b);
  EXPECT_GT(red.r, red.g);
  EXPECT_GT(red.r, red.b);
  // The value label stands in front of the door, in the world, and never catches a tap.
  EXPECT_TRUE(gate.doorText->gameObject().transform().IsChildOf(gate.transform()));
  EXPECT_FALSE(gate.doorText->raycastTarget);
}

// A punch adds the step and then the sign picks the door, with zero counted as green: -4 with step
// 3 goes to -1, still red, then to 2, green. The drawn range is no cap, as 19 + 4 = 23 shows.
TEST(GatePunch, EachPunchAddsTheStepAndTheDoorFollowsTheSign) {
  // What the door shows after each punch, written out by hand; `green` is the door after that punch.
  struct Door {
    const char* text;
    int32_t value;
    bool green;
  };
  struct Case {
    const char* name;
    DoorState kind;
    int32_t value, step;
    std::vector<Door> afterEachPunch;
  };
  const std::vector<Case> cases = {
      {"red turns green past zero", DoorState::PunchRate, -3, 2, {{"-1", -1, false}, {"+1", 1, true}, {"+3", 3, true}}},
      {"red lands on zero and is green", DoorState::Year, -1, 1, {{"+0", 0, true}, {"+1", 1, true}}},
      {"red stays red one short of zero", DoorState::PunchRate, -2, 1, {{"-1", -1, false}, {"+0", 0, true}}},
      {"red skips zero", DoorState::Year, -4, 3, {{"-1", -1, false}, {"+2", 2, true}}},
      {"lowest draw with the largest step", DoorState::PunchRate, -20, 4,
       {{"-16", -16, false}, {"-12", -12, false}, {"-8", -8, false}, {"-4", -4, false}, {"+0", 0, true}}},
      {"lowest draw with the smallest step", DoorState::Year, -20, 1, {{"-19", -19, false}}},
      {"zero gains the step", DoorState::Year, 0, 1, {{"+1", 1, true}, {"+2", 2, true}}},
      {"highest draw goes past the drawn range", DoorState::PunchRate, 19, 4, {{"+23", 23, true}, {"+27", 27, true}}},
      {"gold gains its step", DoorState::Gold, 10, 3, {{"+13", 13, true}, {"+16", 16, true}}},
      {"gold at the top of its draw", DoorState::Gold, 49, 9, {{"+58", 58, true}}},
      {"a step as large as the value", DoorState::Year, -5, 5, {{"+0", 0, true}, {"+5", 5, true}}},
      {"lowest level-file value and step", DoorState::Year, -999, 99, {{"-900", -900, false}}},
      {"highest level-file value and step", DoorState::Gold, 999, 99, {{"+1098", 1098, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Track track;
    Multiplier& gate = track.Gate({0, 0, 20}, c.kind, c.value, c.step);
    const std::string plus = gate.plusText->text;
    for (size_t punch = 0; punch < c.afterEachPunch.size(); ++punch) {
      const Door& door = c.afterEachPunch[punch];
      SCOPED_TRACE(punch + 1);
      // The ring may still be playing from the punch before. Stopping and clearing it means the
      // check below passes only if this punch started it.
      gate.ringParticle->Stop();
      gate.ringParticle->Clear();
      gate.PunchDoor();
      EXPECT_EQ(gate.textValue, door.value);
      EXPECT_EQ(DoorText(gate), door.text);
      EXPECT_EQ(GreenShown(gate), door.green);
      EXPECT_EQ(RedShown(gate), !door.green);
      EXPECT_TRUE(gate.ringParticle->isPlaying()) << "the ring plays on every punch";
      // A punch changes the value only: the step, its label and the kind stay.
      EXPECT_EQ(gate.plusValue, c.step);
      EXPECT_EQ(gate.plusText->text, plus);
      EXPECT_EQ(gate.Doorstate, c.kind);
    }
  }
}

// The distances follow 1 + 0.4 * (years / 100), with the division cut toward zero: 250 gives 1 +
// 0.4 * 2 = 1.8, and -150 gives 1 - 0.4 = 0.6. The -99 case pins the rounding, since rounding down
// would give 0.6 instead of 1.
TEST(GatePunch, KnockBackGrowsWithTheEra) {
  struct Case {
    int32_t years;
    float distance;
  };
  for (const Case& c : {Case{0, 1.f}, Case{99, 1.f}, Case{-99, 1.f}, Case{100, 1.4f}, Case{250, 1.8f}, Case{999, 4.6f},
                        Case{-150, 0.6f}, Case{1234, 5.8f}}) {
    SCOPED_TRACE(c.years);
    Track track;
    Prefs::SetInt("Year", c.years);
    Multiplier& gate = track.Gate({1, 0, 20}, DoorState::Gold, 10, 3);
    EXPECT_FLOAT_EQ(Multiplier::KnockBackDistance(), c.distance);
    gate.PunchDoor();
    // One frame is a thirtieth of a second, so the gate has started but not arrived. The test
    // never sets InGame, so no slide pulls against the knock-back.
    track.tw.Frame();
    EXPECT_GT(gate.transform().position().z, 20.f);
    EXPECT_LT(gate.transform().position().z, 20.f + c.distance) << "the knock-back takes 0.2 s";
    track.tw.Seconds(0.25);
    EXPECT_NEAR(gate.transform().position().z, 20.f + c.distance, 1e-4f);
    EXPECT_FLOAT_EQ(gate.transform().position().x, 1.f);
  }
}

// At 2.75 units a second, a gate at z 30 ends the second at 27.25 in InGame and stays put in the
// other three states.
TEST(GateSlide, SlidesTowardThePlayerOnlyWhileInGame) {
  for (GameState state : {GameState::Start, GameState::InGame, GameState::NextGame, GameState::GameOver}) {
    SCOPED_TRACE(static_cast<int>(state));
    Track track;
    Multiplier& gate = track.Gate({-1.6f, 0, 30}, DoorState::Year, 1, 1);
    track.gm->gamestate = state;
    track.tw.Frames(30);  // one second
    const Vector3 p = gate.transform().position();
    EXPECT_NEAR(p.z, state == GameState::InGame ? 30.f - 2.75f : 30.f, 1e-3f);
    EXPECT_NEAR(p.x, -1.6f, 1e-4f);
    EXPECT_NEAR(p.y, 0.f, 1e-4f);
  }
}

// The direction is the gate's local left: -x at yaw 0, and -z, toward the player, at yaw 270. One
// second moves it 2.75 units at scale 1, 5.5 at scale 2 and nothing at scale 0.
TEST(GateSlide, SlidesAlongItsOwnLeftAtScaledTime) {
  struct Case {
    float yaw;
    float timeScale;
    Vector3 moved;
  };
  for (const Case& c : {Case{270, 1, {0, 0, -2.75f}}, Case{0, 1, {-2.75f, 0, 0}}, Case{270, 2, {0, 0, -5.5f}},
                        Case{270, 0, {0, 0, 0}}}) {
    SCOPED_TRACE(c.yaw);
    Track track;
    Multiplier& gate = track.Gate({0, 0, 30}, DoorState::Year, 1, 1);
    gate.transform().SetRotation(Euler(0, c.yaw, 0));
    track.gm->gamestate = GameState::InGame;
    // Set only now so that the set-up frame ran at normal speed. The scale is static, so it
    // returns to 1 before the next case.
    Time::SetTimeScale(c.timeScale);
    track.tw.Frames(30);
    Time::SetTimeScale(1);
    const Vector3 moved = gate.transform().position() - Vector3(0, 0, 30);
    EXPECT_NEAR(moved.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(moved.y, c.moved.y, 1e-3f);
    EXPECT_NEAR(moved.z, c.moved.z, 1e-3f);
  }
}

// Flies a gate from the buff zone and records the path points it reaches, in order. A point is reached
// when the gate stands on it; at the last one the gate turns to the player within the same frame, so it
// has already gone on by at most one frame's flight.
struct Flight {
  std::vector<int> pointsReached;
  int framesToPlayer = -1;
};

// Call this after BuffEnter. When the index moves on, its value before the frame names the point
// just reached. The frame limit ends the loop if the gate never arrives, leaving framesToPlayer at
// -1.
Flight Fly(Track& track, Multiplier& gate, int maxFrames = 200) {
  Flight f;
  const float step = TrackObjectMotion::kFlightSpeed * static_cast<float>(TestWorld::kFrame) + 1e-4f;
  for (int frame = 0; frame < maxFrames; ++frame) {
    const int before = gate.buffTransformsIndex;
    track.tw.Frame();
    if (gate.buffTransformsIndex != before) {
      EXPECT_EQ(gate.buffTransformsIndex, before + 1) << "one point at a time";
      const Vector3 point = gate.buffTransforms.at(static_cast<size_t>(before));
      // isBuff turns false at the last point, which tells the two cases apart. The exact
      // comparison needs the gate to stop on a point within reach instead of overshooting it.
      if (gate.isBuff)
        EXPECT_EQ(gate.transform().position(), point) << "lands exactly on point " << before;
      else
        EXPECT_LE(glm::distance(gate.transform().position(), point), step) << "went on from the last point";
      f.pointsReached.push_back(before);
    }
    if (gate.transform().position() == track.player->transform().position()) {
      f.framesToPlayer = frame + 1;
      break;
    }
  }
  return f;
}

TEST(GateFlight, FliesEveryBuffPathPointInOrderThenIntoThePlayer) {
  Track track;
  track.player->transform().SetPosition({0.3f, 0.5f, -0.5f});
  Multiplier& gate = track.Gate({1.6f, 0, 4}, DoorState::PunchRate, 4, 1);
  // The flight runs in every game state; only the slide waits for the run.
  track.gm->gamestate = GameState::NextGame;
  Rigidbody* body = gate.GetComponent<Rigidbody>();
  body->SetKinematic(false);

  gate.BuffEnter();
  EXPECT_FALSE(gate.isSlide);
  EXPECT_TRUE(gate.isBuff);
  EXPECT_FALSE(gate.isBuffPlayer);
  EXPECT_TRUE(body->isKinematic());
  // BuffEnter appends the marker after the three path points, but the gate never flies to it: the
  // index ends at 3, the marker's own slot, and only 0, 1 and 2 are recorded.
  ASSERT_EQ(gate.buffTransforms.size(), 4u) << "the path and its end marker";
  EXPECT_EQ(gate.buffTransforms.back(), Vector3(1.6f, 1.6f, 3.2f)) << "the gate's x with the first point's y and z";

  const Flight f = Fly(track, gate);
  EXPECT_EQ(f.pointsReached, (std::vector<int>{0, 1, 2}));
  EXPECT_GT(f.framesToPlayer, 0) << "the gate reaches the player";
  EXPECT_FALSE(gate.isBuff);
  EXPECT_TRUE(gate.isBuffPlayer);
  EXPECT_EQ(gate.buffTransformsIndex, 3);
  EXPECT_NEAR(gate.transform().eulerAngles().z, 0.f, 1e-3f);
  EXPECT_NEAR(gate.transform().eulerAngles().x, 0.f, 1e-3f);
  EXPECT_NEAR(gate.transform().eulerAngles().y, 0.f, 1e-3f);
}

TEST(GateFlight, MovesAtTwentyUnitsASecond) {
  Track track({{0, 0, 0}}, {0});
  Multiplier& gate = track.Gate({0, 0, 10}, DoorState::Year, 1, 1);
  gate.BuffEnter();
  track.tw.Frame();
  EXPECT_NEAR(gate.transform().position().z, 10.f - 20.f / 30.f, 1e-4f);
}

TEST(GateFlight, OnePointPathGoesThereThenStraightToThePlayer) {
  Track track({{0, 2, 3}}, {30});
  Multiplier& gate = track.Gate({0, 0, 6}, DoorState::Year, 1, 1);
  gate.BuffEnter();
  const Flight f = Fly(track, gate);
  EXPECT_EQ(f.pointsReached, (std::vector<int>{0}));
  EXPECT_GT(f.framesToPlayer, 0);
  EXPECT_EQ(gate.buffTransformsIndex, 1);
}

TEST(GateFlight, TurnsTowardEachAngleAsPlainNumbers) {
  // The point is far off on purpose: the 13 frames below cover only about 8.7 units, so this angle
  // stays the target throughout.
  Track track({{0, 0, -100}}, {10});
  Multiplier& gate = track.Gate({0, 0, 0}, DoorState::Year, 1, 1);
  gate.BuffEnter();
  gate.transform().SetRotation(Euler(0, 0, 350));
  track.tw.Frame();
  // From 350 toward 10 the gate turns down (1000 degrees a second), not up through 360.
  EXPECT_NEAR(gate.transform().eulerAngles().z, 350.f - 1000.f / 30.f, 1e-2f);
  // The turn is 340 degrees at about 33.3 a frame, just over ten frames. Thirteen in all show that
  // it stops at 10 and does not run past.
  track.tw.Frames(12);
  EXPECT_NEAR(gate.transform().eulerAngles().z, 10.f, 1e-2f);
}

TEST(GateFlight, TheFlightUsesThePathAsItStoodAtSetUp) {
  Track track({{0, 1, 2}, {0, 1, 1}}, {0});  // one angle short: the missing one flies level
  Multiplier& gate = track.Gate({0, 0, 5}, DoorState::Year, 1, 1);
  ASSERT_EQ(gate.buffTransforms.size(), 2u);
  ASSERT_EQ(gate.buffRotation, (std::vector<float>{0, 0}));
  track.gm->buffPositions[0]->transform().SetPosition({9, 9, 9});
  gate.BuffEnter();
  const Flight f = Fly(track, gate);
  EXPECT_EQ(f.pointsReached, (std::vector<int>{0, 1}));
  // Fly compares positions with the gate's own list, so it would accept a list that had changed
  // too. This check pins the stored point itself.
  EXPECT_EQ(gate.buffTransforms[0], Vector3(0, 1, 2)) << "the gate flew to where the point stood at set-up";
  EXPECT_GT(f.framesToPlayer, 0);
}

// Handling the contact twice would show as a fifth list entry, a second end marker, or as an index
// sent back to the start.
TEST(GateFlight, ASecondBuffZoneContactIsIgnored) {
  Track track;
  Multiplier& gate = track.Gate({0, 0, 4}, DoorState::Year, 1, 1);
  gate.BuffEnter();
  track.tw.Frames(3);
  const int index = gate.buffTransformsIndex;
  gate.BuffEnter();
  EXPECT_EQ(gate.buffTransforms.size(), 4u);
  EXPECT_EQ(gate.buffTransformsIndex, index);
  EXPECT_TRUE(gate.isBuff || gate.isBuffPlayer);
  EXPECT_FALSE(gate.isSlide);
}

// With no first point there is nothing to build an end marker from, so the list stays empty and
// the gate skips the path stage. Ten frames cover up to about 6.7 units.
TEST(GateFlight, WithoutABuffPathTheGateGoesStraightToThePlayer) {
  Track track({}, {});
  Multiplier& gate = track.Gate({0, 0, 4}, DoorState::Year, 1, 1);
  gate.BuffEnter();
  EXPECT_FALSE(gate.isBuff);
  EXPECT_TRUE(gate.isBuffPlayer);
  EXPECT_TRUE(gate.buffTransforms.empty());
  track.tw.Frames(10);
  EXPECT_EQ(gate.transform().position(), track.player->transform().position());
}

TEST(GateCollect, LeavesItsParticlePlaysTheBuffOfItsSignAndGoesTwoSecondsLater) {
  struct Case {
    int32_t value;
    bool green;
  };
  for (const Case& c : {Case{0, true}, Case{-1, false}, Case{7, true}, Case{-20, false}}) {
    SCOPED_TRACE(c.value);
    Track track;
    Multiplier& gate = track.Gate({0, 0, 4}, DoorState::PunchRate, c.value, 1);
    gate.BuffEnter();
    const Flight f = Fly(track, gate);
    ASSERT_GT(f.framesToPlayer, 0);
    // These handles test false once their object is destroyed, whereas the gate reference would
    // dangle. They must be taken before PlayerEnter starts the removal.
    Ref<SceneObject> object = &gate.gameObject();
    Ref<ParticleSystem> particle = gate.buffParticle;

    gate.PlayerEnter();
    EXPECT_FALSE(gate.isBuffPlayer);
    EXPECT_FALSE(object->activeSelf()) << "deactivated at once";
    EXPECT_EQ(particle->transform().parent(), nullptr) << "the particle is left in the scene";
    EXPECT_TRUE(particle->gameObject().activeInHierarchy());
    EXPECT_EQ(track.gm->greenBuff->isPlaying(), c.green);
    EXPECT_EQ(track.gm->redBuff->isPlaying(), !c.green);

    // The two waits check at 1.9 s and 2.1 s, on either side of the delay, so a removal that comes
    // too early or too late fails.
    track.tw.Seconds(1.9);
    EXPECT_TRUE(object) << "still there before 2 s";
    track.tw.Seconds(0.2);
    EXPECT_FALSE(object) << "destroyed 2 s after collection";
    EXPECT_TRUE(particle) << "the detached particle outlives the gate";
  }
}

}  // namespace
