#pragma once
// One-line log output. Every line goes to stderr; tests can capture the lines instead.
#include <fmt/format.h>

#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  template <class... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
  }
  static void Write(LogLevel level, const std::string& line);

  // While a Capture lives, lines are collected in it (and still printed unless quiet).
  class Capture {
   public:
    explicit Capture(bool quiet = true);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(const std::string& needle) const;

   private:
    friend class Log;
    std::vector<std::string> lines_;
    bool quiet_;
    Capture* previous_;
  };

 private:
  static Capture*& CurrentCapture();
};

}  // namespace engine
