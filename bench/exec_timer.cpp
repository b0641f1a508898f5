// Times a program from the moment it is executed to its first presented frame, from outside: the clock is read
// in the launcher right before fork and exec, so the dynamic loader, the libraries' constructors and every
// static initialiser count, as they do for a player. The program names the instant it presented its first
// frame on the shared monotonic clock (a line "... monotonic N ns" on its standard output); the launcher
// subtracts, waits for the program to end and reports its peak resident memory from the kernel's accounting.
//
//   exec_timer PROGRAM [ARGS...]
//   prints: "exec-to-frame: <ms> ms  peak-rss: <kB> kB  exit: <code>"; the program's own output goes to stderr
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The instant in a line "... monotonic N ns", or -1.
int64_t PresentedAt(const std::string& line) {
  const size_t at = line.find("monotonic ");
  if (at == std::string::npos) return -1;
  char* end = nullptr;
  const long long ns = std::strtoll(line.c_str() + at + 10, &end, 10);
  return end && std::strncmp(end, " ns", 3) == 0 ? ns : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: exec_timer PROGRAM [ARGS...]\n");
    return 2;
  }
  int out[2];
  if (pipe(out) != 0) {
    std::perror("exec_timer: pipe");
    return 1;
  }
  const int64_t launched = MonotonicNs();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("exec_timer: fork");
    return 1;
  }
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "exec_timer: cannot run %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  int64_t presented = -1;
  std::string line;
  for (int c; from && (c = std::fgetc(from)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    if (presented < 0) presented = PresentedAt(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    line.clear();
  }
  if (from) std::fclose(from);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (presented < 0) {
    std::printf("exec-to-frame: none  peak-rss: %ld kB  exit: %d\n", usage.ru_maxrss, code);
    return 1;
  }
  std::printf("exec-to-frame: %.2f ms  peak-rss: %ld kB  exit: %d\n", static_cast<double>(presented - launched) / 1e6,
              usage.ru_maxrss, code);
  return code == 0 ? 0 : 1;
}
