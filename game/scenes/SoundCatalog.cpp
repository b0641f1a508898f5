/*
 * Turns the parsed sound file into catalogue entries, each with a clip made from its own recipe.
 * Load parses the file and hands the root node to Read, which walks the sounds and passes each
 * tone and track to its own reader together with the sound's length, the limit for their start
 * times. Any value that breaks a rule goes to Fail with a text saying what was expected, so no
 * partly filled catalogue is returned.
 */
#include "game/scenes/SoundCatalog.h"

#include "engine/audio/Synth.h"
#include "game/scenes/AssetFile.h"

#include <fmt/format.h>
#include <set>

namespace {

// The default is returned without a range check. That lets an absent "toHz" or "cutoffHz" be 0,
// although a written one must lie between 1 and 20000.
float OptionalFloat(const AssetNode& node, const char* key, float def, float min, float max) {
  return node.Has(key) ? node.At(key).FloatInRange(min, max) : def;
}

engine::Waveform ReadWave(const AssetNode& node) {
  const auto wave = engine::WaveformFromName(node.String());
  if (!wave) node.Fail("a waveform: \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\"");
  return *wave;
}

// A key left out keeps its value from `defaults`, so a sound can set "attack" alone and leave the
// other three parts as they are.
engine::Envelope ReadEnvelope(const AssetNode& node, const engine::Envelope& defaults) {
  engine::Envelope e;
  e.attackSeconds = OptionalFloat(node, "attack", defaults.attackSeconds, 0, 60);
  e.decaySeconds = OptionalFloat(node, "decay", defaults.decaySeconds, 0, 60);
  e.sustainLevel = OptionalFloat(node, "sustain", defaults.sustainLevel, 0, 1);
  e.releaseSeconds = OptionalFloat(node, "release", defaults.releaseSeconds, 0, 60);
  return e;
}

// The start may be no later than the sound's length: in a 2 second sound, "start": 2.5 fails.
engine::SynthTone ReadTone(const AssetNode& t, float soundSeconds) {
  t.OnlyKeys({"wave", "hz", "toHz", "start", "seconds", "gain", "cutoffHz", "attack", "decay", "sustain", "release"});
  engine::SynthTone tone;
  tone.wave = ReadWave(t.At("wave"));
  tone.hz = t.At("hz").FloatInRange(1, 20000);
  tone.toHz = OptionalFloat(t, "toHz", 0, 1, 20000);
  tone.startSeconds = OptionalFloat(t, "start", 0, 0, soundSeconds);
  tone.seconds = OptionalFloat(t, "seconds", 0, 0.001f, 600);
  tone.gain = OptionalFloat(t, "gain", 1, 0, 2);
  tone.cutoffHz = OptionalFloat(t, "cutoffHz", 0, 1, 20000);
  tone.envelope = ReadEnvelope(t, {});
  return tone;
}

engine::SynthTrack ReadTrack(const AssetNode& t, float soundSeconds) {
  t.OnlyKeys({"wave", "gain", "start", "beat", "cutoffHz", "attack", "decay", "sustain", "release", "notes"});
  engine::SynthTrack track;
  track.wave = ReadWave(t.At("wave"));
  track.gain = OptionalFloat(t, "gain", track.gain, 0, 2);
  track.startSeconds = OptionalFloat(t, "start", 0, 0, soundSeconds);
  track.beatSeconds = t.At("beat").FloatInRange(0.01f, 10);
  track.cutoffHz = OptionalFloat(t, "cutoffHz", 0, 1, 20000);
  track.envelope = ReadEnvelope(t, {});
  // The notes are one text, or a list of texts (a bar each) for readability.
  const AssetNode notes = t.At("notes");
  if (notes.json().is_array()) {
    // The added space keeps the last word of one bar apart from the first word of the next: "a b"
    // and "c d" become "a b c d ".
    for (const AssetNode& bar : notes.Items()) track.notes += bar.String() + " ";
  } else {
    track.notes = notes.String();
  }
  std::string error;
  // Called only as a check: the expanded notes are dropped and the error text goes into the
  // message. It must run before the length is taken, because TrackSeconds is dereferenced without
  // a test.
  if (!engine::Synth::ExpandTrack(track, &error)) notes.Fail(fmt::format("a note pattern ({})", error));
  const float length = *engine::Synth::TrackSeconds(track);
  // The thousandth of a second absorbs float rounding in the summed beats: for a 2 second sound a
  // track of 2.0005 seconds passes and one of 2.01 fails.
  if (length > soundSeconds + 1e-3f)
    notes.Fail(fmt::format("notes that fit the sound's {} seconds (they last {} seconds)", soundSeconds, length));
  return track;
}

}  // namespace

SoundCatalog SoundCatalog::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

SoundCatalog SoundCatalog::Read(const AssetNode& root) {
  root.OnlyKeys({"sounds"});
  SoundCatalog catalog;
  std::set<std::string> names;
  for (const AssetNode& s : root.At("sounds").Items()) {
    s.OnlyKeys({"name", "volume", "pitch", "loop", "seconds", "seed", "tones", "tracks"});
    SoundEntry e;
    e.name = s.At("name").String();
    if (e.name.empty()) s.At("name").Fail("a sound name");
    // Play finds the first sound of a name, so a second one could never be heard.
    if (!names.insert(e.name).second) s.At("name").Fail(fmt::format("a name not used before (\"{}\" is)", e.name));
    e.volume = s.At("volume").FloatInRange(0, 1);
    e.pitch = s.At("pitch").FloatInRange(0.1f, 4.f);
    e.loop = s.At("loop").Bool();
    const float seconds = s.At("seconds").FloatInRange(0.01f, 600.f);
    e.seconds = seconds;
    // The clip keeps its recipe until it is first played; the entry needs only the clip.
    engine::SynthRecipe recipe;
    recipe.seconds = seconds;
    // Without a "seed" the recipe gets 1, the same on every run. The upper limit of 2^30 fits a
    // signed int, so the cast loses nothing.
    recipe.seed = static_cast<uint32_t>(s.Has("seed") ? s.At("seed").IntInRange(0, 1 << 30) : 1);
    if (s.Has("tones"))
      for (const AssetNode& t : s.At("tones").Items()) recipe.tones.push_back(ReadTone(t, seconds));
    if (s.Has("tracks"))
      for (const AssetNode& t : s.At("tracks").Items()) recipe.tracks.push_back(ReadTrack(t, seconds));
    // Catches lists that are present but empty as well as keys left out.
    if (recipe.tones.empty() && recipe.tracks.empty())
      s.Fail("a sound with at least one entry in \"tones\" or \"tracks\" (what its clip is made of)");
    // The clip takes its name from the entry, so it has to be made before the entry is moved into
    // the catalogue.
    e.clip = engine::Synth::MakeClip(e.name, recipe);
    catalog.sounds.push_back(std::move(e));
  }
  return catalog;
}
