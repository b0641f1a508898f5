// The card screen's work, repeated K times in one process, for bench/cards_outside.sh, which times each
// run from exec to exit beside the same program doing the yardstick's work (or none), so no clock inside
// the program decides the figure:
//
//   cards_outside open ASSETS K      K times: the card screen opened from the level screen (the level torn
//                                    down, the screen built, its first frame), then the level screen again
//   cards_outside levels ASSETS K    K times: the level screen again (open's other half, its yardstick)
//   cards_outside reveal ASSETS N K  K times on the card screen: a 50-card pack bought and its reveal played
//                                    up to its frame N (the purchase frame is 1), then ended there; the
//                                    frames while the cards appear are hurried (see RevealPace)
//   cards_outside reveal-reusing ASSETS N K   the same, each reveal reusing the views the screen's first one
//                                    made (see RevealPace): for a frame N from the close control's showing on,
//                                    a repeat then costs little more than that frame, so that the difference
//                                    of two runs stands out of the processes' own variance
//   cards_outside frames ASSETS R    R whole reveals played as `reveal` plays them, each frame's processor
//                                    time on stderr: which frame N is the busiest
//   cards_outside frames-reusing ASSETS R   the same, played as `reveal-reusing` plays them
//   cards_outside game-frames ASSETS R   the same with every frame 1/30 s long, as the game plays them
//   cards_outside save K             K Save()s of a 100-card collection with copies, levels and slots
//   cards_outside raw K              K raw SQLite transactions writing the same two texts and two ints
//
// ASSETS is a copy of the assets with 100 cards in the catalogue (card_screen_bench --make-assets DIR).
#include "CardLibraryWorld.h"
#include "HeadlessGame.h"
#include "RawPrefs.h"
#include "engine/ComponentApi.h"
#include "engine/core/ThreadClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/cards/CardsHandler.h"
#include "game/flow/CardScreen.h"
#include "game/flow/InGameUI.h"
#include "game/helpers/SerializedList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Korvel::Cards::Card;
using Korvel::Cards::CardsHandler;

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr int kCards = 100;
constexpr int kPack = 50;

int Fail(const std::string& what) {
  std::fprintf(stderr, "cards_outside: %s\n", what.c_str());
  return 2;
}

// The level screen stands; then each round opens the card screen (or, for the yardstick, the level again).
int OpenRounds(const std::filesystem::path& assets, int rounds, bool openCards) {
  bench_support::HeadlessGame game("cards-outside");
  game.Register(assets);
  game.world.scenes().LoadNow(0);
  for (int i = 0; i < 3; ++i) game.world.Frame(kFrameSeconds);
  if (!InGameUI::instance) return Fail("the level screen did not open from " + assets.string());
  const int level = engine::SceneManager::GetActiveScene().buildIndex();
  const int cardScreen = CardScreen::BuildIndex(InGameUI::instance->levelCountOfGame);
  for (int r = 0; r < rounds; ++r) {
    if (openCards) {
      game.world.scenes().LoadNow(cardScreen);
      game.world.Frame(kFrameSeconds);
      const CardsHandler* cards = CardsHandler::GetInstance();
      if (!cards || cards->spawnedCards.size() != static_cast<size_t>(kCards))
        return Fail("the card screen did not make one view per card (a catalogue of 100 cards?)");
    }
    game.world.scenes().LoadNow(level);
    game.world.Frame(kFrameSeconds);
  }
  return 0;
}

// The game's card screen with the 100-card catalogue, opened from the level screen, its collection started.
struct CardScreenGame : bench_support::HeadlessGame {
  CardsHandler* cards = nullptr;

  explicit CardScreenGame(const std::filesystem::path& assets) : HeadlessGame("cards-outside") {
    Register(assets);
    world.scenes().LoadNow(0);
    for (int i = 0; i < 3; ++i) world.Frame(kFrameSeconds);
    if (!InGameUI::instance) return;
    world.scenes().LoadNow(CardScreen::BuildIndex(InGameUI::instance->levelCountOfGame));
    for (int i = 0; i < 2; ++i) world.Frame(kFrameSeconds);
    cards = CardsHandler::GetInstance();
    if (cards && cards->spawnedCards.size() != static_cast<size_t>(kCards)) cards = nullptr;
  }
};

// One frame of a reveal: its processor seconds, and whether it ran at the game's own frame length.
struct RevealFrame {
  double seconds = 0;
  bool atGameRate = true;
};

// How a reveal is played before the frames that are measured.
struct RevealPace {
  // The frames while the cards appear (all but the purchase frame) are 0.1 s long, the clock's cap, with one
  // physics step each, so that a repeat costs little beside the frames at the end that are measured; the
  // purchase frame and every frame from the close control's showing on are the game's own (1/30 s, 0.02 s
  // physics steps).
  bool hurry = true;
  // The reveal is played with the panel's card holder taken away until the close control shows: no view is
  // made (and the purchase clears none), so the views of the screen's first reveal stay under the holder, and
  // from the close control on the screen is as a reveal leaves it: 50 bought views, the panel up, the drawn
  // cards waiting to join. Meanwhile the canvas is switched off, so those 50 frames cost little more than
  // their routines (it lays out what changed when it is back, in the frame after), and when the close control
  // shows the memory a reveal goes through is swept (SweepMemory). Only for the frames from there on.
  bool reuseViews = false;
};

// Writes over 8 MB of memory, as making a reveal's 50 views does with its allocations (some 14 for each of
// their 750 objects) and the purchase frame with freeing the views before: without it the frames after a
// reveal that made no views find the screen's data in the processor's caches and run the frame where the pack
// joins in a third of the time, at the same instructions (0.06-0.09 ms against 0.28 ms played whole, at load
// 26); with it, in 0.19-0.22 ms.
void SweepMemory() {
  static std::vector<unsigned char> memory(size_t{8} << 20);
  for (size_t i = 0; i < memory.size(); i += 64) memory[i] = static_cast<unsigned char>(memory[i] + 1);
}

// Plays one reveal of a 50-card pack from the purchase up to frame `lastFrame` (the purchase frame is 1: the
// tap's purchase runs in it, before the frame's clock, as a button's press does), closing the panel as soon as
// it may be closed, as a player in a hurry does. Each reveal starts from a bought-card level of 0 and no bought
// cards, so that each one fills the bar and rises a level, whether the one before got that far or not.
// Afterwards the reveal is ended where it stands (switching the collection off and on ends its routines) and a
// level-up message closed, so the next one starts from the same screen.
std::vector<RevealFrame> PlayReveal(CardScreenGame& game, int lastFrame, RevealPace pace) {
  CardsHandler& h = *game.cards;
  const float fixedStep = engine::Time::fixedDeltaTime();
  const engine::Ref<engine::Transform> holder = h.boughtCardHolder;
  engine::Canvas* canvas = nullptr;  // the outermost canvas above the holder
  for (engine::Transform* t = holder.get(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) canvas = c;
  std::vector<RevealFrame> frames;
  h.boughtCardCounter = 0;
  h.boughtCardLevel = 0;
  bool closed = false;
  while (static_cast<int>(frames.size()) < lastFrame) {
    const bool purchase = frames.empty();
    if (!purchase && !h.IsRevealing()) break;
    // (The close control still shows from the reveal before until the purchase hides it.)
    const bool closeShown = !purchase && h.boughtCardButton && h.boughtCardButton->activeSelf();
    if (!closed && closeShown) {
      h.CloseBoughtCardPanel();
      closed = true;
      h.boughtCardHolder = holder;
      if (pace.reuseViews && canvas) canvas->SetEnabled(true);
      if (pace.reuseViews) SweepMemory();
    }
    const bool atGameRate = !pace.hurry || purchase || closed;
    engine::Time::SetFixedDeltaTime(atGameRate ? fixedStep : 0.1f);
    const double begin = engine::ThreadCpuSeconds();
    if (purchase) {
      if (pace.reuseViews) h.boughtCardHolder = nullptr;
      h.BuyCards(kPack);
    }
    game.world.Frame(atGameRate ? kFrameSeconds : 0.1);
    frames.push_back({engine::ThreadCpuSeconds() - begin, atGameRate});
    if (purchase && pace.reuseViews && canvas) canvas->SetEnabled(false);
  }
  h.boughtCardHolder = holder;
  if (canvas) canvas->SetEnabled(true);
  engine::Time::SetFixedDeltaTime(fixedStep);
  h.SetEnabled(false);
  h.SetEnabled(true);
  if (engine::SceneObject* close = h.scene().Find("CloseInfoPanel"))
    if (auto* button = close->GetComponent<engine::Button>()) button->onClick.Invoke();
  return frames;
}

// K reveals up to frame N. With `reuseViews` the screen's first reveal is played whole (it makes the views the
// others reuse) before the K.
int Reveals(const std::filesystem::path& assets, int lastFrame, int rounds, bool reuseViews) {
  CardScreenGame game(assets);
  if (!game.cards) return Fail("the card screen did not open with 100 cards from " + assets.string());
  if (reuseViews) PlayReveal(game, 100000, {});
  for (int r = 0; r < rounds; ++r)
    if (static_cast<int>(PlayReveal(game, lastFrame, {true, reuseViews}).size()) < lastFrame)
      return Fail("the reveal ended before that frame");
  return 0;
}

// Prints each frame's median and slowest processor time over `rounds` reveals, played as `reveal` plays
// them ("hurried" marks the 0.1 s frames, which are not the game's and so never the busiest).
int FrameTimes(const std::filesystem::path& assets, int rounds, RevealPace pace) {
  CardScreenGame game(assets);
  if (!game.cards) return Fail("the card screen did not open with 100 cards from " + assets.string());
  if (pace.reuseViews) PlayReveal(game, 100000, {});
  std::vector<std::vector<RevealFrame>> all;
  for (int r = 0; r < rounds; ++r) all.push_back(PlayReveal(game, 100000, pace));
  const size_t count = all.front().size();
  for (size_t f = 0; f < count; ++f) {
    std::vector<double> at;
    for (const auto& reveal : all)
      if (f < reveal.size()) at.push_back(reveal[f].seconds);
    std::sort(at.begin(), at.end());
    std::fprintf(stderr, "frame %zu: median %.3f ms, slowest %.3f ms%s\n", f + 1, at[at.size() / 2] * 1e3,
                 at.back() * 1e3, all.front()[f].atGameRate ? "" : " (hurried)");
  }
  return 0;
}

int Saves(int rounds) {
  bench::LibraryWorld lib(kCards);
  lib.Open();
  lib.world.Frame(kFrameSeconds);
  CardsHandler& h = *lib.handler;
  for (int k = 0; k < kCards; ++k) h.GetCard(k)->Load(Card::SaveUnit(k, k % 17, k % 9));
  for (int r = 0; r < rounds; ++r) {
    ++h.boughtCardCounter;
    h.Save();
  }
  return 0;
}

int RawWrites(int rounds) {
  // The texts a 100-card collection with copies and levels saves, made once beforehand.
  Korvel::Helpers::SerializedList<Card::SaveUnit> levels;
  for (int k = 0; k < kCards; ++k) levels.Add(Card::SaveUnit(k, k % 17, k % 9));
  const std::string levelText = levels.ToJsonText();
  const std::string slotText = R"({"list":[12,-1,40,7]})";
  const std::filesystem::path path = bench::BenchDir("fistline-cards-outside") / "raw.db";
  bench::RemoveStore(path);
  {
    bench::RawPrefs raw(path);
    for (int32_t value = 1; value <= rounds; ++value) {
      // One transaction, as the collection saves its four values together.
      raw.Begin();
      raw.WriteText("BenchCardLevels", levelText);
      raw.WriteInt("BenchBoughtCardscount", value);
      raw.WriteInt("BenchBoughtCardslevel", value);
      raw.WriteText("BenchEquippedCards", slotText);
      if (!raw.Commit()) return Fail("a raw transaction failed");
    }
  }
  bench::RemoveStore(path);
  return 0;
}

bool Count(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  int k = 0;
  int n = 0;
  if ((mode == "open" || mode == "levels") && argc == 4 && Count(argv[3], k))
    return OpenRounds(argv[2], k, mode == "open");
  if ((mode == "reveal" || mode == "reveal-reusing") && argc == 5 && Count(argv[3], n) && Count(argv[4], k))
    return Reveals(argv[2], n, k, mode == "reveal-reusing");
  if (mode == "save" && argc == 3 && Count(argv[2], k)) return Saves(k);
  if (mode == "raw" && argc == 3 && Count(argv[2], k)) return RawWrites(k);
  if ((mode == "frames" || mode == "game-frames" || mode == "frames-reusing") && argc == 4 && Count(argv[3], k) && k > 0)
    return FrameTimes(argv[2], k, {mode != "game-frames", mode == "frames-reusing"});
  return Fail("usage: open|levels ASSETS K, reveal|reveal-reusing ASSETS N K, frames|frames-reusing|game-frames ASSETS R, "
              "save K, raw K (see the top of the source)");
}
