/*
 * Checks the main window's check boxes and buttons: when a click is accepted, and what the box,
 * the caption and the mode show when it is refused. Each test starts the program, sets
 * TrackerState.Mode by hand where it matters, and then clicks through the fixture or calls the
 * handler directly. A click flips the box before the handler runs, so a refusal has to clear the
 * box again.
 */
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace orv {
namespace {

TEST(Auto, RefusedOutsideAPass) {
  for (ModeValue mode : {ModeIdle, ModePassWaiting, ModeHoming}) {
    // A new fixture for each mode keeps one refusal from hiding a box or flag left over by the one
    // before.
    ProgramFixture f;
    f.startUp();
    f.state.Mode = mode;
    f.click(Control::Auto);
    EXPECT_FALSE(f.controls.isChecked(Control::Auto)) << mode;
    EXPECT_EQ(f.display.caption(Control::Auto), "Auto Is Off") << mode;
    EXPECT_FALSE(f.state.AutoGuide) << mode;
  }
}

TEST(Auto, TogglesDuringAPass) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = ModePassTracking;
  f.click(Control::Auto);
  EXPECT_TRUE(f.state.AutoGuide);
  EXPECT_EQ(f.display.caption(Control::Auto), "Auto Is On");
  f.click(Control::Auto);
  EXPECT_FALSE(f.state.AutoGuide);
  EXPECT_EQ(f.display.caption(Control::Auto), "Auto Is Off");
}

TEST(Home, StartsWhenIdleAndIsClearedOtherwise) {
  ProgramFixture f;
  f.startUp();
  f.display.setText(Control::PickStar, "42");
  f.click(Control::Homer);
  EXPECT_EQ(f.state.Mode, ModeHomeRequested);
  EXPECT_TRUE(f.controls.isChecked(Control::Homer));
  // Accepting the request also empties the star choice typed above.
  EXPECT_EQ(f.display.text(Control::PickStar), "");

  f.state.Mode = ModePassTracking;
  // Clears the box left checked by the first click, so that the next click checks it and the
  // handler has something to undo.
  f.controls.boxes[Control::Homer] = false;
  f.click(Control::Homer);
  EXPECT_EQ(f.state.Mode, ModePassTracking);
  EXPECT_FALSE(f.controls.isChecked(Control::Homer));
}

TEST(Home, OnAnAltAzMountTheBoxStaysAndTheNextClickAsksAgain) {
  ProgramFixture f;
  f.parts.identifiedAs = 'A';
  f.startUp();
  f.click(Control::Homer);
  // The click only records the request; the frame cycle acts on it and, on this mount, drops back
  // to idle without touching the box.
  f.program.FrameTick();
  EXPECT_EQ(f.state.Mode, ModeIdle);
  EXPECT_TRUE(f.controls.isChecked(Control::Homer));
  f.click(Control::Homer);  // unchecks it, and still asks for homing
  EXPECT_EQ(f.state.Mode, ModeHomeRequested);
}

TEST(Track, NeedsALoadedPathFile) {
  ProgramFixture f;
  f.startUp();
  ASSERT_TRUE(f.state.NoPathFile);
  f.click(Control::tracker);
  EXPECT_EQ(f.state.Mode, ModeIdle);
  EXPECT_FALSE(f.controls.isChecked(Control::tracker));
  // The refusal tells the operator what to do first, and the mode stays idle.
  EXPECT_NE(f.display.caption(Control::TrackStatus).find("click the pass name to load the path file first"),
            std::string::npos);

  // Set by hand in place of a real load; the same click now arms the pass.
  f.state.NoPathFile = false;
  f.click(Control::tracker);
  EXPECT_EQ(f.state.Mode, ModePassArmed);
  EXPECT_TRUE(f.controls.isChecked(Control::tracker));
}

TEST(Reload, OnlyWhileIdle) {
  ProgramFixture f;
  f.startUp();
  f.state.Mode = ModeHoming;
  f.program.loadfile();
  // Start-up calls LoadPathFile too, so this check relies on startUp() leaving an empty call log.
  EXPECT_FALSE(f.parts.called("LoadPathFile"));
  f.state.Mode = ModeIdle;
  f.parts.loadPathResult = Status::Error("satpath.txt line 9: '25:00:00' is not a time of day");
  f.program.loadfile();
  EXPECT_TRUE(f.parts.called("LoadPathFile"));
  // A bad file met on a reload is reported in the log, as it is at start-up.
  EXPECT_EQ(f.display.logLines.back(), "satpath.txt line 9: '25:00:00' is not a time of day");
}

TEST(StepAndPulsed, AlternateTheirCaptions) {
  ProgramFixture f;
  f.startUp();
  // Start-up leaves the step at 10, so the first click goes to X1, and the third ends there again
  // with NudgeStep at 1.
  const char* steps[] = {"X1", "X10", "X1"};
  for (const char* caption : steps) {
    f.program.StepClick();
    EXPECT_EQ(f.display.caption(Control::Step), caption);
  }
  EXPECT_EQ(f.state.NudgeStep, 1);
  // PulsedFocus starts out true, so the first click gives Contin; after three clicks it is false.
  const char* pulses[] = {"Contin", "Pulsed", "Contin"};
  for (const char* caption : pulses) {
    f.program.PulsedClick();
    EXPECT_EQ(f.display.caption(Control::Pulsed), caption);
  }
  EXPECT_FALSE(f.state.PulsedFocus);
}

}  // namespace
}  // namespace orv
