#pragma once
// A fresh folder per test for the program's save file, event log and input script, removed afterwards, and
// a headless run of the program inside it with a fixed seed.
#include "ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace e2e {

struct Sandbox {
  std::filesystem::path dir;
  std::string seed;
  explicit Sandbox(std::string seedText = "7") : seed(std::move(seedText)) {
    dir = std::filesystem::temp_directory_path() /
          ("fistline-e2e-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Sandbox() { std::filesystem::remove_all(dir); }
  std::filesystem::path save() const { return dir / "save.db"; }
  std::filesystem::path events() const { return dir / "events.jsonl"; }
  std::filesystem::path Script(const std::string& text) const {
    const std::filesystem::path p = dir / "input.txt";
    std::ofstream(p) << text;
    return p;
  }
  // Without a script when `script` is empty.
  e2e::RunResult Run(const std::string& script, std::vector<std::string> extra = {}) const {
    std::vector<std::string> args{"--headless", "--save", save().string(), "--events", events().string(), "--seed",
                                  seed};
    if (!script.empty()) {
      args.push_back("--input");
      args.push_back(Script(script).string());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
  }
  // (event, level) pairs of the level events, in order.
  std::vector<std::pair<std::string, int>> LevelEvents() const {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& e : ReadEventLog(events()))
      if (e.contains("level")) out.emplace_back(e["event"].get<std::string>(), e["level"].get<int>());
    return out;
  }
};

}  // namespace e2e
