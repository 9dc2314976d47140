// The whole system on the fake clock: the real window offscreen, the real subsystems, the
// simulated mount linked in memory and the simulated finder looking where it points. A
// short pass is acquired and tracked with Auto on; the satellite must stay in the search
// box and come to the boresight.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/assembly.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "sim/session/sim_link_port.h"
#include "sim/session/simulation.h"

namespace orv {
namespace {

// The fake clock's local time is UTC on the simulated mount too, whatever zone the computer
// is in, so the sky of the test is the same everywhere: 2026-12-22 at the clock's time of day.
constexpr double kUnixDecember22 = 1'797'897'600.0;
double UnixAt(FakeClock& clock) { return kUnixDecember22 + clock.timeOfDay() * 86400.0; }

// On a polar mount and on an alt-azimuth one, whose picture offsets go through the
// conversion to RA and Dec.
struct ClosedLoop : ::testing::TestWithParam<char> {
  FakeClock clock{0.5};
  FakeEventPump events{clock};
  Assembly assembly{clock, events};
  TrackerState& state = assembly.state;
  TOrvane10f& window = assembly.window;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orvane-closedloop-" + std::to_string(::getpid()));
  sim::Simulation* simulation = nullptr;
  Program* program = nullptr;
  bool withTelemetry = false;
  sim::MountKind mountKind = sim::MountKind::Settling;
  double mountLagSeconds = 1.0;

  void SetUp() override {
    std::filesystem::create_directories(folder);
    Options options;
    options.simulate = true;
    options.simulatedMount = GetParam();
    if (withTelemetry) options.telemetry = (folder / "telemetry.csv").string();
    AssemblyHooks hooks;
    sim::SimulationSettings& settings = hooks.simulation;
    settings.workDir = folder.string();
    settings.onPty = false;
    settings.leadSeconds = 40;
    settings.minimumAltitudeDeg = 40;
    settings.mountClock = [this] { return UnixAt(clock); };
    settings.utcOffsetHours = 0.0;
    settings.mountKind = mountKind;
    settings.mountLagSeconds = mountLagSeconds;
    hooks.openMount = [](const Options&, sim::Simulation* simulation) {
      return std::make_unique<sim::SimLinkPort>(simulation->mount());
    };
    const Status assembled = assembly.assemble(options, std::move(hooks));
    ASSERT_TRUE(assembled.ok()) << assembled.message();
    simulation = assembly.simulation.get();
    program = assembly.program.get();
  }
  void TearDown() override {
    assembly.program.reset();
    std::filesystem::remove_all(folder);
  }

  void runFor(double seconds) {
    runUntil(seconds, [] { return false; });
  }
  template <typename Done>
  bool runUntil(double seconds, Done done) {
    const std::int64_t until = clock.peek() + static_cast<std::int64_t>(seconds * FakeClock::kFrequency);
    while (clock.peek() < until && program->running()) {
      if (done()) return true;
      program->AppIdle();
    }
    return done();
  }
  double satelliteOffBoresight() {
    const sim::PicturePoint p = simulation->sky().satelliteInPicture();
    if (!p.visible) return 1e9;
    return std::hypot(p.x - state.RefRA, p.y - state.RefDec);
  }
  // Clicks the satellite where the finder shows it and ticks Auto.
  void pickSatelliteAndTickAuto() {
    const sim::PicturePoint seen = simulation->sky().satelliteInPicture();
    ASSERT_TRUE(seen.visible);
    window.pressPicture(static_cast<int>(std::lround(seen.x)), static_cast<int>(std::lround(seen.y)));
    window.setChecked(Control::Auto, true);
    ASSERT_TRUE(state.AutoGuide);
  }
  // How the satellite is held over up to `frames` tracked frames: pixels off the boresight.
  struct Hold {
    int frames = 0, lockedFrames = 0;
    double worst = 0, rms = 0;
  };
  Hold holdFor(int frames) {
    Hold hold;
    double squares = 0;
    for (int i = 0; i < frames; ++i) {
      program->AppIdle();
      if (state.Mode != ModePassTracking) break;
      ++hold.frames;
      hold.lockedFrames += state.StarLocked;
      const double off = satelliteOffBoresight();
      hold.worst = std::max(hold.worst, off);
      squares += off * off;
    }
    if (hold.frames > 0) hold.rms = std::sqrt(squares / hold.frames);
    return hold;
  }
};

TEST_P(ClosedLoop, AutoPullsTheSatelliteToTheBoresightAndHoldsIt) {
  program->FormCreate();
  ASSERT_TRUE(state.Ready);
  ASSERT_EQ(state.MountType, GetParam());
  program->loadfile();
  ASSERT_FALSE(state.NoPathFile);
  window.setChecked(Control::tracker, true);
  ASSERT_EQ(state.Mode, ModePassArmed);

  for (int second = 0; second < 120 && state.Mode != ModePassTracking; ++second) runFor(1.0);
  ASSERT_EQ(state.Mode, ModePassTracking);
  runFor(2.0);

  // With Auto off the mount follows the prediction, and the true satellite sits off the
  // boresight.
  const double offBefore = satelliteOffBoresight();
  ASSERT_LT(offBefore, 120.0);
  EXPECT_GT(offBefore, 10.0);

  pickSatelliteAndTickAuto();
  if (HasFatalFailure()) return;

  runFor(6.0);
  const Hold hold = holdFor(5 * 15);
  ASSERT_GT(hold.frames, 60);
  EXPECT_EQ(hold.lockedFrames, hold.frames);
  EXPECT_LT(hold.worst, 3.0);
  EXPECT_LT(hold.rms, 1.5);
}

// The operator's way: no knowledge of where the satellite is, only the acquire action,
// which must tell it from the streaming stars and put the box on it.
TEST_P(ClosedLoop, TheAcquireActionFindsTheSatelliteAndAutoPullsItIn) {
  program->FormCreate();
  program->loadfile();
  window.setChecked(Control::tracker, true);
  ASSERT_TRUE(runUntil(120, [&] { return state.Mode == ModePassTracking; }));
  runFor(2.0);
  ASSERT_GT(satelliteOffBoresight(), 10.0);

  window.acquire();
  ASSERT_EQ(state.LastPick, PickVerdict::Satellite);
  const sim::PicturePoint truth = simulation->sky().satelliteInPicture();
  EXPECT_LT(std::hypot(state.StarX - truth.x, state.StarY - truth.y), 3.0);
  window.setChecked(Control::Auto, true);
  runFor(8.0);
  EXPECT_TRUE(state.StarLocked && state.StarFollowed);
  EXPECT_LT(satelliteOffBoresight(), 3.0);
}

TEST_P(ClosedLoop, APassRunsToTheEndOfItsRecordsAndReturnsToIdle) {
  program->FormCreate();
  program->loadfile();
  window.setChecked(Control::tracker, true);
  ASSERT_TRUE(runUntil(120, [&] { return state.Mode == ModePassTracking; }));
  ASSERT_TRUE(runUntil(600, [&] { return state.Mode == ModeIdle; }));
  EXPECT_TRUE(program->running());
  EXPECT_FALSE(window.isChecked(Control::tracker));
  EXPECT_EQ(window.caption(Control::Progress), "WAITING FOR COMMAND -- CLICK STOP TO EXIT PROGRAM");
  EXPECT_NE(window.caption(Control::TrackStatus).find(" % of pass, lead "), std::string::npos);
  EXPECT_TRUE(window.messageLog()->toPlainText().contains("Pass over: tracked"));
}

struct ClosedLoopTelemetry : ClosedLoop {
  ClosedLoopTelemetry() { withTelemetry = true; }
};

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_P(ClosedLoopTelemetry, RecordsEveryTrackedFrameAndThePlotDrawsIt) {
  program->FormCreate();
  program->loadfile();
  window.setChecked(Control::tracker, true);
  ASSERT_TRUE(runUntil(120, [&] { return state.Mode == ModePassTracking; }));
  pickSatelliteAndTickAuto();
  if (HasFatalFailure()) return;
  int tracked = 0;
  for (int i = 0; i < 8 * 15 && state.Mode == ModePassTracking; ++i) {
    ++tracked;
    program->AppIdle();
  }
  // The frame that acts on Stop is still tracked.
  window.setChecked(Control::Stopper, true);
  ++tracked;
  program->AppIdle();
  ASSERT_EQ(state.Mode, ModeIdle);

  const auto csv = folder / "telemetry.csv";
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(tracked) + 1);
  EXPECT_EQ(lines[0] + "\n", PassTelemetry::Header());
  const auto columns = std::count(lines[0].begin(), lines[0].end(), ',');
  for (std::size_t k = 1; k < lines.size(); ++k)
    ASSERT_EQ(std::count(lines[k].begin(), lines[k].end(), ','), columns) << lines[k];
  // The mount took the pass's gotos, and the record counts its answers.
  const auto field = [&](const std::string& line, const std::string& name) {
    std::stringstream header(lines[0]), values(line);
    std::string column, value;
    while (std::getline(header, column, ',') && std::getline(values, value, ','))
      if (column == name) return std::stoll(value);
    return -1LL;
  };
  EXPECT_GT(field(lines.back(), "gotos_accepted"), field(lines[1], "gotos_accepted"));
  EXPECT_EQ(field(lines.back(), "gotos_refused"), 0);

  const auto png = folder / "telemetry.png";
  const std::string command = "MPLBACKEND=Agg '" ORVANE_SOURCE_DIR "/scripts/plot-telemetry' '" +
                              csv.string() + "' '" + png.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream picture(png, std::ios::binary);
  char magic[8] = {};
  picture.read(magic, sizeof magic);
  EXPECT_EQ(std::string(magic, sizeof magic), std::string("\x89PNG\r\n\x1a\n", 8));
}

INSTANTIATE_TEST_SUITE_P(Polar, ClosedLoopTelemetry, ::testing::Values('P'));

// A controller that abandons its slew and starts again from rest on every goto sent while
// it slews, and answers such a goto "5". Sent a goto every frame it never gets under way
// and the satellite is lost within a second; paced, it follows, and Auto takes it.
struct RestartingMount : ClosedLoop {
  RestartingMount() {
    mountKind = sim::MountKind::AbortRestart;
    mountLagSeconds = 0.3;
  }
};

TEST_P(RestartingMount, IsToldApartAndFollowsThePassWithAutoOn) {
  program->FormCreate();
  program->loadfile();
  window.setChecked(Control::tracker, true);
  ASSERT_TRUE(runUntil(120, [&] { return state.Mode == ModePassTracking; }));
  runFor(3.0);
  EXPECT_TRUE(state.GotoRestartsSlew);
  EXPECT_TRUE(window.messageLog()->toPlainText().contains("answered 5"));
  EXPECT_TRUE(state.GotoRefusal.empty());
  pickSatelliteAndTickAuto();
  if (HasFatalFailure()) return;
  runFor(10.0);
  const Hold hold = holdFor(20 * 15);
  ASSERT_GT(hold.frames, 200);
  EXPECT_EQ(hold.lockedFrames, hold.frames);
  // Half a second between restarts leaves a satellite a few pixels of sawtooth about the
  // boresight (2 px RMS, 3.5 px at worst here), where a redirecting mount holds it within one.
  EXPECT_LT(hold.rms, 4.0);
  EXPECT_LT(hold.worst, 8.0);
}

INSTANTIATE_TEST_SUITE_P(Polar, RestartingMount, ::testing::Values('P'));

INSTANTIATE_TEST_SUITE_P(Mounts, ClosedLoop, ::testing::Values('P', 'A'),
                         [](const auto& info) { return info.param == 'P' ? "Polar" : "AltAz"; });

// A mount that never answers: start-up says so step by step and gives up, on the fake
// clock in a moment; the window stays with the reason until the operator quits, and the
// program then ends with status 1.
TEST(SilentMount, StartUpGivesUpAndTheWindowKeepsTheReasonUntilQuit) {
  FakeClock clock{0.5};
  FakeEventPump events{clock};
  Assembly assembly{clock, events};
  const auto folder =
      std::filesystem::temp_directory_path() / ("orvane-silent-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  Options options;
  options.paramFile = (folder / "Param10f.txt").string();
  options.pathFile = (folder / "satpath.txt").string();
  AssemblyHooks hooks;
  hooks.openMount = [](const Options&, sim::Simulation*) { return std::make_unique<FakeMountPort>(); };
  hooks.openCamera = [](int, int, std::string&, sim::Simulation*) { return std::unique_ptr<FrameSource>(); };
  ASSERT_TRUE(assembly.assemble(options, std::move(hooks)).ok());
  Program& program = *assembly.program;
  TOrvane10f& window = assembly.window;
  TrackerState& state = assembly.state;

  const std::int64_t before = clock.peek();
  program.FormCreate();
  const double seconds = static_cast<double>(clock.peek() - before) / FakeClock::kFrequency;

  const QString log = window.messageLog()->toPlainText();
  for (const char* said : {"Time not acknowledged", "Date not acknowledged", "No response from telescope",
                           "TELESCOPE NOT RESPONDING"}) {
    EXPECT_TRUE(log.contains(said)) << said;
  }
  EXPECT_EQ(window.caption(Control::Mount), "ALT-AZ");
  EXPECT_FALSE(state.Ready);
  EXPECT_GT(seconds, 30.0);  // the mount was given every chance it is owed

  for (int cycle = 0; cycle < 15 * 30 && program.running(); ++cycle) program.AppIdle();
  EXPECT_TRUE(program.running());
  EXPECT_TRUE(window.messageLog()->toPlainText().contains("gave no position"));
  program.KeyCommand('q');
  EXPECT_FALSE(program.running());
  EXPECT_EQ(program.exitCode(), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orv
