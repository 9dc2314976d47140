/*
 * Checks the two texts that are worked out from a TrackerState alone: GuidanceText chooses the
 * line that tells the operator what to do next, and RisesInText turns the gap between ClockNow and
 * PassStart into a countdown. Every case starts from a new state and changes the fields it needs,
 * so no case depends on another. Both tests walk a table, and a failure names its row.
 */
#include "app/guidance.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace orv {
namespace {

// Clock values are fractions of a day, so 111 * kSecond is 111 seconds and 0.5 is twelve hours
// into it.
constexpr double kSecond = 1.0 / 86400.0;

// One row a step of the work: the state it is in, and words the line must hold there.
struct GuidanceCase {
  const char* step;
  // Runs on a default state that is already marked ready, so a row lists just what sets its step
  // apart.
  std::function<void(TrackerState&)> arrange;
  // Fragments instead of the full line, so the wording around them can change without breaking the
  // test.
  std::vector<const char*> says;
};

TEST(Guidance, EachStepSaysWhatToDoNext) {
  const GuidanceCase cases[] = {
      {"start-up given up", [](TrackerState& s) { s.Ready = false; }, {"did not finish", "log"}},
      {"idle, no pass loaded", [](TrackerState& s) { s.NoPathFile = true; }, {"Click ObjName"}},
      {"idle, pass loaded", [](TrackerState& s) { s.NoPathFile = false; }, {"Pass loaded", "tick Track"}},
      {"waiting",
       [](TrackerState& s) {
         s.Mode = ModePassWaiting;
         s.ClockNow = 0.5;
         s.PassStart = 0.5 + 111 * kSecond;
       },
       {"rises in 1 min 51 s", "Stop (s)"}},
      {"tracking without the lock",
       [](TrackerState& s) { s.Mode = ModePassTracking; },
       {"press f", "stays still"}},
      {"tracking with the lock, Auto off",
       [](TrackerState& s) {
         s.Mode = ModePassTracking;
         s.StarLocked = s.StarFollowed = true;
       },
       {"Locked on", "press a (Auto)"}},
      {"tracking with the lock, Auto on",
       [](TrackerState& s) {
         s.Mode = ModePassTracking;
         s.StarLocked = s.StarFollowed = s.AutoGuide = true;
       },
       {"correcting", "Arrow keys nudge"}},
      {"a streaming star picked",
       [](TrackerState& s) {
         s.Mode = ModePassTracking;
         s.StarLocked = s.StarFollowed = true;
         // The lock is held here as in the row for Auto off, yet the verdict on the pick must win:
         // following a star would lead the mount away from the satellite.
         s.LastPick = PickVerdict::StreamingStar;
       },
       {"streams past: a star", "press f"}},
      {"nothing stays still",
       [](TrackerState& s) {
         s.Mode = ModePassTracking;
         s.LastPick = PickVerdict::NothingStill;
       },
       {"Nothing stays still", "arrow keys"}},
      {"pass over",
       [](TrackerState& s) {
         s.NoPathFile = false;
         // The path is still loaded, as in the "Pass loaded" row, so PassOver has to be looked at
         // first.
         s.PassOver = true;
       },
       {"Pass over", "summary is in the log", "ObjName"}},
      {"homing", [](TrackerState& s) { s.Mode = ModeHoming; }, {"Homing", "Stop (s)"}},
      {"star goto", [](TrackerState& s) { s.Mode = ModeStarGoto; }, {"Sync"}},
  };
  std::set<std::string> texts;
  for (const GuidanceCase& c : cases) {
    TrackerState state;
    // Set before arrange runs, so that the first row can take it back.
    state.Ready = true;
    c.arrange(state);
    const std::string text = GuidanceText(state);
    for (const char* words : c.says) EXPECT_NE(text.find(words), std::string::npos) << c.step << ": " << text;
    texts.insert(text);
  }
  // The set drops repeats: if two steps gave the same text it would hold fewer entries than the
  // table has rows.
  EXPECT_EQ(texts.size(), std::size(cases)) << "every step has a line of its own";
}

TEST(Guidance, TheWaitIsCountedInWholeSecondsRoundedUpAcrossMidnight) {
  // A part second counts as a whole one, so 110.2 s reads as 111 s, while an exact 111 s must not
  // slip to 112 through floating-point error. From 30 s before midnight to 45 s after it the plain
  // difference is negative, and a day is added to get 75 s, or 1 min 15 s. A start 3 s in the past
  // is negative too but must read 0 s, not almost a day.
  struct Case {
    double now, start;
    const char* text;
  } const cases[] = {
      {0.5, 0.5 + 111 * kSecond, "rises in 1 min 51 s"},
      {0.5, 0.5 + 110.2 * kSecond, "rises in 1 min 51 s"},
      {0.5, 0.5 + 59 * kSecond, "rises in 59 s"},
      {0.5, 0.5 + 120 * kSecond, "rises in 2 min"},
      {1.0 - 30 * kSecond, 45 * kSecond, "rises in 1 min 15 s"},
      {0.5 + 3 * kSecond, 0.5, "rises in 0 s"},
  };
  for (const Case& c : cases) {
    TrackerState state;
    state.ClockNow = c.now;
    state.PassStart = c.start;
    EXPECT_EQ(RisesInText(state), c.text) << c.now << " to " << c.start;
  }
}

}  // namespace
}  // namespace orv
