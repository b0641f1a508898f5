// kill_test: kills the game with SIGKILL at random instants of an autoplay run on one continuing save, and
// after every kill checks what a relaunch would find:
//   - the save file: SQLite's integrity check, the prefs table as the game makes it, every value of its kind;
//   - the player's counters never go back (the shown level, the three upgrade levels);
//   - the shown level and its scene agree ("lastPlayedLevel" is where "fakeLevel" points);
//   - the event log: every line of the killed run parses, but at most a torn last one, and the run's first
//     line is whole.
// At the end one more run plays a level to its end, so the save is still the game's to continue.
//
// Usage: kill_test PROGRAM [--kills N] [--seed S] [--max-ms M] [--dir DIR]; a later option overrides an
// earlier one (scripts/kill-test passes its default first). Without --max-ms the kills spread over the time
// this machine takes to start and play three levels.
// Exit code 0 when every check held; 1 with the failed checks on stderr; 2 for bad arguments.
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program under test, so that a kill_test stopped by a signal does not leave it running.
volatile sig_atomic_t gChild = 0;

void OnStop(int) {
  if (gChild > 0) kill(static_cast<pid_t>(gChild), SIGKILL);
  _exit(130);
}

struct Options {
  std::string program;
  int kills = 30;
  uint64_t seed = 1;
  int maxMs = 0;  // kills land uniformly in [0, maxMs] ms after the launch; 0: three times a level's run
  fs::path dir;
};

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    try {
      if (a == "--kills") o.kills = std::stoi(next().value());
      else if (a == "--seed") o.seed = std::stoull(next().value());
      else if (a == "--max-ms") o.maxMs = std::stoi(next().value());
      else if (a == "--dir") o.dir = next().value();
      else if (!a.empty() && a[0] != '-' && o.program.empty()) o.program = a;
      else return std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (o.program.empty() || o.kills < 0 || o.maxMs < 0) return std::nullopt;
  return o;
}

// The number of level scenes, from the assets beside the program (the build links them there).
int LevelSceneCount(const fs::path& program) {
  std::error_code ec;
  const fs::path dir = fs::canonical(program, ec).parent_path();
  for (const fs::path& assets : {dir / "assets", dir / ".." / "assets", dir / ".." / ".." / "assets"}) {
    std::ifstream in(assets / "data" / "levelScreen.json");
    if (in) return nlohmann::json::parse(in).at("levelCountOfGame").get<int>();
  }
  return 0;
}

class Checks {
 public:
  void Fail(const std::string& what) {
    std::cerr << "kill_test: after kill " << round_ << ": " << what << "\n";
    ++failures_;
  }
  void SetRound(int round) { round_ = round; }
  int failures() const { return failures_; }

 private:
  int round_ = 0;
  int failures_ = 0;
};

struct Row {
  std::string kind;
  std::string type;
  std::string text;
};

// Opens the save the way a relaunch would (the log of the killed run is read, and replayed on close).
std::optional<std::map<std::string, Row>> ReadSave(const fs::path& save, Checks& checks) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    checks.Fail("the save cannot be opened: " + std::string(db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_close(db);
    return std::nullopt;
  }
  auto query = [&](const char* sql, auto&& onRow) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, c)))
                 : std::string();
      };
      onRow(text);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) checks.Fail(std::string(sql) + ": " + sqlite3_errmsg(db));
  };
  std::string integrity;
  query("PRAGMA integrity_check", [&](auto text) { integrity += text(0); });
  if (integrity != "ok") checks.Fail("integrity_check says: " + integrity);
  std::vector<std::string> objects;
  query("SELECT type || ' ' || name FROM sqlite_master ORDER BY name", [&](auto text) { objects.push_back(text(0)); });
  if (objects != std::vector<std::string>{"table prefs", "index sqlite_autoindex_prefs_1"} && !objects.empty())
    checks.Fail("the schema is not the prefs table alone");
  std::map<std::string, Row> rows;
  query("SELECT key, kind, typeof(value), CAST(value AS TEXT) FROM prefs",
        [&](auto text) { rows[text(0)] = {text(1), text(2), text(3)}; });
  sqlite3_close(db);
  return rows;
}

// Every value is of its kind, and the game's own keys have the kinds the game gives them.
void CheckKinds(const std::map<std::string, Row>& rows, Checks& checks) {
  const std::map<std::string, std::string> sqlType = {{"int", "integer"}, {"float", "real"}, {"string", "text"}};
  for (const auto& [key, row] : rows) {
    const auto type = sqlType.find(row.kind);
    if (type == sqlType.end() || type->second != row.type)
      checks.Fail("key '" + key + "' has kind '" + row.kind + "' but holds a " + row.type);
  }
  for (const char* key : {"fakeLevel", "lastPlayedLevel", "incremental1", "incremental2", "incremental3", "Year",
                          "hapticState"})
    if (rows.count(key) && rows.at(key).kind != "int") checks.Fail(std::string("'") + key + "' is not an int");
  for (const auto& [key, row] : rows) {
    if (key.rfind("Currency_", 0) != 0) continue;
    char* end = nullptr;
    errno = 0;
    std::strtoll(row.text.c_str(), &end, 10);
    if (row.kind != "string" || row.text.empty() || *end != '\0' || errno == ERANGE)
      checks.Fail("balance '" + key + "' is not a 64-bit decimal text: '" + row.text + "'");
  }
}

int64_t IntOf(const std::map<std::string, Row>& rows, const std::string& key, int64_t def) {
  const auto it = rows.find(key);
  return it == rows.end() ? def : std::stoll(it->second.text);
}

// The bytes the killed run added to the event log: each whole line parses, the last may be torn.
// Returns whether the log now ends in a torn line.
bool CheckEvents(const fs::path& events, uintmax_t from, bool tornBefore, Checks& checks) {
  std::ifstream in(events, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::string added{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (added.empty()) return tornBefore;  // killed before the log was opened
  if (tornBefore) {
    // The new run must have ended the torn line before its own first line.
    if (added[0] != '\n') checks.Fail("the torn line of an earlier run was not ended before this run's first line");
    else added.erase(0, 1);
  }
  size_t start = 0;
  bool first = true;
  while (start < added.size()) {
    const size_t end = added.find('\n', start);
    const std::string line = added.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) return true;  // torn by the kill: the only line allowed not to parse
    try {
      const auto j = nlohmann::json::parse(line);
      if (!j.is_object() || !j.contains("event")) checks.Fail("an event line without an event: " + line);
      if (first && j.value("event", "") != "app_activation")
        checks.Fail("the run's first line is not its activation: " + line);
    } catch (const std::exception&) {
      checks.Fail("an event line that does not parse: " + line);
    }
    first = false;
    start = end + 1;
  }
  return false;
}

// Runs the program; with `killAfter` it is killed that long after the launch. Returns the exit status, or -1
// when it was killed.
int RunProgram(const Options& o, const fs::path& save, const fs::path& events, const std::vector<std::string>& extra,
               std::optional<std::chrono::microseconds> killAfter) {
  std::vector<std::string> args = {o.program, "--headless", "--save", save.string(), "--events", events.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const pid_t pid = fork();
  if (pid == 0) {
    const fs::path log = o.dir / "program.log";
    if (std::FILE* f = std::fopen(log.c_str(), "a")) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "kill_test: cannot start %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  if (pid < 0) return 127;
  gChild = pid;
  if (killAfter) {
    const auto deadline = std::chrono::steady_clock::now() + *killAfter;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        gChild = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  gChild = 0;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && killAfter) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> parsed = Parse(argc, argv);
  if (!parsed) {
    std::cerr << "usage: kill_test PROGRAM [--kills N] [--seed S] [--max-ms M] [--dir DIR]\n";
    return 2;
  }
  Options o = *parsed;
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  const int scenes = LevelSceneCount(o.program);
  if (scenes < 1) {
    std::cerr << "kill_test: no assets/data/levelScreen.json found beside " << o.program << "\n";
    return 2;
  }
  const bool ownDir = o.dir.empty();
  if (ownDir) o.dir = fs::temp_directory_path() / ("fistline-kill-test-" + std::to_string(getpid()));
  fs::create_directories(o.dir);
  const fs::path save = o.dir / "save.db";
  const fs::path events = o.dir / "events.jsonl";

  if (o.maxMs == 0) {
    // Kills spread over the start-up and the first three levels of each run, however fast this machine is:
    // a run that plays one level on a scratch save sets the scale.
    const fs::path scratch = o.dir / "calibration";
    fs::create_directories(scratch);
    const auto begin = std::chrono::steady_clock::now();
    RunProgram(o, scratch / "save.db", scratch / "events.jsonl", {"--autoplay", "--levels", "1"}, std::nullopt);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    o.maxMs = std::max(200, static_cast<int>(3 * ms.count()));
    fs::remove_all(scratch);
  }
  std::mt19937_64 random(o.seed);
  std::uniform_int_distribution<int> delayUs(0, o.maxMs * 1000);
  Checks checks;
  int64_t lastLevel = 1;
  int64_t lastUpgrades[3] = {0, 0, 0};
  uintmax_t eventsEnd = 0;
  bool torn = false;
  int killed = 0, tornLines = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int round = 1; round <= o.kills; ++round) {
    checks.SetRound(round);
    const auto delay = std::chrono::microseconds(delayUs(random));
    const int status = RunProgram(o, save, events,
                                  {"--autoplay", "--levels", "100000", "--seed", std::to_string(o.seed + round)}, delay);
    if (status == -1) ++killed;
    else if (status != 0) checks.Fail("the program exited with " + std::to_string(status) + " (see program.log)");
    if (!fs::exists(save)) continue;  // killed before the store opened
    const auto rows = ReadSave(save, checks);
    if (!rows) continue;
    CheckKinds(*rows, checks);
    const int64_t level = IntOf(*rows, "fakeLevel", 1);
    const int64_t scene = IntOf(*rows, "lastPlayedLevel", 1);
    if (level < lastLevel)
      checks.Fail("the shown level went back from " + std::to_string(lastLevel) + " to " + std::to_string(level));
    if (scene != (level - 1) % scenes + 1)
      checks.Fail("level " + std::to_string(level) + " points at scene " + std::to_string(scene) + " instead of " +
                  std::to_string((level - 1) % scenes + 1));
    for (int id = 0; id < 3; ++id) {
      const int64_t upgrade = IntOf(*rows, "incremental" + std::to_string(id + 1), 0);
      if (upgrade < lastUpgrades[id]) checks.Fail("upgrade " + std::to_string(id) + " went back");
      lastUpgrades[id] = upgrade;
    }
    lastLevel = level;
    std::error_code ec;
    const bool tornNow = CheckEvents(events, eventsEnd, torn, checks);
    tornLines += tornNow && !torn;
    torn = tornNow;
    eventsEnd = fs::file_size(events, ec);
  }

  // The save is still the game's: one more run plays a level to its end and raises the level.
  checks.SetRound(o.kills + 1);
  const int status = RunProgram(o, save, events, {"--autoplay", "--levels", "1", "--seed", "1"}, std::nullopt);
  if (status != 0) checks.Fail("the final run exited with " + std::to_string(status) + " (see program.log)");
  if (const auto rows = ReadSave(save, checks)) {
    CheckKinds(*rows, checks);
    if (IntOf(*rows, "fakeLevel", 1) <= lastLevel) checks.Fail("the final run did not raise the shown level");
    lastLevel = IntOf(*rows, "fakeLevel", 1);
  }
  CheckEvents(events, eventsEnd, torn, checks);

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "{\"kills\":" << killed << ",\"maxMs\":" << o.maxMs << ",\"runs\":" << o.kills + 1 << ",\"level\":" << lastLevel
            << ",\"tornEventLines\":" << tornLines << ",\"failures\":" << checks.failures() << ",\"seconds\":" << seconds
            << "}\n";
  if (ownDir && checks.failures() == 0) fs::remove_all(o.dir);
  else if (checks.failures() != 0) std::cerr << "kill_test: files kept in " << o.dir << "\n";
  return checks.failures() == 0 ? 0 : 1;
}
