// The whole system on the fake clock: the real window offscreen, the real subsystems, the
// simulated mount linked in memory and the simulated finder looking where it points. A
// short pass is acquired and tracked with Auto on; the satellite must stay in the search
// box and come to the boresight.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "app/camera_slot.h"
#include "app/linked_parts.h"
#include "app/main_window.h"
#include "app/program.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "sim/session/sim_link_port.h"
#include "sim/session/simulation.h"

namespace orv {
namespace {

// UTC of the fake clock's moments, so that the simulated mount's own clock agrees with the
// local time the program sends it.
double UnixAt(FakeClock& clock) {
  std::tm midnight{};
  midnight.tm_year = 2026 - 1900;
  midnight.tm_mon = 11;
  midnight.tm_mday = 22;
  midnight.tm_isdst = -1;
  const double localMidnight = static_cast<double>(std::mktime(&midnight));
  return localMidnight + clock.timeOfDay() * 86400.0;
}

// On a polar mount and on an alt-azimuth one, whose picture offsets go through the
// conversion to RA and Dec.
struct ClosedLoop : ::testing::TestWithParam<char> {
  FakeClock clock{0.5};
  FakeEventPump events{clock};
  TrackerState state;
  TOrvane10f window;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orvane-closedloop-" + std::to_string(::getpid()));
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<sim::SimLinkPort> mount;
  CameraSlot camera;
  Options options;
  std::unique_ptr<Context> ctx;
  std::unique_ptr<LinkedParts> parts;
  std::unique_ptr<Program> program;

  void SetUp() override {
    std::filesystem::create_directories(folder);
    sim::SimulationSettings settings;
    settings.workDir = folder.string();
    settings.alignment = GetParam();
    // The program's home and sync texts are taken only by the forgiving dialect.
    settings.dialect = sim::DialectId::Lenient;
    settings.onPty = false;
    settings.leadSeconds = 40;
    settings.minimumAltitudeDeg = 40;
    settings.mountClock = [this] { return UnixAt(clock); };
    Status status = Status::Ok();
    simulation = sim::Simulation::Start(clock, settings, status);
    ASSERT_TRUE(simulation) << status.message();
    mount = std::make_unique<sim::SimLinkPort>(simulation->mount());
    options.paramFile = simulation->paramFile();
    options.pathFile = simulation->pathFile();
    ctx = std::make_unique<Context>(Context{state, clock, window, events, *mount, camera, options});
    parts = std::make_unique<LinkedParts>(
        *ctx, camera, &window,
        [this](int, int, std::string&) { return std::make_unique<BorrowedCamera>(simulation->sky()); },
        [](FrameSource&) { return std::string(); });
    program = std::make_unique<Program>(*ctx, window, *parts);
    window.connectHandlers(program.get(), parts.get());
  }
  void TearDown() override {
    program.reset();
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

  const sim::PicturePoint seen = simulation->sky().satelliteInPicture();
  parts->setfield(static_cast<int>(std::lround(seen.x)), static_cast<int>(std::lround(seen.y)));
  window.setChecked(Control::Auto, true);
  ASSERT_TRUE(state.AutoGuide);

  runFor(6.0);
  double worst = 0;
  int lockedFrames = 0, frames = 0;
  double squares = 0;
  for (int i = 0; i < 5 * 15; ++i) {
    program->AppIdle();
    if (state.Mode != ModePassTracking) break;
    ++frames;
    lockedFrames += state.StarLocked;
    const double off = satelliteOffBoresight();
    worst = std::max(worst, off);
    squares += off * off;
  }
  ASSERT_GT(frames, 60);
  EXPECT_EQ(lockedFrames, frames);
  EXPECT_LT(worst, 3.0);
  EXPECT_LT(std::sqrt(squares / frames), 1.5);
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
  EXPECT_TRUE(window.caption(Control::TrackStatus).ends_with(" % of pass"));
}

INSTANTIATE_TEST_SUITE_P(Mounts, ClosedLoop, ::testing::Values('P', 'A'),
                         [](const auto& info) { return info.param == 'P' ? "Polar" : "AltAz"; });

// A mount that never answers: start-up says so step by step and the program ends with
// status 1, on the fake clock in a moment.
TEST(SilentMount, StartUpGivesUpAndTheProgramEnds) {
  FakeClock clock{0.5};
  FakeEventPump events{clock};
  TrackerState state;
  TOrvane10f window;
  FakeMountPort mount;
  CameraSlot camera;
  Options options;
  const auto folder =
      std::filesystem::temp_directory_path() / ("orvane-silent-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  options.paramFile = (folder / "Param10f.txt").string();
  options.pathFile = (folder / "satpath.txt").string();
  Context ctx{state, clock, window, events, mount, camera, options};
  LinkedParts parts(
      ctx, camera, &window, [](int, int, std::string&) { return std::unique_ptr<FrameSource>(); },
      [](FrameSource&) { return std::string(); });
  Program program(ctx, window, parts);
  window.connectHandlers(&program, &parts);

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
  EXPECT_FALSE(program.running());
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_GT(seconds, 30.0);  // the mount was given every chance it is owed
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orv
