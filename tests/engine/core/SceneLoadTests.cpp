/*
 * Checks when scene loads, coroutines, prefab wake-ups and finders take effect, by driving a
 * TestWorld one frame at a time. Recorder components write their hook calls into a HookLog owned
 * by the test, and the expected strings pin the exact order. Scenes to be loaded later are first
 * registered under a build index and then requested by that index through SceneManager.
 */
#include "Recorder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HookLog;
using testing_support::Recorder;
using testing_support::TestWorld;

namespace {

struct Loader : Component {
  int target = 2;
  bool fired = false;
  void Update() override {
    if (fired) return;
    fired = true;
    SceneManager::LoadScene(target);
  }
};

TEST(SceneLoad, RequestedLoadTakesEffectAtTheEndOfTheFrame) {
  // Declared before the world so that it is destroyed after it: recorders in the scenes keep a
  // pointer to this log.
  HookLog log;
  TestWorld tw;
  auto& reg = tw.world().scenes();
  reg.Register(2, "Two", [&](Scene& s) {
    auto& r = s.CreateObject("new").AddComponent<Recorder>();
    r.log = &log;
    r.id = "new";
    // With the frame hooks off, new.Start is still the last line after the second frame.
    r.recordFrames = false;
  });
  tw.LoadScene([&](Scene& s) {
    s.CreateObject("loader").AddComponent<Loader>();
    auto& r = s.CreateObject("old").AddComponent<Recorder>();
    r.log = &log;
    r.id = "old";
  });
  // Drops what loading the old scene logged, so the expected list begins at old.Start.
  log.lines.clear();
  tw.Frame();  // the loader asks in Update; the old scene still runs the rest of this frame
  EXPECT_EQ(log.lines, (std::vector<std::string>{"old.Start", "old.FixedUpdate", "old.Update", "old.LateUpdate", "old.OnDisable", "old.OnDestroy",
                                                 "new.Awake", "new.OnEnable"}));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
  tw.Frame();
  EXPECT_EQ(log.lines.back(), "new.Start");
}

TEST(SceneLoad, OldSceneRoutinesStopWithTheirOwners) {
  TestWorld tw;
  tw.world().scenes().Register(2, "Two", [](Scene&) {});
  struct Ticker : Component {
    int* ticks = nullptr;
    void Start() override { StartCoroutine(Tick(ticks)); }
    static Routine Tick(int* t) {
      for (;;) {
        ++*t;
        co_await NextFrame();
      }
    }
  };
  int ticks = 0;
  tw.LoadScene([&](Scene& s) { s.CreateObject("t").AddComponent<Ticker>().ticks = &ticks; });
  tw.Frames(3);
  SceneManager::LoadScene(2);
  tw.Frame();
  // Counted only after the frame that carries out the load, since the old scene may still tick
  // during it.
  const int atLoad = ticks;
  tw.Frames(3);
  EXPECT_EQ(ticks, atLoad);
  EXPECT_EQ(tw.world().routines().runningCount(), 0u);
}

TEST(SceneLoad, PrefabInstantiateWakesAfterTheTreeIsBuilt) {
  HookLog log;
  TestWorld tw;
  tw.EmptyScene();
  Prefab prefab("Thing", [&](Scene& s, Transform* parent) -> SceneObject& {
    auto& root = s.CreateObject("Thing", parent);
    auto& r = root.AddComponent<Recorder>();
    r.log = &log;
    r.recordFrames = false;
    // Awake must not have run yet although the component is already attached; it would log an id
    // that is not set until the next line.
    EXPECT_TRUE(log.lines.empty());
    r.id = "thing";
    s.CreateObject("Child", &root.transform());
    return root;
  });
  auto& holder = tw.scene().CreateObject("holder");
  auto& made = Instantiate(prefab, {1, 2, 3}, Identity(), &holder.transform());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"thing.Awake", "thing.OnEnable"}));
  EXPECT_EQ(made.transform().parent(), &holder.transform());
  EXPECT_EQ(made.transform().childCount(), 1u);
  EXPECT_FLOAT_EQ(made.transform().position().y, 2.f);
}

TEST(SceneLoad, FindersSeeOnlyActiveObjectsUnlessAsked) {
  TestWorld tw;
  tw.EmptyScene();
  auto& cam = tw.scene().CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto& hidden = tw.scene().CreateObject("hidden");
  hidden.AddComponent<Recorder>();
  // The object keeps its recorder, so the two type searches below differ only in the flag.
  hidden.SetActive(false);
  EXPECT_EQ(tw.scene().FindWithTag("MainCamera"), &cam);
  EXPECT_EQ(tw.scene().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(tw.scene().FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(tw.scene().Find("hidden"), nullptr);
  cam.SetActive(false);
  EXPECT_EQ(tw.scene().FindWithTag("MainCamera"), nullptr);
}

}  // namespace
