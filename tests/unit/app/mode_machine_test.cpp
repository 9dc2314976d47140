/*
 * Drives the program one FrameTick at a time and checks how its mode changes and what goes with
 * the change: captions, calls to the mount, log lines and check boxes. ProgramFixture holds the
 * program with its state, controls, display, clock and parts, and the parts are scripted by
 * setting the answers they will give. A test calls startUp first, since a tick before the program
 * is ready changes no mode, then sets a mode or clicks a control, ticks, and reads the results.
 * Each test or table row builds its own fixture, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "program_fixture.h"

namespace orv {
namespace {

// One row of the transition table. The fields up to homeOk set the scene before the tick; those
// from "to" onwards are what must hold after it.
struct Step {
  const char* name;
  ModeValue from;
  char mountType;
  // What is left of a slew. A positive value means still under way; zero ends a homing and -1 ends
  // a star goto, so arrival is not a test for exactly zero.
  int distance;
  // Decides whether a waiting pass turns into a tracked one at this tick.
  bool passStarted;
  // Matters while tracking: GoesOn keeps the mode, LastTarget sends once more and ends, UsedUp
  // ends without sending.
  PassStep passStep;
  // The answer to the search for a place to join the pass, which is made from ModePassArmed.
  PassStart passStart;
  // When false, working out the home target fails and its message must reach the status line.
  bool homeOk;
  ModeValue to;
  std::optional<std::string> progress;  // expected Progress caption, when the step sets one
  // Checked both ways: a row with false fails if a goto is sent.
  bool gotoSent;
  // As with progress, no value means the caption must be left alone, which is different from a
  // caption that is set to nothing.
  std::optional<std::string> status;
};

const std::string kIdleText = "WAITING FOR COMMAND -- CLICK STOP TO EXIT PROGRAM";

class ModeStep : public ::testing::TestWithParam<Step> {};

TEST_P(ModeStep, MovesAsTheTableSays) {
  // The row is held by reference; the parameter lives as long as the test does.
  const Step& c = GetParam();
  ProgramFixture f;
  f.startUp();
  // A marker that the program does not write itself, so an untouched caption can be told from one
  // that was written again.
  f.display.show(Control::Progress, "before");
  f.display.show(Control::TrackStatus, "before");
  // Set after startUp, so the row's mode is the one the tick finds.
  f.state.Mode = c.from;
  f.state.MountType = c.mountType;
  f.parts.distance = c.distance;
  f.parts.passStarted = c.passStarted;
  f.parts.passStep = c.passStep;
  f.parts.passStart = c.passStart;
  // The fixture's own answer stands for the other rows; just the failing row replaces it.
  if (!c.homeOk) f.parts.homeResult = Status::Error("No sidereal time from the mount");

  // A single tick, so a row proves one step and not where the machine settles later.
  f.program.FrameTick();

  EXPECT_EQ(f.state.Mode, c.to);
  EXPECT_EQ(f.display.caption(Control::Progress), c.progress.value_or("before"));
  EXPECT_EQ(f.parts.called("SendGoto"), c.gotoSent);
  EXPECT_EQ(f.display.caption(Control::TrackStatus), c.status.value_or("before"));
}

// Rows that differ in one input show what decides a step. A home request moves a 'P' mount but
// falls back to idle on an 'A' mount, without a word. Homing sends its goto again at each tick
// until the distance is 0, whereas a star goto under way sends none. A pass that has not begun
// already sends its target while waiting. The function at the end makes the row's name part of the
// test name, so names must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Transitions, ModeStep,
    ::testing::Values(Step{"IdleStaysIdle",
                           ModeIdle,
                           'P',
                           100,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModeIdle,
                           {},
                           false,
                           {}},
                      Step{"HomeOnPolar", ModeHomeRequested, 'P', 100, false, PassStep::GoesOn,
                           PassStart::Found, true, ModeHoming, "HOMING", true, ""},
                      Step{"HomeOnAltAzDoesNothing",
                           ModeHomeRequested,
                           'A',
                           100,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModeIdle,
                           {},
                           false,
                           {}},
                      Step{"HomeWithoutSiderealTime", ModeHomeRequested, 'P', 100, false, PassStep::GoesOn,
                           PassStart::Found, false, ModeIdle, kIdleText, false,
                           "No sidereal time from the mount"},
                      Step{"HomingGoesOn",
                           ModeHoming,
                           'P',
                           5,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModeHoming,
                           {},
                           true,
                           {}},
                      Step{"HomingArrives", ModeHoming, 'P', 0, false, PassStep::GoesOn, PassStart::Found,
                           true, ModeIdle, kIdleText, false, "HOME POSITION"},
                      Step{"PassFound",
                           ModePassArmed,
                           'P',
                           100,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModePassWaiting,
                           "WAITING FOR SATELLITE -- CLICK STOP TO ABORT",
                           true,
                           {}},
                      Step{"NoPassFound", ModePassArmed, 'P', 100, false, PassStep::GoesOn, PassStart::None,
                           true, ModeIdle, kIdleText, false,
                           "Track not started: no start found: no record to pick the satellite up at"},
                      Step{"PassNotYet",
                           ModePassWaiting,
                           'P',
                           100,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModePassWaiting,
                           {},
                           true,
                           {}},
                      Step{"PassBegins",
                           ModePassWaiting,
                           'P',
                           100,
                           true,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModePassTracking,
                           "TRACKING SATELLITE -- CLICK STOP TO ABORT",
                           true,
                           {}},
                      Step{"PassGoesOn",
                           ModePassTracking,
                           'P',
                           100,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModePassTracking,
                           {},
                           true,
                           {}},
                      Step{"PassEnds",
                           ModePassTracking,
                           'P',
                           100,
                           false,
                           PassStep::UsedUp,
                           PassStart::Found,
                           true,
                           ModeIdle,
                           kIdleText,
                           false,
                           {}},
                      // The last segment's target still goes out; the pass ends once it has.
                      Step{"PassLastTarget",
                           ModePassTracking,
                           'P',
                           100,
                           false,
                           PassStep::LastTarget,
                           PassStart::Found,
                           true,
                           ModeIdle,
                           kIdleText,
                           true,
                           {}},
                      Step{"StarGotoGoesOn",
                           ModeStarGoto,
                           'P',
                           30,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModeStarGoto,
                           {},
                           false,
                           {}},
                      Step{"StarGotoArrives",
                           ModeStarGoto,
                           'P',
                           -1,
                           false,
                           PassStep::GoesOn,
                           PassStart::Found,
                           true,
                           ModeIdle,
                           kIdleText,
                           false,
                           {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every change of mode is in the message log, from where to where and why; a step that
// keeps the mode says nothing.
TEST(ModeMachine, LogsEveryChangeWithItsReason) {
  ProgramFixture f;
  f.startUp();
  // The whole log is compared below, so lines from the start-up must go first.
  f.display.logLines.clear();
  // The click itself makes the first change, to HomeRequested; the mount is not involved until the
  // next tick.
  f.click(Control::Homer);
  f.program.FrameTick();
  // Still 5 away, so this tick keeps ModeHoming and must add no line. That is why a click and
  // three ticks give three lines and not four.
  f.parts.distance = 5;
  f.program.FrameTick();
  f.parts.distance = 0;
  f.program.FrameTick();
  EXPECT_EQ(f.display.logLines, (std::vector<std::string>{
                                    "mode Idle \u2192 HomeRequested: Home clicked",
                                    "mode HomeRequested \u2192 Homing: the home target is set",
                                    "mode Homing \u2192 Idle: the home position is reached",
                                }));
}

// A tick of Track that cannot lead to waiting or tracking is undone at the next cycle,
// with the reason on the status line, and nothing is sent to the mount.
TEST(ModeMachine, ArmingThatLeadsNowhereUnticksTrackAndSaysWhy) {
  struct Case {
    const char* name;
    Status armable;
    PassStart start;
    const char* reason;
  };
  // Each row fails one check and passes the other: the first has a start but the pass refuses, the
  // second is allowed but finds no start. Both must end in the same way.
  const Case cases[] = {
      {"refused by the pass", Status::Error("Track not started: the pass is already over"), PassStart::Found,
       "Track not started: the pass is already over"},
      {"no start found", Status::Ok(), PassStart::None, "Track not started: no start found"},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.startUp();
    // A path has to be loaded for the click on Track to arm anything.
    f.state.NoPathFile = false;
    f.parts.passArmable = c.armable;
    f.parts.passStart = c.start;
    f.click(Control::tracker);
    // The click alone is not refused. The mode is armed first and the checks come with the tick,
    // so the box stays ticked for that short time.
    ASSERT_EQ(f.state.Mode, ModePassArmed) << c.name;
    f.program.FrameTick();
    EXPECT_EQ(f.state.Mode, ModeIdle) << c.name;
    // The box must follow the mode back, or it would show a pass that is no longer armed.
    EXPECT_FALSE(f.controls.isChecked(Control::tracker)) << c.name;
    // Compared by its start, because the text for a missing start goes on with more detail.
    EXPECT_TRUE(f.display.caption(Control::TrackStatus).starts_with(c.reason)) << c.name;
    EXPECT_FALSE(f.parts.called("SendGoto")) << c.name;
    EXPECT_TRUE(f.program.running()) << c.name;
  }
}

TEST(ModeMachine, StarArrivalArmsSync) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = ModeStarGoto;
  // The star is reached, and the same tick that ends the goto must make Sync available.
  f.parts.distance = 0;
  f.program.FrameTick();
  EXPECT_TRUE(f.state.SyncArmed);
}

TEST(ModeMachine, PositionIsPolledExceptWhileTracking) {
  ProgramFixture f;
  f.startUp();
  f.state.TelRA = "12:00:00";
  f.program.FrameTick();
  EXPECT_TRUE(f.parts.called("RequestTelescopePosition"));
  // The position comes as "12:00:00" and is shown with the letters h, m and s.
  EXPECT_EQ(f.display.caption(Control::Label1), "12h00m00s");

  // Without this the request made by the first tick would still be found and the check below would
  // fail.
  f.parts.calls.clear();
  f.state.Mode = ModePassTracking;
  // A new value that must not appear: while tracking, the label keeps the last position shown
  // before, so 12h stays although the state says 13h.
  f.state.TelRA = "13:00:00";
  f.program.FrameTick();
  EXPECT_FALSE(f.parts.called("RequestTelescopePosition"));
  EXPECT_EQ(f.display.caption(Control::Label1), "12h00m00s");
}

TEST(ModeMachine, NothingMovesBeforeStartUpIsReady) {
  // startUp is left out on purpose here. The home request and the stop would both act at once on a
  // program that is ready.
  ProgramFixture f;
  f.state.Mode = ModeHomeRequested;
  f.state.MountType = 'P';
  f.state.StopRequested = true;
  f.state.SmoothDiv = 15;
  f.program.FrameTick();
  EXPECT_EQ(f.state.Mode, ModeHomeRequested);
  // The request is kept, not used up, so it is still there when the program can act on it.
  EXPECT_TRUE(f.state.StopRequested);
  // Frames are analysed before the start-up is done; it is the mode steps and the talk with the
  // mount that wait.
  EXPECT_TRUE(f.parts.called("AnalyseFrame"));
  EXPECT_FALSE(f.parts.called("RequestTelescopePosition"));
}

// The return to idle unchecks the boxes, whose handlers run with the old Mode.
TEST(ResetToIdle, LeavesAutoIsOffAfterAPassWithAutoOn) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = ModePassTracking;
  // Clicked while tracking, and the two assertions make sure Auto is really on; otherwise the
  // checks for "off" below would prove nothing.
  f.click(Control::Auto);
  ASSERT_TRUE(f.state.AutoGuide);
  ASSERT_EQ(f.display.caption(Control::Auto), "Auto Is On");
  f.click(Control::Stopper);

  // Called directly and not through a tick, so what follows is the work of this method alone.
  f.program.ResetToIdle("a test");

  EXPECT_EQ(f.display.caption(Control::Auto), "Auto Is Off");
  EXPECT_FALSE(f.state.AutoGuide);
  // Stop means quit once the mode is idle, so a request left standing here would end the program
  // at the next tick.
  EXPECT_FALSE(f.state.StopRequested);
  EXPECT_FALSE(f.controls.isChecked(Control::Auto));
  EXPECT_FALSE(f.controls.isChecked(Control::Stopper));
  EXPECT_EQ(f.display.caption(Control::Homer), "Go To Home");
  EXPECT_EQ(f.display.caption(Control::Distance), "");
  EXPECT_EQ(f.state.Mode, ModeIdle);
}

TEST(Stop, QuitsWhenIdleAndReturnsToIdleOtherwise) {
  // A click on Stop in the middle of something ends that and nothing more; a second click, made
  // when idle, is what quits. ModeHomeRequested is among them, so a homing that was asked for but
  // has not started can be called off too.
  for (ModeValue mode : {ModeHoming, ModePassWaiting, ModePassTracking, ModeStarGoto, ModeHomeRequested}) {
    ProgramFixture f;
    f.startUp();
    f.state.Mode = mode;
    f.click(Control::Stopper);
    f.program.FrameTick();
    EXPECT_EQ(f.state.Mode, ModeIdle) << mode;
    EXPECT_FALSE(f.parts.called("SendQuitCommands")) << mode;
    // Unticked again, so the operator can click it for the next stop.
    EXPECT_FALSE(f.controls.isChecked(Control::Stopper)) << mode;
    EXPECT_TRUE(f.program.running()) << mode;
  }
  // The idle case needs a new program, since those in the loop have had their stop.
  ProgramFixture f;
  f.startUp();
  f.click(Control::Stopper);
  f.program.FrameTick();
  EXPECT_TRUE(f.parts.called("SendQuitCommands"));
  EXPECT_FALSE(f.program.running());
  // Leaving by Stop is a normal end, so the exit code is 0.
  EXPECT_EQ(f.program.exitCode(), 0);
}

TEST(Stop, DuringHomingThatArrivesShowsHomeAndDoesNotQuit) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = ModeHoming;
  // Arrival and Stop fall in the same tick. If the arrival made the mode idle and the stop were
  // then judged by that new mode, the program would quit, though the operator meant to end the
  // homing.
  f.parts.distance = 0;
  f.click(Control::Stopper);
  f.program.FrameTick();
  EXPECT_EQ(f.display.caption(Control::TrackStatus), "HOME POSITION");
  EXPECT_EQ(f.state.Mode, ModeIdle);
  EXPECT_TRUE(f.program.running());
}

// A dated pass that is not for now: Track is unticked and the status line says when it is.
class PassNotForNow : public ::testing::TestWithParam<PassStart> {};

TEST_P(PassNotForNow, EndsTheArmingAndSaysWhy) {
  ProgramFixture f;
  f.startUp();
  f.state.NoPathFile = false;
  f.click(Control::tracker);
  // Makes sure that the tick below is what ends the arming, and not the click.
  ASSERT_EQ(f.state.Mode, ModePassArmed);
  f.parts.passStart = GetParam();
  f.program.FrameTick();
  EXPECT_EQ(f.state.Mode, ModeIdle);
  EXPECT_FALSE(f.controls.isChecked(Control::tracker));
  EXPECT_EQ(f.display.caption(Control::Progress), kIdleText);
  // The expected text comes from the same function the program uses, so two empty texts would
  // agree; the next check rules that out.
  EXPECT_EQ(f.display.caption(Control::TrackStatus), PassRefusalText(f.state, GetParam()));
  EXPECT_FALSE(f.display.caption(Control::TrackStatus).empty());
  EXPECT_FALSE(f.parts.called("SendGoto"));
}

// The third way to find no start, PassStart::None, has its own row in the transition table and in
// the arming test.
INSTANTIATE_TEST_SUITE_P(Outcomes, PassNotForNow, ::testing::Values(PassStart::NotToday, PassStart::Over));

// The lead Auto learnt over a pass is kept however the pass ends; nothing else saves it.
struct PassEndCase {
  ModeValue from;
  PassStep step;
  // Put straight into StopRequested, without a click on the box.
  bool stop;
  // A count and not a yes or no, so a save made twice at the end of one pass is caught as well.
  int saves;
};

class LeadKeptAtTheEnd : public ::testing::TestWithParam<PassEndCase> {};

TEST_P(LeadKeptAtTheEnd, SavedWhenAPassThatWasTrackedEnds) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = GetParam().from;
  f.parts.passStep = GetParam().step;
  f.state.StopRequested = GetParam().stop;
  // One tick must both end the mode and do the saving.
  f.program.FrameTick();
  EXPECT_EQ(f.state.Mode, ModeIdle);
  EXPECT_EQ(f.parts.leadSaves, GetParam().saves);
}

// The first three rows are the ways out of a tracked pass: last target sent, records used up, and
// Stop. The last two are stopped before or without tracking, so there is no new lead and a save
// would be wrong.
INSTANTIATE_TEST_SUITE_P(Ends, LeadKeptAtTheEnd,
                         ::testing::Values(PassEndCase{ModePassTracking, PassStep::LastTarget, false, 1},
                                           PassEndCase{ModePassTracking, PassStep::UsedUp, false, 1},
                                           PassEndCase{ModePassTracking, PassStep::GoesOn, true, 1},
                                           PassEndCase{ModePassWaiting, PassStep::GoesOn, true, 0},
                                           PassEndCase{ModeHoming, PassStep::GoesOn, true, 0}));
// Only a slew the program started itself is stopped: a pass leaves the mount at its last
// target, and a homing not yet under way has sent nothing.
TEST(Stop, StopsTheMountWhenItEndsAHomingOrAStarGoto) {
  // The flag says whether StopMotion must be called; with false the test fails if it is.
  const std::pair<ModeValue, bool> cases[] = {
      {ModeHoming, true}, {ModeStarGoto, true}, {ModePassWaiting, false}, {ModePassTracking, false}};
  for (const auto& [mode, stops] : cases) {
    ProgramFixture f;
    f.startUp();
    f.state.Mode = mode;
    f.click(Control::Stopper);
    f.program.FrameTick();
    // Compared for equality, so a stop sent to a mount that should be left alone fails just like a
    // missing one.
    EXPECT_EQ(f.parts.called("StopMotion"), stops) << mode;
    EXPECT_EQ(f.state.Mode, ModeIdle) << mode;
  }
}

// The mount's own reason reaches the operator, and the slew it refused is over.
TEST(GotoRefusal, EndsTheSlewItRefusedAndSaysWhy) {
  // "after" is the mode once the refusal was handled, and "said" tells whether the operator sees
  // it. A refused homing or star goto has nothing left to wait for and ends. A pass goes on,
  // because its next target may be accepted. In idle there is no slew the message could belong to,
  // so it is dropped in silence.
  struct Case {
    ModeValue mode;
    ModeValue after;
    bool said;
  };
  const Case cases[] = {{ModeHoming, ModeIdle, true},
                        {ModeStarGoto, ModeIdle, true},
                        {ModePassWaiting, ModePassWaiting, true},
                        {ModePassTracking, ModePassTracking, true},
                        {ModeIdle, ModeIdle, false}};
  const std::string said = "The mount refused the goto: Object Below Horizon";
  for (const auto& c : cases) {
    ProgramFixture f;
    f.startUp();
    f.state.Mode = c.mode;
    // The mount's reason without the sentence around it; the program puts "The mount refused the
    // goto: " in front.
    f.state.GotoRefusal = "Object Below Horizon";
    f.program.FrameTick();
    EXPECT_EQ(f.state.Mode, c.after) << c.mode;
    // Used up in every mode, idle included, so an old refusal cannot end a slew that starts later.
    EXPECT_EQ(f.state.GotoRefusal, "") << c.mode;
    EXPECT_EQ(f.display.caption(Control::TrackStatus) == said, c.said) << c.mode;
    // The history shows what the caption cannot: a message written twice, or one that was shown
    // and then replaced.
    EXPECT_EQ(std::count(f.display.statusHistory.begin(), f.display.statusHistory.end(), said),
              c.said ? 1 : 0)
        << c.mode;
  }
}

TEST(GotoRefusal, DuringAPassIsSaidOnce) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = ModePassTracking;
  for (int frame = 0; frame < 3; ++frame) {
    // Set again before each tick because the tick clears it, as happens when the mount turns down
    // target after target. Three refusals with the same reason must give one message.
    f.state.GotoRefusal = "the target is below the horizon";
    f.program.FrameTick();
  }
  EXPECT_EQ(f.state.Mode, ModePassTracking);
  EXPECT_EQ(std::count(f.display.statusHistory.begin(), f.display.statusHistory.end(),
                       "The mount refused the goto: the target is below the horizon"),
            1);
}

// However a tracked pass ends, the log sums it up and the guidance line says it is over
// until the next pass is armed.
TEST(PassEnd, EveryWayOutOfATrackedPassLogsItsSummary) {
  // "end" runs just before the last tick and arranges how the pass finishes; "summary" is the
  // start of the log line that tick must write.
  struct Case {
    const char* name;
    std::function<void(ProgramFixture&)> end;
    const char* summary;  // the frame that sends a last target counts; the one with no records left does not
  } const cases[] = {
      {"records used up", [](ProgramFixture& f) { f.parts.passStep = PassStep::UsedUp; },
       "Pass over: tracked 3 s; the lock held in 65 % of 31 frames"},
      {"last target sent", [](ProgramFixture& f) { f.parts.passStep = PassStep::LastTarget; },
       "Pass over: tracked 3 s; the lock held in 66 % of 32 frames"},
      {"Stop clicked", [](ProgramFixture& f) { f.click(Control::Stopper); },
       "Pass over: tracked 3 s; the lock held in 66 % of 32 frames"},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.startUp();
    f.state.NoPathFile = false;
    f.state.Mode = ModePassWaiting;
    // Tracking is entered by a real step from waiting, not by setting the mode, and that first
    // tick already counts as a frame of the pass.
    f.parts.passStarted = true;
    f.program.FrameTick();
    ASSERT_EQ(f.state.Mode, ModePassTracking) << c.name;
    for (int frame = 0; frame < 30; ++frame) {
      // The lock is missing in every third frame, so 20 of these 30 have it. With the first frame
      // that makes 20 of 31, or 64.5 %, shown as 65. Frame 29 leaves the lock on, so an ending
      // that counts its own frame gives 21 of 32, or 65.6 %, shown as 66.
      f.state.StarLocked = f.state.StarFollowed = frame % 3 != 0;
      // Thirty steps of 0.1 s make the 3 s in the summary. The clock stands still for the ending,
      // so the three ways out report the same time.
      f.clock.advanceSeconds(0.1);
      f.program.FrameTick();
    }
    c.end(f);
    f.program.FrameTick();
    ASSERT_EQ(f.state.Mode, ModeIdle) << c.name;
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(f.display.logLines.empty());
    EXPECT_TRUE(f.display.logLines.back().starts_with(c.summary))
        << c.name << ": " << f.display.logLines.back();
    // One more tick in idle mode: the line must outlast the tick that ended the pass.
    f.program.FrameTick();
    EXPECT_TRUE(f.display.caption(Control::Guidance).starts_with("Pass over")) << c.name;
    // Arming the next pass clears the flag in the click itself, so no tick is needed before the
    // check.
    f.click(Control::tracker);
    EXPECT_FALSE(f.state.PassOver) << c.name;
  }
}

}  // namespace
}  // namespace orv
