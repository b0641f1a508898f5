#pragma once
// Runs the built program as a player's machine would, and reads back what it left: its exit code, its
// output, the save file and the event log.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs fistline with `args` (shell-quoted here), waiting for it to end.
RunResult RunProgram(const std::vector<std::string>& args);
// Runs fistline with `signal` already pending when it starts: the program begins with the signal blocked
// and sent, so it arrives the moment the program unblocks it, the earliest instant it could come.
RunResult RunProgramSignalledAtStart(const std::vector<std::string>& args, int signal,
                                     const std::filesystem::path& outputFile);
std::vector<nlohmann::json> ReadEventLog(const std::filesystem::path& path);
std::string ProgramPath();
std::string ShellQuote(const std::string& s);

}  // namespace e2e
