/*
 * Runs the built program without a window and judges it from outside, by its exit code, its
 * printed output, its event log and the save file it leaves. A test first prepares what the
 * program will find, such as saved keys, spoiled assets or an unusable path, then launches it,
 * usually with a script of timed actions, and opens the store again once the run is over. Ordinary
 * play and stop requests must end with exit code 0, while a start that is refused must give 2 and
 * name the cause. Where files have to stay untouched, a listing taken before the launch is
 * compared with one taken after it.
 */
#include "ProgramRun.h"
#include "Sandbox.h"

#include "engine/store/KeyValueStore.h"
#include "engine/store/SaveFileFaults.h"
#include "engine/store/SaveFileLock.h"
#include "support/DevKeys.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using e2e::ReadEventLog;
using e2e::RunProgram;
using e2e::Sandbox;

namespace {

using Events = std::vector<std::pair<std::string, int>>;

TEST(HeadlessRun, FirstLaunchCompletesALevelAndOpensTheNext) {
  SKIP_WITHOUT_DEV_KEYS();
  Sandbox box;
  const auto r = box.Run("0.5 press StartLevel\n2 key C\n4 press LoadNextLevel\n5.5 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}, {"level_completed", 1}, {"level_started", 2}}));
  engine::KeyValueStore store(box.save());
  // The fallback of -1 tells a key that was never written from a real level number. Both keys are
  // 2 here, but they are separate counters: after the last scene one goes on to 6 while the other
  // returns to 1.
  EXPECT_EQ(store.GetInt("fakeLevel", -1), 2);
  EXPECT_EQ(store.GetInt("lastPlayedLevel", -1), 2);
  // Times are real seconds, counted in frames.
  const auto all = ReadEventLog(box.events());
  // Stops the test here on an empty log, because front() and back() on an empty container are
  // undefined.
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front()["event"], "app_activation");
  // The last record of the whole log must lie within 0.2 s of 4.567 s. That is after the press
  // scripted at 4 s and well before the quit at 5.5 s, so a record written on quitting would fail
  // this check too.
  EXPECT_NEAR(all.back()["t"].get<double>(), 4.0 + 0.5 + 2.0 / 30, 0.2);
}

TEST(HeadlessRun, RestartKeepsTheLevelAndStartsItAgain) {
  SKIP_WITHOUT_DEV_KEYS();
  Sandbox box;
  const auto r = box.Run("0.5 key F\n1.5 press RestartLevel\n3.5 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}, {"level_failed", 1}, {"level_started", 1}}));
  engine::KeyValueStore store(box.save());
  // Failing and restarting must write neither key. HasKey is asked instead of GetInt because a
  // stored 1 would look the same as a default of 1.
  EXPECT_FALSE(store.HasKey("fakeLevel"));
  EXPECT_FALSE(store.HasKey("lastPlayedLevel"));
}

TEST(HeadlessRun, TheSavedSceneOpensAndTheLastSceneWrapsToTheFirst) {
  SKIP_WITHOUT_DEV_KEYS();
  Sandbox box;
  {
    // The inner scope ends this store before the program opens the same file, so the run starts
    // from finished writes and the test holds nothing open.
    engine::KeyValueStore store(box.save());
    store.SetInt("lastPlayedLevel", 5);
    store.SetInt("fakeLevel", 5);
  }
  const auto r = box.Run("0.5 key C\n2.5 press LoadNextLevel\n4 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 5}, {"level_completed", 5}, {"level_started", 6}}));
  engine::KeyValueStore store(box.save());
  EXPECT_EQ(store.GetInt("lastPlayedLevel", -1), 1);
  EXPECT_EQ(store.GetInt("fakeLevel", -1), 6);
}

TEST(HeadlessRun, SecondsLimitEndsTheRunCleanly) {
  Sandbox box;
  const auto r = box.Run("", {"--seconds", "1.5"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The script is empty, so the start event comes from the level opening and not from a press.
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}}));
  EXPECT_TRUE(fs::exists(box.save()));
}

TEST(HeadlessRun, AStopSignalEndsTheRunWithEverythingSaved) {
  Sandbox box;
  {
    engine::KeyValueStore store(box.save());
    store.SetInt("fakeLevel", 3);
  }
  // The shell puts the program in the background and prints its process id. The program's own
  // output goes to /dev/null, so the id is the first thing in the pipe, and pclose waits for the
  // shell alone and not for the game.
  const std::string command = e2e::ShellQuote(e2e::ProgramPath()) + " --headless --save " +
                              e2e::ShellQuote(box.save().string()) + " --events " +
                              e2e::ShellQuote(box.events().string()) + " >/dev/null 2>&1 & echo $!";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int pid = 0;
  ASSERT_EQ(fscanf(pipe, "%d", &pid), 1);
  pclose(pipe);
  // Wait until the level has opened (bounded), then ask it to stop.
  for (int i = 0; i < 200 && box.LevelEvents().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The program is not our child (the shell started it), so check that it is gone and what it left.
  EXPECT_NE(::kill(pid, 0), 0) << "the program did not stop";
  // The 3 stored before the launch has to show up twice, as the level that opened and as the value
  // still in the save after the signal.
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 3}}));
  engine::KeyValueStore store(box.save());
  EXPECT_EQ(store.GetInt("fakeLevel", -1), 3);
}

// Every bad option, script or script path stops the program with exit code 2 and a message naming the
// problem; the parser's own exit codes (109, 104, 114) and silent wrapping or clamping of numbers were
// faults, and a folder, a FIFO or /dev/zero given as the script was read as empty, blocked or ran out of
// memory.
TEST(HeadlessRun, BadInputStopsWithExitCode2AndAMessageNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::string mentions;
  };
  // One sandbox serves all the cases, so the check after the loop that no save file exists covers
  // every refused start at once.
  Sandbox box;
  fs::create_directory(box.dir / "folder");
  ASSERT_EQ(::mkfifo((box.dir / "fifo").c_str(), 0600), 0);
  // The upper bound is 2^64 - 1, the largest unsigned 64-bit value. A plain conversion would turn
  // -1 into exactly that number, which is why -1 has its own case, and twenty nines lie beyond the
  // bound.
  const std::string seedRange = "--seed expects a whole number from 0 to 18446744073709551615";
  for (const Case& c : {
           Case{{"--screen", "10by20"}, "", "--screen"},
           Case{{"--screen", "0x100"}, "", "--screen"},
           Case{{"--seconds", "-1"}, "", "--seconds expects a number of seconds above 0"},
           Case{{"--seconds", "abc"}, "", "--seconds"},
           Case{{"--seconds", "nan"}, "", "--seconds"},
           Case{{"--seconds", "20000000"}, "", "at most 10000000"},
           Case{{"--seed", "x"}, "", seedRange},
           Case{{"--seed", "-1"}, "", seedRange + "; got '-1'"},
           Case{{"--seed", "99999999999999999999"}, "", seedRange},
           Case{{"--seed"}, "", "--seed"},
           Case{{"--autoplay", "--levels", "0"}, "", "--levels expects a whole number of levels from 1"},
           Case{{"--autoplay", "--levels", "99999999999"}, "", "--levels expects"},
           Case{{"--bogus"}, "", "--bogus"},
           Case{{"stray"}, "", "stray"},
           Case{{"--input", (box.dir / "missing.txt").string()}, "", "missing.txt"},
           Case{{"--input", (box.dir / "folder").string()}, "", "folder: the input script is a folder"},
           Case{{"--input", (box.dir / "fifo").string()}, "", "fifo: the input script is a pipe"},
           Case{{"--input", "/dev/zero"}, "", "/dev/zero: the input script is a device"},
           Case{{"--label-boxes", (box.dir / "boxes.txt").string()}, "", "--label-boxes reports drawn frames"},
           Case{{"--label-boxes", (box.dir / "folder").string()}, "", "--label-boxes"},
           Case{{"--autoplay", "--frame-log", (box.dir / "frames.txt").string()}, "", "--frame-log is written by --measure"},
           Case{{"--autoplay", "--measure", "--frame-log", (box.dir / "folder").string()}, "", "--frame-log"},
           Case{{"--autoplay", "--measure", "--frame-log", (box.dir / "missing" / "frames.txt").string()}, "",
                "cannot open the --frame-log file"},
           Case{{}, "1 tap 10\n", "input.txt:1"},
           Case{{}, "1 tap 1e300 5\n", "input.txt:1: 'tap' expects two pixel coordinates"},
           Case{{}, "# fine\n2 jump\n", "input.txt:2: unknown action 'jump'"},
           Case{{}, "x quit\n", "input.txt:1"},
           Case{{}, "1 hold BuyStatAttack\n", "input.txt:1: 'hold' expects"},
           Case{{}, "1 hold 2\n", "input.txt:1: 'hold' expects"},
           Case{{}, "1 hold BuyStatAttack -1\n", "input.txt:1: 'hold' expects"},
       }) {
    SCOPED_TRACE(c.mentions);
    std::vector<std::string> args{"--headless", "--save", box.save().string(), "--events", box.events().string()};
    // An --input option is added just for cases that carry script text. The others either name
    // their own script path in args or test something unrelated, and a second --input would blur
    // which problem was reported.
    if (!c.script.empty()) {
      args.push_back("--input");
      args.push_back(box.Script(c.script).string());
    }
    // The case's arguments go last so that a lone --seed really is the end of the command line.
    // Placed earlier, it would take the next option as its value and test something else.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << "output was: " << r.output;
  }
  EXPECT_FALSE(fs::exists(box.save())) << "a refused start touches no save file";
}

// A stop request at the earliest instant (pending as the program starts) ends the run cleanly: it used to
// kill the program when it came before the handlers, which were installed only after the start-up work.
TEST(HeadlessRun, AStopSignalAtStartUpEndsTheRunCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    Sandbox box;
    // The limit of 600 s is far longer than the test should take, so a prompt end with the
    // signal's name in the output can't be mistaken for the time limit running out.
    const auto r = e2e::RunProgramSignalledAtStart(
        {"--headless", "--save", box.save().string(), "--events", box.events().string(), "--seconds", "600"}, signal,
        box.dir / "output.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"), std::string::npos)
        << r.output;
    engine::KeyValueStore store(box.save());
    // Writing a key, and not merely opening the file, shows that the save still accepts changes.
    EXPECT_TRUE(store.SetInt("probe", 1)) << "the save file is sound after the stop";
  }
}

// Each spoiled copy of the shipped assets stops a headless run before its first frame, with the file and the
// field named. A number past a double's range aborted the program (exit 134) with the JSON library's own
// message; the sprite names are checked against the catalogue with or without a window.
TEST(HeadlessRun, ABadAssetFileStopsWithTheFileAndField) {
  using Spoil = std::function<void(const fs::path& assets)>;
  // Both helpers return a function that runs later, after their own parameters are gone, so the
  // strings must be captured by value. Capturing them by reference would leave them dangling by
  // the time the case loop calls the function.
  const auto write = [](std::string file, std::string text) -> Spoil {
    return [=](const fs::path& assets) { std::ofstream(assets / file, std::ios::trunc) << text; };
  };
  // Changes the first occurrence only, after reading the whole file, since opening it for writing
  // empties it. If the text is no longer there, the assertion records a failure and leaves this
  // function alone; the caller still launches the program on the unchanged copy.
  const auto replace = [](std::string file, std::string from, std::string to) -> Spoil {
    return [=](const fs::path& assets) {
      std::ifstream in(assets / file, std::ios::binary);
      std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << file << " no longer holds " << from;
      text.replace(at, from.size(), to);
      std::ofstream(assets / file, std::ios::binary | std::ios::trunc) << text;
    };
  };
  struct Case {
    const char* what;
    Spoil spoil;
    std::vector<std::string> mentions;
  };
  // The sprite link is broken from both ends, once in years.json and once in the catalogue, and
  // both must be reported against the field in years.json that uses the name. The value 1e400 is
  // valid JSON but exceeds the largest double, about 1.8e308.
  const Case cases[] = {
      {"a level's target of two numbers",
       write("levels/level2.json", R"({"player":[0,0,0],"target":[0,1],"finishZone":[0,0,9],
          "buffPath":[{"position":[0,1,1]},{"position":[0,1,0]}]})"),
       {"level2.json", "'target'"}},
      {"a number past a double's range",
       write("levels/level2.json", R"({"player":[0,0,0],"target":[0,1,4],"finishZone":[0,0,1e400],
          "buffPath":[{"position":[0,1,1]},{"position":[0,1,0]}]})"),
       {"level2.json: field 'finishZone[2]': expected a number within range"}},
      {"a level file missing", [](const fs::path& assets) { fs::remove(assets / "levels" / "level5.json"); },
       {"levelCountOfGame"}},
      {"a data file naming a sprite the catalogue does not draw", replace("data/years.json", "\"era3\"", "\"era99\""),
       {"data/years.json: field 'handsSprite[3]': expected the name of a sprite in sprites.json", "\"era99\""}},
      {"the catalogue without a sprite a data file names",
       replace("data/sprites.json", "\"name\": \"era3\"", "\"name\": \"eraThree\""),
       {"data/years.json: field 'handsSprite[3]': expected the name of a sprite in sprites.json"}},
      {"a catalogue that is itself wrong", replace("data/sprites.json", "\"name\": \"era3\"", "\"name\": \"white\""),
       {"data/sprites.json: field 'sprites[", "a name other than the renderer's own \"white\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    const fs::path assets = box.dir / "assets";
    // Each case spoils a new copy, so one fault can't hide another and the shipped assets stay as
    // they are.
    fs::copy(FISTLINE_ASSETS_DIR, assets, fs::copy_options::recursive);
    c.spoil(assets);
    const auto r = box.Run("", {"--assets", assets.string(), "--seconds", "1"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    for (const std::string& mention : c.mentions)
      EXPECT_NE(r.output.find(mention), std::string::npos) << "output was: " << r.output;
  }
}

TEST(HeadlessRun, ACorruptSaveFileIsMovedAsideAndTheGameStarts) {
  Sandbox box;
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // program starts.
  std::ofstream(box.save()) << "this is not a database";
  const auto r = box.Run("", {"--seconds", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}}));
  // Only the start of the name is compared, so the program may add any suffix to the file it moves
  // aside.
  bool movedAside = false;
  for (const auto& entry : fs::directory_iterator(box.dir))
    movedAside = movedAside || entry.path().filename().string().rfind("save.db.corrupt", 0) == 0;
  EXPECT_TRUE(movedAside);
}

// Every name under `dir` with its type and, for files, their bytes: what "nothing was touched" compares.
// The test's own input script is left out.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  // Keyed by path, so two listings compare equal whatever order the directory is walked in.
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().filename() == "input.txt") continue;
    // The link itself is examined, not its target, so a dangling symlink or one to /dev/null can
    // be listed like any other entry.
    const auto type = entry.symlink_status().type();
    std::string what = std::to_string(static_cast<int>(type));
    // Only regular files are opened; reading a FIFO that has no writer would block the test.
    if (type == fs::file_type::regular) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      what = fmt::format("{}:{}", what, std::hash<std::string>{}(bytes));
    }
    out[entry.path().string()] = what;
  }
  return out;
}

TEST(HeadlessRun, ASavePathThatIsNotAFileIsRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  // The two symlink cases expect messages about the target, a missing file and a character device,
  // so the program has to look through the link.
  const Case cases[] = {
      {"a folder with the player's files",
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p / "photo.jpg") << "a photo";
       },
       "a folder"},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "a pipe"},
      {"a dangling symlink", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone" / "save.db", p); },
       "does not exist"},
      {"a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    c.make(box.save());
    // Taken after the obstacle is made, so the obstacle and its contents are part of what must not
    // change.
    const auto before = Listing(box.dir);
    const auto r = box.Run("", {"--seconds", "1"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--save '" + box.save().string() + "'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(Listing(box.dir), before) << "nothing was moved, made or written";
  }
  // The event log is held to the same rule.
  Sandbox box;
  fs::create_directory(box.events());
  const auto r = box.Run("", {"--seconds", "1"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("--events '" + box.events().string() + "'"), std::string::npos) << r.output;
}

TEST(HeadlessRun, ASecondCopyOfTheGameOnTheSameSaveStopsAndWritesNothing) {
  Sandbox box;
  ASSERT_EQ(box.Run("0.5 press StartLevel\n2 key C\n4 press LoadNextLevel\n5.5 quit\n").exitCode, 0);
  const auto before = Listing(box.dir);
  {
    // The first copy, still playing, holds the save's lock.
    engine::SaveFileLock first(box.save());
    // Without the lock really held here, the refusal below would prove nothing.
    ASSERT_EQ(first.state(), engine::SaveFileLock::State::Held);
    const auto r = box.Run("0.5 key Space\n1 quit\n");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("another copy of the game"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(box.save().string()), std::string::npos) << r.output;
    EXPECT_EQ(Listing(box.dir), before);
  }
  // A lock left by a copy that ended (even by a kill) is no obstacle.
  EXPECT_EQ(box.Run("1 quit\n").exitCode, 0);
}

TEST(HeadlessRun, ASaveThatCannotBeWrittenIsPlayedFromAndNeverReset) {
  SKIP_WITHOUT_DEV_KEYS();  // C completes the level that moves the save to level 2
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "a full disk" : "a read-only folder");
    Sandbox box;
    const fs::path folder = box.dir / "saves";
    fs::create_directory(folder);
    const fs::path save = folder / "save.db";
    // The sandbox's own Run is not used because the save sits in a subfolder here. The script is
    // written outside that folder, so it can still be replaced once the folder is full or
    // read-only.
    auto run = [&](const std::string& script) {
      std::ofstream(box.dir / "input.txt") << script;
      return RunProgram({"--headless", "--save", save.string(), "--events", box.events().string(), "--seed", "7",
                         "--input", (box.dir / "input.txt").string()});
    };
    // Declared after the sandbox, and readOnly after this, so they are destroyed in reverse: write
    // access returns first, then the disk goes, then the sandbox.
    std::unique_ptr<fistline_test::SmallDisk> disk;
    if (fullDisk) {
      disk = std::make_unique<fistline_test::SmallDisk>(folder);
      // A machine that can't provide the condition skips this half with a message instead of
      // failing.
      if (!disk->ok()) {
        std::cerr << "skipped the full disk: " << disk->why() << "\n";
        continue;
      }
    }
    // Runs while the folder is still writable, to leave a real save at level 2.
    ASSERT_EQ(run("0.5 press StartLevel\n2 key C\n4 press LoadNextLevel\n5.5 quit\n").exitCode, 0);
    std::unique_ptr<fistline_test::ReadOnly> readOnly;
    if (fullDisk) {
      disk->Fill();
    } else {
      readOnly = std::make_unique<fistline_test::ReadOnly>(folder);
      if (!readOnly->ok()) {
        std::cerr << "skipped the read-only folder: " << readOnly->why() << "\n";
        continue;
      }
    }
    const auto before = Listing(folder);
    // Both runs share one event log, so the final list shows level 2 starting twice: at the end of
    // the first run and at the opening of this one.
    const auto r = run("0.5 press StartLevel\n2 key C\n4 press LoadNextLevel\n5.5 quit\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(save.string()), std::string::npos) << "one line names the save file: " << r.output;
    EXPECT_NE(r.output.find("memory"), std::string::npos) << r.output;
    // The save file is left exactly as it is. (On a full disk SQLite may leave an empty log and its index
    // beside it from the attempt to open it for writing; they hold nothing.)
    const auto after = Listing(folder);
    EXPECT_EQ(after.at(save.string()), before.at(save.string()));
    for (const auto& [name, what] : after) EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
    // A read-only folder can't gain files, so here the whole listing must match and not just the
    // save.
    if (!fullDisk) {
      EXPECT_EQ(after, before);
    }
    // The session started from the saved level 2 and played on to 3, in memory.
    EXPECT_EQ(box.LevelEvents(), (Events{{"level_started", 1}, {"level_completed", 1}, {"level_started", 2},
                                         {"level_started", 2}, {"level_completed", 2}, {"level_started", 3}}));
  }
}

}  // namespace
