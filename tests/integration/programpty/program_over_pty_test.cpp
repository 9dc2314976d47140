// The program over a real pseudo-terminal against the mount simulator, in real time: what
// it says to the mount, byte for byte and in order, and what the mount's answers make of
// the window.

#include <gtest/gtest.h>

#include <regex>

#include "mount/coord_text.h"
#include "program_rig.h"
#include "sim/lx200/sky_math.h"
#include "sim/lx200/star_catalogue.h"

namespace orv {
namespace {

struct OverThePty : ::testing::Test {
  ProgramRig rig;
  sim::SimulationSettings settings;
  void SetUp() override {
    // The program's home and sync texts are taken only by the forgiving dialect.
    settings.dialect = sim::DialectId::Lenient;
    settings.leadSeconds = 8;
    settings.minimumAltitudeDeg = 45;
    settings.gotoRateDegPerSec = 90;  // homing and star gotos in a second or two
    settings.gotoSettleSeconds = 0;
    std::string error;
    ASSERT_TRUE(rig.startUp(settings, error)) << error;
  }
  const std::string& sent() const { return rig.mount->transcript; }
  // The catalogue star highest in the simulated mount's sky now: any fixed star is below the
  // horizon for hours of every sidereal day.
  int highestStar() {
    const double lst = rig.simulation->mount().current().siderealHours;
    int best = 0;
    double bestAlt = -90;
    for (int number = 1; const auto star = sim::FindStar(number); ++number) {
      const double alt = sim::ToHorizontal(lst - star->raHours, star->decDeg, settings.latitudeDeg).altDeg;
      if (alt > bestAlt) {
        best = number;
        bestAlt = alt;
      }
    }
    return best;
  }
  std::size_t count(const std::string& what) const {
    std::size_t n = 0;
    for (std::size_t at = sent().find(what); at != std::string::npos; at = sent().find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(OverThePty, StartUpSpeaksInOrderThenPollsAndQuitStopsTheMount) {
  // The simulated controller starts in low precision, so start-up toggles it once.
  const std::regex startUp(
      "^:RS#:SL \\d\\d:\\d\\d:\\d\\d#:SC \\d\\d/\\d\\d/\\d\\d#\x06:Gt#;:GR#:U#:GR#:FS#$");
  EXPECT_TRUE(std::regex_match(sent(), startUp)) << sent();
  EXPECT_EQ(rig.window.caption(Control::Mount), "POLAR");
  EXPECT_NEAR(rig.state.Latitude, 40.0, 0.02);

  const std::size_t before = sent().size();
  rig.runFor(1.0);
  const std::string polls = sent().substr(before);
  EXPECT_TRUE(std::regex_match(polls, std::regex("(:GR#:GD#)+")));
  EXPECT_GE(count(":GR#:GD#"), 12u);
  EXPECT_FALSE(rig.state.TelRA.empty());
  EXPECT_EQ(rig.window.caption(Control::Label1), RADisplayText(rig.state.TelRA));

  rig.program->KeyCommand('q');
  EXPECT_FALSE(rig.program->running());
  EXPECT_TRUE(sent().ends_with(":FQ#:Q#")) << sent().substr(sent().size() - 20);
}

TEST_F(OverThePty, HomesThenSlewsToAStarAndSyncsOnIt) {
  rig.window.setChecked(Control::Homer, true);
  ASSERT_TRUE(rig.runUntil(20, [&] { return rig.window.caption(Control::TrackStatus) == "HOME POSITION"; }));
  EXPECT_EQ(rig.state.Mode, ModeIdle);
  // The home target: the sidereal time on the equator, in the standard forms.
  EXPECT_TRUE(std::regex_search(sent(), std::regex(":GS#:Sr \\d\\d:\\d\\d:\\d\\d#:Sd \\+00\xDF"
                                                   "00:00#:MS#")));

  const std::string star = std::to_string(highestStar());
  rig.window.setText(Control::PickStar, " " + star + " ");
  rig.window.operate(Control::PickStar, {.key = '\r'});
  EXPECT_EQ(rig.state.Mode, ModeStarGoto);
  EXPECT_TRUE(std::regex_search(sent(), std::regex(":LS " + star + "#:Gr#:Gd#:MS#$")));
  ASSERT_TRUE(rig.runUntil(20, [&] { return rig.state.Mode == ModeIdle; }));
  EXPECT_TRUE(rig.state.SyncArmed);

  rig.window.operate(Control::Sync);
  // The stored answers' own "#" is not sent again.
  EXPECT_TRUE(sent().ends_with(":Sr " + rig.state.StarRA + ":Sd " + rig.state.StarDec + ":CM#"))
      << sent().substr(sent().size() - 40);
}

TEST_F(OverThePty, DirectionAndFocusButtonsMoveTheMount) {
  const double decBefore = rig.simulation->mount().current().decDeg;
  rig.window.operate(Control::Button1, {.pressed = true});
  EXPECT_TRUE(sent().ends_with(":Mn#"));
  rig.runFor(0.5);
  rig.window.operate(Control::Button1, {.pressed = false});
  EXPECT_TRUE(sent().ends_with(":Qn#:Q#"));
  EXPECT_GT(rig.simulation->mount().current().decDeg, decBefore);

  rig.window.operate(Control::FocusIn, {.pressed = true});  // pulsed: a short move, then stop
  EXPECT_TRUE(std::regex_search(sent(), std::regex(":F[+-]#:FQ#$")));
}

TEST_F(OverThePty, APassIsAwaitedFollowedFrameByFrameAndStopped) {
  rig.program->loadfile();
  ASSERT_FALSE(rig.state.NoPathFile);
  rig.window.setChecked(Control::tracker, true);
  ASSERT_TRUE(
      rig.runUntil(3, [&] { return rig.window.caption(Control::TrackStatus).starts_with("START PASS: "); }));
  ASSERT_TRUE(rig.runUntil(30, [&] { return rig.state.Mode == ModePassTracking; }));
  EXPECT_EQ(rig.window.caption(Control::Progress), "TRACKING SATELLITE -- CLICK STOP TO ABORT");

  const std::size_t before = sent().size();
  rig.runFor(2.0);
  // Every frame of tracking sends the target and the slew, and no position poll.
  const std::string tracking = sent().substr(before);
  const std::regex gotos("(:Sr \\d\\d:\\d\\d:\\d\\d#:Sd [+-]\\d\\d\xDF\\d\\d:\\d\\d#:MS#)+");
  EXPECT_TRUE(std::regex_match(tracking, gotos)) << tracking.substr(0, 80);
  EXPECT_EQ(tracking.find(":GR#"), std::string::npos);

  rig.window.setChecked(Control::Stopper, true);
  rig.runFor(0.2);
  EXPECT_EQ(rig.state.Mode, ModeIdle);
  EXPECT_TRUE(rig.program->running());
  EXPECT_EQ(rig.window.caption(Control::Progress), "WAITING FOR COMMAND -- CLICK STOP TO EXIT PROGRAM");
}

}  // namespace
}  // namespace orv
