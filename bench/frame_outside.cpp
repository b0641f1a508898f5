// One frame of a seeded autoplay run, replayed K times in one process, for bench/frame_outside.sh, which times
// each run from exec to exit beside the same run stopped just before that frame, so no clock inside the
// program decides the figure:
//
//   frame_outside ASSETS SEED FRAME K          the autopilot plays as `fistline --headless --autoplay --seed
//                                              SEED` does up to frame FRAME of the run (counted from 0, as
//                                              --measure names frames), then K times: a copy of the process
//                                              (fork) plays frame FRAME and ends
//   frame_outside ASSETS SEED FRAME K stop     the same, but each copy ends without playing it
//
// The copies share the parent's memory until they write it, and the first write to a shared page costs a
// copy of it. A first copy plays the frame and reports which pages it wrote (the kernel's page map flags the
// pages a process no longer shares); each copy then first writes those pages itself (both variants alike), so
// that the frame pays for its own work, not for the pages it would have been the first to write. A copy
// starts with the caches its parent left, as the frame does in the game.
// The moment reached is printed on stderr (the level being played and the game state), so a caller can check
// it against --measure's line for that frame. A frame that writes the save file writes it in every copy.
#include "AutoplayLoop.h"
#include "Autopilot.h"
#include "GameServices.h"
#include "GameStateName.h"

#include "engine/ComponentApi.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SpriteCatalog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;

int Fail(const std::string& what) {
  std::fprintf(stderr, "frame_outside: %s\n", what.c_str());
  return 2;
}

bool Count(const char* text, uint64_t& out) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (!end || *end || end == text) return false;
  out = v;
  return true;
}

// The private writable mappings of the process: [from, to) of each.
std::vector<std::pair<uintptr_t, uintptr_t>> WritableRanges() {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream in(line);
    std::string span, perms;
    in >> span >> perms;
    if (perms.size() < 4 || perms[0] != 'r' || perms[1] != 'w' || perms[3] != 'p') continue;
    if (line.find("[vsyscall]") != std::string::npos || line.find("[vvar]") != std::string::npos) continue;
    const size_t dash = span.find('-');
    ranges.emplace_back(std::stoull(span.substr(0, dash), nullptr, 16), std::stoull(span.substr(dash + 1), nullptr, 16));
  }
  return ranges;
}

// In a copy made by fork that has played the frame: the pages it owns alone, which are those it wrote (the
// frame's, and the few this scan writes itself). The kernel's page map tells them by its "exclusively
// mapped" flag.
std::vector<uintptr_t> PagesWritten() {
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  std::vector<uintptr_t> written;
  const int pagemap = ::open("/proc/self/pagemap", O_RDONLY);
  if (pagemap < 0) return written;
  std::vector<uint64_t> entries;
  for (const auto& [from, to] : WritableRanges()) {
    entries.assign((to - from) / page, 0);
    const size_t bytes = entries.size() * sizeof(uint64_t);
    if (::pread(pagemap, entries.data(), bytes, static_cast<off_t>(from / page * sizeof(uint64_t))) !=
        static_cast<ssize_t>(bytes))
      continue;
    for (size_t i = 0; i < entries.size(); ++i) {
      const bool present = (entries[i] >> 63) & 1;
      const bool exclusive = (entries[i] >> 56) & 1;
      if (present && exclusive) written.push_back(from + i * page);
    }
  }
  ::close(pagemap);
  return written;
}

// The pages the frame writes, found by a first copy that plays it and reports them through a pipe.
std::vector<uintptr_t> PagesTheFrameWrites(engine::Engine& world) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    world.Frame(kFrameSeconds);
    const std::vector<uintptr_t> pages = PagesWritten();
    const char* at = reinterpret_cast<const char*>(pages.data());
    size_t left = pages.size() * sizeof(uintptr_t);
    while (left > 0) {
      const ssize_t n = ::write(fds[1], at, left);
      if (n <= 0) ::_exit(1);
      at += n;
      left -= static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::vector<uintptr_t> pages;
  uintptr_t buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    pages.insert(pages.end(), buffer, buffer + n / static_cast<ssize_t>(sizeof(uintptr_t)));
  ::close(fds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  // Only pages this process has too, and has in memory: the frame's fresh memory (a heap grown, a page first
  // touched) is the frame's own cost, and is not there to be written before it.
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  std::vector<uintptr_t> owned;
  for (const auto& [from, to] : WritableRanges()) {
    std::vector<unsigned char> resident((to - from) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) continue;
    for (uintptr_t at : pages)
      if (at >= from && at < to && (resident[(at - from) / page] & 1)) owned.push_back(at);
  }
  return owned;
}

// Writes each page back with its own contents: a copy made by fork then owns it, and the frame's writes cost
// what they cost the game.
void Own(const std::vector<uintptr_t>& pages) {
  for (uintptr_t at : pages) {
    volatile unsigned char* p = reinterpret_cast<unsigned char*>(at);
    *p = *p;
  }
}

int Replay(const std::filesystem::path& assets, uint64_t seed, uint64_t frame, uint64_t copies, bool stop) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fistline-frame-outside-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int result = 0;
  {
    engine::Engine world;
    world.MakeCurrent();
    engine::Random::InitState(seed);
    app::InstallGameServices((dir / "events.jsonl").string());
    RegisterGameScenes(world.scenes(), assets, SpriteCatalog::LoadFrom(assets));
    auto store = std::make_unique<engine::KeyValueStore>(dir / "save.db");
    engine::Prefs::Bind(store.get());
    world.scenes().LoadNow(0);
    app::Autopilot pilot(std::nullopt);
    // The autoplay loop's frame, as RunAutoplay plays it.
    for (uint64_t i = 0; i < frame; ++i) {
      pilot.FeedInput(world);
      world.Frame(kFrameSeconds);
    }
    pilot.FeedInput(world);
    std::fprintf(stderr, "frame_outside: frame %llu at level %d of the run (%s, %s)\n",
                 static_cast<unsigned long long>(frame), pilot.completedLevels() + 1,
                 pilot.playingLevel() ? "playing" : "not playing", app::CurrentGameStateName());
    std::fflush(nullptr);
    const std::vector<uintptr_t> pages = copies > 0 ? PagesTheFrameWrites(world) : std::vector<uintptr_t>{};
    if (copies > 0 && pages.empty()) result = Fail("the pages the frame writes could not be found");
    std::fprintf(stderr, "frame_outside: the frame writes %zu pages\n", pages.size());
    for (uint64_t k = 0; k < copies && result == 0; ++k) {
      const pid_t child = ::fork();
      if (child < 0) {
        result = Fail("fork failed");
        break;
      }
      if (child == 0) {
        Own(pages);
        if (!stop) world.Frame(kFrameSeconds);
        ::_exit(0);  // nothing of the copy's is closed or flushed: the parent owns the files
      }
      int status = 0;
      if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result = Fail("a copy of the run failed (status " + std::to_string(status) + ")");
    }
    world.scenes().UnloadActive();
    engine::Prefs::Unbind();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 0, frame = 0, copies = 0;
  const bool stop = argc == 6 && std::string(argv[5]) == "stop";
  if ((argc == 5 || stop) && Count(argv[2], seed) && Count(argv[3], frame) && Count(argv[4], copies))
    return Replay(argv[1], seed, frame, copies, stop);
  return Fail("usage: ASSETS SEED FRAME K [stop] (see the top of the source)");
}
