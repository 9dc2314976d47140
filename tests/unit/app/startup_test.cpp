/*
 * Drives the whole Program through start-up, quitting, clean-up and the keys that move the lead,
 * with ProgramFixture's fakes in place of the mount, the camera and the screen. The fakes log
 * calls by name in parts.calls, so comparing that list checks which steps ran and in what order.
 * Tests that call startUp() compare the log with the later calls alone, so they need start-up's
 * own steps gone from it. Other results are read from the shared TrackerState and from the
 * captions, texts and log lines the fake display keeps.
 */
#include <gtest/gtest.h>

#include "pass/pass_lead.h"
#include "program_fixture.h"

namespace orv {
namespace {

using Calls = std::vector<std::string>;

TEST(StartUp, RunsItsStepsInOrderAndEndsReady) {
  ProgramFixture f;
  f.program.FormCreate();
  // The comparison is exact, so a step added, dropped or moved in FormCreate fails here. The 0
  // after RadioGroup1Click is the argument as logged.
  EXPECT_EQ(f.parts.calls, (Calls{"AllocatePassTables", "LoadPathFile", "LoadParams", "CaptureSetup",
                                  "OpenMountPort", "RadioGroup1Click 0", "SetMountClock", "IdentifyMount",
                                  "ReadLatitude", "WaitForTelescope", "SetFocuserSlow"}));
  const TrackerState& s = f.state;
  EXPECT_TRUE(s.Ready);
  EXPECT_TRUE(f.program.idleInstalled());
  // LoadPathFile has been called by now, yet NoPathFile is still set: with this fixture the call
  // alone loads no path.
  EXPECT_TRUE(s.NoPathFile);
  EXPECT_TRUE(s.PulsedFocus);
  EXPECT_FALSE(s.AutoGuide);
  EXPECT_EQ(s.NudgeStep, 10);
  EXPECT_EQ(s.CounterFreq, FakeClock::kFrequency);
  // Counter ticks per frame at 15 frames a second, by whole-number division.
  EXPECT_EQ(s.FrameTicks, FakeClock::kFrequency / 15);
  EXPECT_EQ(s.Mode, ModeIdle);
  EXPECT_EQ(s.BoxLeft, 1);
  EXPECT_EQ(s.BoxTop, 1);
  EXPECT_DOUBLE_EQ(s.PixelScale, 2.0 / 240);
  EXPECT_DOUBLE_EQ(s.DecScale, 1.0);
  EXPECT_EQ(s.SmoothDiv, 15);
  EXPECT_EQ(f.display.caption(Control::Homer), "Go To Home");
  EXPECT_EQ(f.display.caption(Control::Boresight), "OFF");
  EXPECT_EQ(f.display.caption(Control::Mount), "POLAR");
  EXPECT_EQ(f.display.text(Control::Threshold), "1.5");
  EXPECT_EQ(f.display.statusHistory, (Calls{"Initialized"}));
}

TEST(StartUp, ShowsAltAzForAnAltAzMount) {
  ProgramFixture f;
  // IdentifyMount reports this letter; without it the same caption reads POLAR, as the test above
  // shows.
  f.parts.identifiedAs = 'A';
  f.program.FormCreate();
  EXPECT_EQ(f.display.caption(Control::Mount), "ALT-AZ");
}

// Unlike a failure in the parameters or the port, a path file error is logged and start-up goes on
// to Ready.
TEST(StartUp, ABadPathFileEndsOnlyTheLoad) {
  ProgramFixture f;
  f.parts.loadPathResult = Status::Error("satpath.txt line 7: 'x' is not a time of day");
  f.program.FormCreate();
  EXPECT_TRUE(f.state.Ready);
  EXPECT_EQ(f.display.logLines.front(), "satpath.txt line 7: 'x' is not a time of day");
}

TEST(StartUp, StopsAtAFailingStepAndShowsWhy) {
  // Each case fails one step; lastCall must then be the last name in the log, which shows that no
  // later step ran.
  struct Case {
    const char* name;
    bool paramsFail;
    std::string lastCall;
  };
  for (const Case& c : {Case{"params", true, "LoadParams"}, Case{"port", false, "OpenMountPort"}}) {
    ProgramFixture f;
    if (c.paramsFail)
      f.parts.loadParamsResult = Status::Error("Param10f.txt line 3: 'abc' is not a whole number");
    else
      f.parts.openPortResult = Status::Error("cannot open /dev/ttyUSB0: permission denied");
    f.program.FormCreate();
    EXPECT_EQ(f.parts.calls.back(), c.lastCall) << c.name;
    EXPECT_FALSE(f.state.Ready) << c.name;
    EXPECT_FALSE(f.program.idleInstalled()) << c.name;
    // Giving up does not end the program: it keeps running so that the reason stays on view.
    EXPECT_TRUE(f.program.running()) << c.name;
    ASSERT_FALSE(f.display.logLines.empty()) << c.name;
    EXPECT_NE(f.display.logLines.back().find(c.paramsFail ? "'abc'" : "permission denied"),
              std::string::npos);
  }
}

// A start-up that gives up keeps the window, with its reason, until the operator quits;
// the program then ends with status 1 whichever way out is taken.
TEST(StartUp, ASilentMountKeepsTheWindowWithTheReasonUntilTheOperatorQuits) {
  // The ways out differ in one respect: q and QuitProgram send the mount its quit commands, while
  // Cleanup sends none.
  struct Case {
    const char* name;
    void (*quit)(Program&);
    bool stopsTheMount;
  };
  const Case cases[] = {
      {"q", [](Program& p) { p.KeyCommand('q'); }, true},
      {"window closed", [](Program& p) { p.Cleanup(); }, false},
      {"terminal signal", [](Program& p) { p.QuitProgram(); }, true},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.parts.telescopeAnswers = false;
    f.program.FormCreate();
    EXPECT_TRUE(f.program.running()) << c.name;
    EXPECT_FALSE(f.state.Ready) << c.name;
    EXPECT_FALSE(f.parts.called("SetFocuserSlow")) << c.name;
    ASSERT_FALSE(f.display.logLines.empty()) << c.name;
    // A copy, because it is compared again after 900 idle cycles that could have added lines to
    // the log.
    const std::string reason = f.display.logLines.back();
    EXPECT_NE(reason.find("gave no position"), std::string::npos) << reason;
    // Empties the log so that the checks below see only what the idle cycles and the quit do.
    f.parts.calls.clear();
    for (int cycle = 0; cycle < 15 * 60; ++cycle) f.program.AppIdle();  // a minute
    EXPECT_TRUE(f.program.running()) << c.name;
    EXPECT_EQ(f.display.logLines.back(), reason) << c.name;
    EXPECT_EQ(f.display.caption(Control::Progress), "START-UP GAVE UP -- PRESS Q TO QUIT") << c.name;
    EXPECT_FALSE(f.parts.called("SendGoto") || f.parts.called("RequestTelescopePosition")) << c.name;
    c.quit(f.program);
    EXPECT_FALSE(f.program.running()) << c.name;
    EXPECT_EQ(f.program.exitCode(), 1) << c.name;
    EXPECT_EQ(f.parts.called("SendQuitCommands"), c.stopsTheMount) << c.name;
  }
}

TEST(StartUp, QuitDuringTheMountWaitsStopsTheRest) {
  ProgramFixture f;
  // The key arrives inside the IdentifyMount step, while FormCreate is still on the stack, so
  // FormCreate must notice the quit before it goes on to ReadLatitude.
  f.parts.onIdentify = [&] { f.program.KeyCommand('q'); };
  f.program.FormCreate();
  EXPECT_TRUE(f.parts.called("SendQuitCommands"));
  EXPECT_FALSE(f.parts.called("ReadLatitude"));
  EXPECT_FALSE(f.parts.called("SetFocuserSlow"));
  EXPECT_FALSE(f.program.running());
}

TEST(Quit, StopsTheMountThenTheCamera) {
  ProgramFixture f;
  f.startUp();
  f.program.KeyCommand('x');
  EXPECT_TRUE(f.program.running());
  f.program.KeyCommand('Q');
  // The exact list also shows that the x key caused no call and that quitting does not release the
  // pass tables.
  EXPECT_EQ(f.parts.calls, (Calls{"SendQuitCommands", "DisconnectCamera"}));
  EXPECT_TRUE(f.state.Quitting);
  EXPECT_FALSE(f.program.running());
}

// A held q repeats; every repeat and every queued one after the first finds the program
// already quitting.
TEST(Quit, RunsOnceHoweverOftenQIsPressed) {
  ProgramFixture f;
  f.startUp();
  // Five key presses and one direct call make six requests, but the mount and the camera are each
  // stopped once.
  for (int i = 0; i < 5; ++i) f.program.KeyCommand('q');
  f.program.QuitProgram();
  EXPECT_EQ(f.parts.calls, (Calls{"SendQuitCommands", "DisconnectCamera"}));
}

TEST(Cleanup, ReleasesTheTablesAndSendsNothing) {
  ProgramFixture f;
  f.startUp();
  f.program.Cleanup();
  EXPECT_EQ(f.parts.calls, (Calls{"ReleasePassTables"}));
  EXPECT_FALSE(f.program.running());
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

struct LeadKeyCase {
  char key;
  double lead;  // from 1.5 s
};

class LeadKeys : public ::testing::TestWithParam<LeadKeyCase> {};

TEST_P(LeadKeys, MoveTheLeadByTheirStepAndKeepIt) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = ModePassTracking;
  f.state.Lead = 1.5;
  // IsCommandKey and KeyCommand have to agree on the keys; the last test checks the same pairing
  // for keys that do nothing.
  EXPECT_TRUE(f.program.IsCommandKey(GetParam().key));
  f.program.KeyCommand(GetParam().key);
  EXPECT_DOUBLE_EQ(f.state.Lead, GetParam().lead);
  // One key press makes one save, so the new lead is kept without a separate command.
  EXPECT_EQ(f.parts.leadSaves, 1);
  EXPECT_EQ(f.display.caption(Control::TrackStatus), "  " + LeadText(GetParam().lead) + " (set by hand)");
  EXPECT_TRUE(f.program.running());
}

// Square brackets step by 0.1 s and braces by 1 s: from 1.5, [ gives 1.4 and } gives 2.5.
INSTANTIATE_TEST_SUITE_P(Keys, LeadKeys,
                         ::testing::Values(LeadKeyCase{'[', 1.4}, LeadKeyCase{']', 1.6},
                                           LeadKeyCase{'{', 0.5}, LeadKeyCase{'}', 2.5}));

// The parameterised tests run under the suite name Keys/LeadKeys, so this plain TEST can share the
// name LeadKeys with them.
TEST(LeadKeys, OtherKeysLeaveTheLeadAlone) {
  ProgramFixture f;
  f.startUp();
  for (const char key : {'x', '-', '+', '.', '1', '(', ')'}) {
    EXPECT_FALSE(f.program.IsCommandKey(key)) << key;
    f.program.KeyCommand(key);
  }
  EXPECT_DOUBLE_EQ(f.state.Lead, 1.5);
  EXPECT_EQ(f.parts.leadSaves, 0);
}

}  // namespace
}  // namespace orv
