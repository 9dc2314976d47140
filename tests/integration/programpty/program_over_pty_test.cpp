// The program over a real pseudo-terminal against the mount simulator, in real time: what
// it says to the mount, byte for byte and in order, and what the mount's answers make of
// the window.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>

#include "mount/coord_text.h"
#include "program_rig.h"
#include "sim/lx200/sky_math.h"
#include "sim/lx200/star_catalogue.h"

namespace orv {
namespace {

// The controller families the simulator speaks, each with the edges of the command set
// that its real firmware keeps: the forms it parses, the date answer, the refusal's words.
struct Family {
  sim::DialectId dialect;
  const char* name;
  const char* belowHorizon;  // the refusal as the status line gives it
};

const Family kFamilies[] = {
    {sim::DialectId::Meade, "Meade", "The mount refused the goto: Object Below Horizon"},
    {sim::DialectId::Autostar, "Autostar", "The mount refused the goto: Object Below Horizon"},
    {sim::DialectId::OnStep, "OnStep", "The mount refused the goto: the target is below the horizon"},
};

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

struct OverThePty : ::testing::TestWithParam<Family> {
  ProgramRig rig;
  sim::SimulationSettings settings;
  void SetUp() override {
    settings.dialect = GetParam().dialect;
    settings.leadSeconds = 8;
    settings.minimumAltitudeDeg = 45;
    settings.gotoRateDegPerSec = 90;  // homing and star gotos in a second or two
    settings.gotoSettleSeconds = 0;
    std::string error;
    ASSERT_TRUE(rig.startUp(settings, error)) << error;
  }
  const std::string& sent() const { return rig.mount->transcript; }
  // The catalogue star highest (or lowest) in the simulated mount's sky now: any fixed star
  // is below the horizon for hours of every sidereal day.
  int starAtAltitude(bool highest) {
    const double lst = rig.simulation->mount().current().siderealHours;
    int best = 0;
    double bestAlt = highest ? -90 : 90;
    for (int number = 1; const auto star = sim::FindStar(number); ++number) {
      const double alt = sim::ToHorizontal(lst - star->raHours, star->decDeg, settings.latitudeDeg).altDeg;
      if (highest ? alt > bestAlt : alt < bestAlt) {
        best = number;
        bestAlt = alt;
      }
    }
    return best;
  }
  int highestStar() { return starAtAltitude(true); }
  void seekStar(int number) {
    rig.window.setText(Control::PickStar, " " + std::to_string(number) + " ");
    rig.window.operate(Control::PickStar, {.key = '\r'});
  }
  std::size_t count(const std::string& what) const {
    std::size_t n = 0;
    for (std::size_t at = sent().find(what); at != std::string::npos; at = sent().find(what, at + 1)) ++n;
    return n;
  }
};

TEST_P(OverThePty, StartUpSpeaksInOrderThenPollsAndQuitStopsTheMount) {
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

TEST_P(OverThePty, HomesThenSlewsToAStarAndSyncsOnIt) {
  rig.window.setChecked(Control::Homer, true);
  ASSERT_TRUE(rig.runUntil(20, [&] { return rig.window.caption(Control::TrackStatus) == "HOME POSITION"; }));
  EXPECT_EQ(rig.state.Mode, ModeIdle);
  // The home target: the sidereal time on the equator, in the standard forms.
  EXPECT_TRUE(std::regex_search(sent(), std::regex(":GS#:Sr \\d\\d:\\d\\d:\\d\\d#:Sd \\+00\xDF"
                                                   "00:00#:MS#")));

  const std::string star = std::to_string(highestStar());
  seekStar(highestStar());
  EXPECT_EQ(rig.state.Mode, ModeStarGoto);
  EXPECT_TRUE(std::regex_search(sent(), std::regex(":LS " + star + "#:Gr#:Gd#:MS#$")));
  ASSERT_TRUE(rig.runUntil(20, [&] { return rig.state.Mode == ModeIdle; }));
  EXPECT_TRUE(rig.state.SyncArmed);

  rig.window.operate(Control::Sync);
  // The stored answers' own "#" is not sent again.
  EXPECT_TRUE(sent().ends_with(":Sr " + rig.state.StarRA + ":Sd " + rig.state.StarDec + ":CM#"))
      << sent().substr(sent().size() - 40);
  EXPECT_FALSE(rig.window.caption(Control::TrackStatus).starts_with("Sync refused"))
      << rig.window.caption(Control::TrackStatus);
  EXPECT_EQ(rig.window.text(Control::PickStar), "");
}

TEST_P(OverThePty, DirectionAndFocusButtonsMoveTheMount) {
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

TEST_P(OverThePty, APassIsAwaitedFollowedFrameByFrameAndStopped) {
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

// A pass that cannot be flown, loaded from its file by the real reader: Track is unticked
// at the next cycle and the status line and the log say why; nothing but the position
// poll reaches the mount.
TEST_P(OverThePty, TrackRefusesAPassThatCannotBeFlownAndSaysWhy) {
  // Record lines whose times are `offsets` seconds from now, as the loader will read them
  // back in the program's time zone.
  const auto records = [&](std::vector<int> offsets) {
    const long now = std::lround(rig.clock.timeOfDay() * 86400.0) - rig.state.TimeZone * 3600L;
    std::string text;
    for (const int offset : offsets) {
      const long t = ((now + offset) % 86400 + 86400) % 86400;
      char line[80];
      std::snprintf(line, sizeof line, "06/21/05|%02ld:%02ld:%02ld|180.0|+40.0|10.00000|+20.00000\n",
                    t / 3600, t / 60 % 60, t % 60);
      text += line;
    }
    return text;
  };
  const auto span = [](int from, int count, int step) {
    std::vector<int> offsets;
    for (int k = 0; k < count; ++k) offsets.push_back(from + step * k);
    return offsets;
  };
  struct Case {
    const char* name;
    std::string records;
    const char* reason;
  };
  const Case cases[] = {
      {"only its header", "", "has no records"},
      {"running backwards", records(span(120, 20, -1)), "records are out of order"},
      {"an hour ago", records(span(-3600, 20, 1)), "already over"},
  };
  // The path files are the test's own: the simulation's elements must not predict over them.
  rig.assembly.options.tleFile.clear();
  for (const Case& c : cases) {
    std::ofstream(rig.assembly.options.pathFile, std::ios::trunc)
        << "Pass prediction\nTEST SAT\nh3\nh4\nh5\nh6\n"
        << c.records;
    rig.program->loadfile();
    ASSERT_FALSE(rig.state.NoPathFile) << c.name;
    const std::size_t before = sent().size();
    rig.window.setChecked(Control::tracker, true);
    rig.runFor(0.3);
    EXPECT_EQ(rig.state.Mode, ModeIdle) << c.name;
    EXPECT_FALSE(rig.window.isChecked(Control::tracker)) << c.name;
    EXPECT_NE(rig.window.caption(Control::TrackStatus).find(c.reason), std::string::npos)
        << c.name << ": " << rig.window.caption(Control::TrackStatus);
    EXPECT_TRUE(rig.window.messageLog()->toPlainText().contains(QString::fromLatin1(c.reason))) << c.name;
    EXPECT_TRUE(std::regex_match(sent().substr(before), std::regex("(:GR#:GD#)*"))) << c.name;
  }
}

TEST_P(OverThePty, ARefusedStarGotoIsSaidAndEnds) {
  seekStar(starAtAltitude(false));
  ASSERT_EQ(rig.state.Mode, ModeStarGoto);
  ASSERT_TRUE(rig.runUntil(3, [&] { return rig.state.Mode == ModeIdle; }));
  EXPECT_EQ(rig.window.caption(Control::TrackStatus), GetParam().belowHorizon);
  EXPECT_FALSE(rig.state.SyncArmed);
  EXPECT_TRUE(rig.program->running());
}

TEST_P(OverThePty, StopEndsAStarGotoAndStopsTheMount) {
  const double lst = rig.simulation->mount().current().siderealHours;
  // Far from where the mount points, so the slew is still going when Stop is clicked.
  int far = highestStar();
  for (int number = 1; const auto star = sim::FindStar(number); ++number) {
    const auto p = sim::ToHorizontal(lst - star->raHours, star->decDeg, settings.latitudeDeg);
    if (p.altDeg > 20 && std::abs(star->decDeg - rig.simulation->mount().current().decDeg) > 60) far = number;
  }
  seekStar(far);
  ASSERT_TRUE(rig.runUntil(1, [&] { return rig.simulation->mount().current().slewing; }));
  rig.window.setChecked(Control::Stopper, true);
  rig.runFor(0.3);
  EXPECT_EQ(rig.state.Mode, ModeIdle);
  EXPECT_TRUE(rig.program->running());
  EXPECT_TRUE(std::regex_search(sent(), std::regex(":MS#(:GR#:GD#)*:FQ#:Q#")))
      << sent().substr(sent().size() - 60);
  EXPECT_FALSE(rig.simulation->mount().current().slewing);
}

// The mount stops answering behind a live line (power lost, controller hung) during a
// pass, and wakes again.
TEST_P(OverThePty, AMountThatFallsSilentIsSaidNoGotosPileUpAndItResumes) {
  rig.program->loadfile();
  rig.window.setChecked(Control::tracker, true);
  ASSERT_TRUE(rig.runUntil(30, [&] { return rig.state.Mode == ModePassTracking; }));
  rig.runFor(0.5);
  rig.simulation->setLineFaults(sim::ServerFaults{.silent = true});
  ASSERT_TRUE(rig.runUntil(3, [&] { return rig.state.MountSilent; }));
  EXPECT_TRUE(rig.window.caption(Control::TrackStatus).starts_with("MOUNT NOT ANSWERING"));
  const std::size_t before = sent().size();
  rig.runFor(2.2);
  // Questions (about one a second), and no goto, while it is silent.
  EXPECT_TRUE(std::regex_match(sent().substr(before), std::regex("(:GR#)+"))) << sent().substr(before);
  EXPECT_TRUE(rig.window.caption(Control::TrackStatus).starts_with("MOUNT NOT ANSWERING"));

  rig.simulation->setLineFaults(sim::ServerFaults{});
  ASSERT_TRUE(rig.runUntil(3, [&] { return !rig.state.MountSilent; }));
  const std::size_t woke = sent().size();
  rig.runFor(0.5);
  EXPECT_NE(sent().find(":MS#", woke), std::string::npos);
  EXPECT_EQ(rig.state.Mode, ModePassTracking);
}

// A controller slower than the identification's 100 ms: its letters arrive late.
TEST_P(OverThePty, ALateAcknowledgementLeavesTheLatitudeAlone) {
  ProgramRig slow;
  sim::SimulationSettings late = settings;
  late.ackDelaySeconds = 0.25;
  std::string error;
  ASSERT_TRUE(slow.startUp(late, error)) << error;
  EXPECT_NEAR(slow.state.Latitude, 40.0, 0.02);
  EXPECT_EQ(slow.window.caption(Control::Mount), "POLAR");
}

INSTANTIATE_TEST_SUITE_P(Dialects, OverThePty, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orv
