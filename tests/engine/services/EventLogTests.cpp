/*
 * Pins the exact text that EventLog writes, by logging events and reading the file back line by
 * line. TestWorld's frames move the clock that fills the "t" field, so a test sets an event's time
 * by running frames before logging it. Other tests cover the file's own life: appending across
 * runs, a torn last line, and a path that cannot be opened. The last one sends the static service
 * calls through two backends into one shared log.
 */
#include "engine/ComponentApi.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/EventLog.h"
#include "engine/services/EventLogAnalytics.h"
#include "engine/services/EventLogSocialSdk.h"
#include "engine/services/SocialSdk.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Binary mode keeps a stray carriage return visible to the comparison. A final newline adds no
// empty entry, and a last line without one is still returned, so a torn line can be compared like
// the others. A file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EventLog, EachEventIsOneExactLine) {
  struct Case {
    std::function<void(EventLog&)> write;
    std::string line;
  };
  const std::vector<Case> cases = {
      {[](EventLog& l) { l.LevelStarted(3); }, R"({"t":0.25,"event":"level_started","level":3})"},
      {[](EventLog& l) { l.LevelCompleted(12); }, R"({"t":0.25,"event":"level_completed","level":12})"},
      {[](EventLog& l) { l.LevelFailed(1); }, R"({"t":0.25,"event":"level_failed","level":1})"},
      {[](EventLog& l) { l.Custom("tutorial_done", -4); },
       R"({"t":0.25,"event":"custom","name":"tutorial_done","value":-4})"},
      {[](EventLog& l) { l.Custom("say \"hi\"\n", 0); }, R"({"t":0.25,"event":"custom","name":"say \"hi\"\n","value":0})"},
      {[](EventLog& l) { l.AppActivation(); }, R"({"t":0.25,"event":"app_activation"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestWorld tw;
    tw.EmptyScene();
    // A quarter is exact in binary, so the expected "t" involves no rounding. Each case has a
    // world of its own, so the time starts from zero and the file is new.
    tw.Frame(0.25);
    const auto path = tw.tempDir() / "events.jsonl";
    {
      EventLog log(path);
      c.write(log);
      // Flushed per line: another program sees the line while the log is still open.
      EXPECT_EQ(ReadLines(path), std::vector<std::string>{c.line});
    }
  }
}

TEST(EventLog, TimeIsRealSecondsSinceStartEvenWhenTheGameIsPaused) {
  TestWorld tw;
  tw.EmptyScene();
  const auto path = tw.tempDir() / "events.jsonl";
  EventLog log(path);
  log.AppActivation();
  // A time scale of zero stops game time, so a log that used game time would write 0.0 for the
  // second event as well.
  Time::SetTimeScale(0.f);
  tw.Frames(3, 0.1);  // 0.1 + 0.1 + 0.1 in binary sums to 0.30000000000000004
  log.LevelStarted(1);
  // The expected 0.3, not the longer binary sum, means the time is rounded before it is written.
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{R"({"t":0.0,"event":"app_activation"})",
                                                       R"({"t":0.3,"event":"level_started","level":1})"}));
}

TEST(EventLog, AppendsToWhatAnEarlierRunWrote) {
  TestWorld tw;
  tw.EmptyScene();
  const auto path = tw.tempDir() / "logs" / "events.jsonl";  // a missing folder is created
  { EventLog(path).LevelStarted(1); }
  { EventLog(path).LevelCompleted(1); }
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{R"({"t":0.0,"event":"level_started","level":1})",
                                                       R"({"t":0.0,"event":"level_completed","level":1})"}));
}

TEST(EventLog, ATornLastLineCostsOnlyItselfNotTheNextRunsFirstLine) {
  const std::string started = R"({"t":0.0,"event":"level_started","level":2})";
  struct Case {
    const char* before;
    std::vector<std::string> lines;
  };
  // The first case ends without a newline, so the log must add one before its own line. The other
  // two, a complete line and an empty file, must not gain a blank line from that.
  const Case cases[] = {
      {R"({"t":0.03,"event":"level_compl)", {R"({"t":0.03,"event":"level_compl)", started}},
      {"{\"t\":0.03,\"event\":\"app_activation\"}\n", {R"({"t":0.03,"event":"app_activation"})", started}},
      {"", {started}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TestWorld tw;
    tw.EmptyScene();
    const auto path = tw.tempDir() / "events.jsonl";
    // The temporary stream closes at the end of this statement, so the content is in the file
    // before the log opens it.
    std::ofstream(path, std::ios::binary) << c.before;
    { EventLog(path).LevelStarted(2); }
    EXPECT_EQ(ReadLines(path), c.lines);
  }
}

TEST(EventLog, AFileThatCannotBeOpenedLogsOneLineAndTheGameGoesOn) {
  TestWorld tw;
  tw.EmptyScene();
  const auto fifo = tw.tempDir() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A folder cannot be opened as a file; a pipe nobody reads would block the game for good.
  for (const auto& path : {tw.tempDir(), fifo}) {
    Log::Capture capture;
    EventLog log(path);
    log.LevelStarted(1);
    log.AppActivation();
    // Two events but one message: the failure is reported once for the log, not again for each
    // event.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(path.string()), std::string::npos) << capture.lines()[0];
  }
}

TEST(EventLog, TheProgramsBackendsWriteAnalyticsAndActivationsToOneLog) {
  TestWorld tw;
  tw.EmptyScene();
  const auto path = tw.tempDir() / "events.jsonl";
  // Both backends hold the same log, so their events share one file in the order of the calls.
  auto log = std::make_shared<EventLog>(path);
  AnalyticsService::Install(std::make_unique<EventLogAnalytics>(log));
  SocialSdk::Install(std::make_unique<EventLogSocialSdk>(log));

  AnalyticsService::LevelStarted(2);
  // Initialize only queues the callback, which runs during the next frame. The activation is
  // therefore stamped 0.5, although this call is made at 0.0.
  SocialSdk::Initialize([] { SocialSdk::LogAppActivation(); });
  tw.Frame(0.5);
  AnalyticsService::LevelFailed(2);
  AnalyticsService::CustomEvent("retry", 1);
  AnalyticsService::LevelCompleted(2);
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{
                                 R"({"t":0.0,"event":"level_started","level":2})",
                                 R"({"t":0.5,"event":"app_activation"})",
                                 R"({"t":0.5,"event":"level_failed","level":2})",
                                 R"({"t":0.5,"event":"custom","name":"retry","value":1})",
                                 R"({"t":0.5,"event":"level_completed","level":2})",
                             }));
}

}  // namespace
