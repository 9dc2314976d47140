#include "sim/session/simulation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "sim/lx200/lx200_text.h"

namespace orv::sim {

namespace {

double LocalUtcOffsetHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

std::string NewWorkDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/orvane10f-sim-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

Simulation::Simulation(Clock& clock, const SimulationSettings& settings)
    : clock_(clock), settings_(settings) {}

std::unique_ptr<Simulation> Simulation::Start(Clock& clock, const SimulationSettings& settings,
                                              Status& status) {
  std::unique_ptr<Simulation> simulation(new Simulation(clock, settings));
  Simulation& s = *simulation;
  s.workDir_ = settings.workDir;
  if (s.workDir_.empty()) {
    s.workDir_ = NewWorkDir();
    s.ownsWorkDir_ = true;
    if (s.workDir_.empty()) {
      status = Status::Error("cannot make a folder for the simulation under $XDG_RUNTIME_DIR or /tmp");
      return nullptr;
    }
  }

  SimConfig mount;
  mount.latitudeDeg = settings.latitudeDeg;
  mount.longitudeEastDeg = settings.longitudeEastDeg;
  mount.utcOffsetHours = settings.utcOffsetHours.value_or(LocalUtcOffsetHours());
  mount.alignment = settings.alignment;
  mount.dialect = settings.dialect;
  mount.gotoSettleSeconds = settings.gotoSettleSeconds;
  mount.gotoRateDegPerSec = settings.gotoRateDegPerSec;
  mount.ackDelaySeconds = settings.ackDelaySeconds;
  s.mount_ = std::make_unique<Lx200Simulator>(
      mount, settings.mountClock ? settings.mountClock : SimClock(SystemUnixSeconds));
  // A webcam's 30 frames a second: every frame cycle finds a fresh picture.
  SyntheticCameraConfig camera;
  camera.framePeriodSeconds = 1.0 / 30.0;
  s.sky_ = std::make_unique<SimulatedSky>(*s.mount_, clock, camera);

  if (settings.onPty) {
    ServerOptions line;
    line.linkPath = s.portPath();
    s.server_ = std::make_unique<Lx200Server>(*s.mount_, line);
    if (Status started = s.server_->start(); !started.ok()) {
      status = Status::Error("the mount simulator could not start: " + started.message());
      return nullptr;
    }
  }
  if (Status params = s.writeParams(); !params.ok()) {
    status = params;
    return nullptr;
  }
  if (Status pass = s.writePass(settings.leadSeconds); !pass.ok()) {
    status = pass;
    return nullptr;
  }
  status = Status::Ok();
  return simulation;
}

Simulation::~Simulation() {
  if (server_) server_->stop();
  if (ownsWorkDir_) {
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
  }
}

Status Simulation::writeParams() const {
  // Boresight at the picture's centre, the computer's own clock (time zone 0), and gains
  // that suit the simulated optics. The RA gain is the smaller because its proportional
  // term works in degrees on an hour target. On the polar mount the picture has north up
  // and east to the left, so a star right of and above the boresight needs less RA and
  // more Dec: both gains negative. On the alt-azimuth mount the offsets are turned into
  // RA and Dec differences before they reach the gains: both positive.
  const std::string gains = settings_.alignment == 'P' ? "-1\r\n-3\r\n" : "1\r\n3\r\n";
  const std::string text = "120\r\n160\r\n0\r\n1\r\n102\r\n15\r\n320\r\n240\r\n" + gains;
  return WriteFileAtomically(paramFile(), text);
}

double Simulation::siderealAt(double localSeconds) const {
  const double nowSeconds = clock_.timeOfDay() * 86400.0;
  const double lst = mount_->current().siderealHours;
  return std::fmod(lst + (localSeconds - nowSeconds) * 1.00273790935 / 3600.0 + 48.0, 24.0);
}

Status Simulation::writePass(double leadSeconds) {
  auto sidereal = [this](double t) { return siderealAt(t); };
  DemoOrbit predicted;
  predicted.minimumAltitudeDegrees = settings_.minimumAltitudeDeg;
  // Place the closest approach so that the first record comes `leadSeconds` from now.
  const double now = clock_.timeOfDay() * 86400.0;
  const auto sample = MakeDemoPass(settings_.latitudeDeg, now, sidereal, predicted);
  if (sample.empty()) return Status::Error("the demonstration orbit never rises over the site");
  const double risesBefore = now - sample.front().timeOfDaySeconds;
  const double closest = std::floor(now + leadSeconds + risesBefore);
  const auto records = MakeDemoPass(settings_.latitudeDeg, closest, sidereal, predicted);

  DemoOrbit truth = predicted;
  truth.crossTrackDegrees += settings_.crossTrackDeg;
  truth.minimumAltitudeDegrees = 0.0;
  sky_->addSatellite(
      MakeDemoPass(settings_.latitudeDeg, closest + settings_.alongTrackSeconds, sidereal, truth));

  ++passesWritten_;
  passStart_ = records.front().timeOfDaySeconds;
  return WriteFileAtomically(pathFile(),
                             FormatPathFile("DEMO SAT " + std::to_string(passesWritten_) + " rises " +
                                                ClockText(std::fmod(passStart_, 86400.0)),
                                            records));
}

bool Simulation::keepPassAhead(bool idle) {
  if (!idle) return false;
  double now = clock_.timeOfDay() * 86400.0;
  if (now < passStart_ - 43200.0) now += 86400.0;
  if (now < passStart_ - 45.0) return false;
  return writePass(120.0).ok();
}

std::vector<std::string> Simulation::hints() const {
  return {
      "Simulation: an LX200 mount simulator on " + portPath() + " and a synthetic finder camera; files in " +
          workDir_ + ".",
      "A demonstration pass rises at " + ClockText(std::fmod(passStart_, 86400.0)) +
          ". Click ObjName to load it, then tick Track; the mount waits at the pick-up point.",
      "Once the status line shows the pass under way, click the satellite in the picture to put the search "
      "box on "
      "it, then tick Auto: the correction pulls it to the green boresight.",
  };
}

}  // namespace orv::sim
