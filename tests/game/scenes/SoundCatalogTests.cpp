/*
 * Loads sound catalogues and checks the clips that come out of them. The first two tests read the
 * shipped sounds.json and look at the names, lengths, loudness and differences of its clips. The
 * SoundCatalogFile tests write a small catalogue of their own to a temporary folder, load it, and
 * check either the refusal's message or which beats of a tune are loud.
 */
#include "game/scenes/AssetFile.h"
#include "game/scenes/SoundCatalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

fs::path AssetsDir() {
  const char* env = std::getenv("FISTLINE_ASSETS");
  // An empty variable counts as unset. The fallback is relative, so it depends on the folder the
  // tests are run from.
  return env && *env ? fs::path(env) : fs::path("assets");
}

// Root mean square with full scale at 1: samples that alternate between 16384 and -16384 give
// about 0.5. An empty clip gives 0, which avoids a division by zero and fails the loudness check.
double Rms(const engine::AudioSamples& s) {
  double sum = 0;
  for (int16_t v : s.data) sum += (v / 32767.0) * (v / 32767.0);
  return s.data.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.data.size()));
}

// The result points into c.sounds, so it is good only while that catalogue lives; it is nullptr
// when no name matches.
const SoundEntry* Find(const SoundCatalog& c, const std::string& name) {
  for (const SoundEntry& e : c.sounds)
    if (e.name == name) return &e;
  return nullptr;
}

TEST(SoundCatalog, EverySoundTheGamePlaysIsAnAudibleClipOfItsLength) {
  const SoundCatalog catalog = SoundCatalog::Load(AssetsDir() / "data" / "sounds.json");
  std::vector<std::string> names = {"buttonClick", "purchase", "backgroundMusic1", "backgroundMusic2"};
  for (int i = 0; i < 10; ++i) names.push_back("Punch" + std::to_string(i));
  for (const std::string& name : names) {
    const SoundEntry* e = Find(catalog, name);
    // The ASSERTs go from the entry to the clip to its samples, because each later line
    // dereferences what the one before has checked.
    ASSERT_NE(e, nullptr) << name;
    ASSERT_TRUE(e->clip) << name;
    ASSERT_TRUE(e->clip->samples) << name << " has real samples";
    EXPECT_NEAR(e->clip->durationSeconds, e->seconds, 1e-3) << name;
    // 0.02 of full scale is a level of about 655 out of 32767.
    EXPECT_GT(Rms(*e->clip->samples), 0.02) << name << " is not silent";
  }
  EXPECT_TRUE(Find(catalog, "backgroundMusic1")->loop);
  EXPECT_FALSE(Find(catalog, "Punch3")->loop);
}

TEST(SoundCatalog, TheTenPunchesAreTenDifferentSoundsAndTheTunesDiffer) {
  const SoundCatalog catalog = SoundCatalog::Load(AssetsDir() / "data" / "sounds.json");
  // The set compares whole sample arrays, so two punches with equal samples would leave fewer than
  // ten elements.
  std::set<std::vector<int16_t>> punches;
  for (int i = 0; i < 10; ++i) punches.insert(Find(catalog, "Punch" + std::to_string(i))->clip->samples->data);
  EXPECT_EQ(punches.size(), 10u);
  EXPECT_NE(Find(catalog, "backgroundMusic1")->clip->samples->data,
            Find(catalog, "backgroundMusic2")->clip->samples->data);
}

class SoundCatalogFile : public testing::Test {
 protected:
  // Takes the inside of the "sounds" array, so a caller can pass several entries separated by
  // commas. Calls within one test overwrite the same file.
  fs::path Write(const std::string& sound) {
    // One folder per test: ctest runs the cases of this file side by side.
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("fistline-sounds-" + std::to_string(::getpid()) + "-" +
                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    const fs::path file = dir / "sounds_test.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(file) << R"({"sounds": [)" << sound << "]}";
    return file;
  }
};

TEST_F(SoundCatalogFile, ABadRecipeStopsTheLoadNamingTheFieldAndWhatWasExpected) {
  // The object is left open on purpose of the cases, which either close it at once or add tones or
  // tracks first.
  const std::string head = R"({"name": "x", "volume": 1, "pitch": 1, "loop": false, "seconds": 1)";
  struct Case {
    std::string sound;
    std::string expected;  // part of the message
  };
  // In the case with two bars, five notes of 0.25 seconds last 1.25 seconds, more than the 1
  // second given in head.
  const Case cases[] = {
      {head + "}", "at least one entry in \"tones\" or \"tracks\""},
      {head + R"(, "tones": [{"wave": "hum", "hz": 200}]})", "tones[0].wave"},
      {head + R"(, "tones": [{"wave": "sine"}]})", "tones[0].hz"},
      {head + R"(, "tones": [{"wave": "sine", "hz": 200, "gain": 5}]})", "tones[0].gain"},
      {head + R"(, "tones": [{"wave": "sine", "hz": 200, "pan": 1}]})", "pan"},
      {head + R"(, "tracks": [{"wave": "square", "beat": 0.25, "notes": "C4 Q4"}]})", "'Q4'"},
      {head + R"(, "tracks": [{"wave": "square", "beat": 0.25, "notes": ["C4 D4", "E4 F4 G4"]}]})",
       "fit the sound's 1 seconds (they last 1.25 seconds)"},
      {head + R"(, "tones": [{"wave": "sine", "hz": 200}]}, )" + head + R"(, "tones": [{"wave": "sine", "hz": 9}]})",
       "not used before"},
  };
  for (const Case& c : cases) {
    const fs::path file = Write(c.sound);
    try {
      SoundCatalog::Load(file);
      ADD_FAILURE() << "loaded: " << c.sound;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("sounds_test.json"), std::string::npos) << e.what();
    }
  }
}

TEST_F(SoundCatalogFile, BarsOfATrackPlayOneAfterAnother) {
  // The bars join into four slots of 0.25 seconds, A4, rest, rest, A4, which fill the 1 second
  // exactly. Bars played on top of each other would not leave the last slot loud and the second
  // one silent.
  const fs::path file = Write(R"({"name": "tune", "volume": 0.5, "pitch": 1, "loop": true, "seconds": 1,
      "tracks": [{"wave": "sine", "beat": 0.25, "gain": 0.5, "notes": ["A4 -", "- A4"]}]})");
  const SoundCatalog catalog = SoundCatalog::Load(file);
  ASSERT_EQ(catalog.sounds.size(), 1u);
  const auto& data = catalog.sounds[0].clip->samples->data;
  const size_t beat = data.size() / 4;
  auto loud = [&](size_t b) {
    int peak = 0;
    // Only the middle half of a beat is searched, so sound at its edges does not count. With 1000
    // samples to a beat, beat 3 is searched from 3250 up to 3750.
    for (size_t i = b * beat + beat / 4; i < b * beat + 3 * beat / 4; ++i) peak = std::max(peak, std::abs(int(data[i])));
    // 3000 is about 9 percent of full scale.
    return peak > 3000;
  };
  EXPECT_TRUE(loud(0));
  EXPECT_FALSE(loud(1));
  EXPECT_FALSE(loud(2));
  EXPECT_TRUE(loud(3));
}

}  // namespace
