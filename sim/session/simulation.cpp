#include "sim/session/simulation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/local_offset.h"
#include "core/text_file.h"
#include "sim/lx200/lx200_text.h"

namespace orv::sim {

namespace {

std::string NewWorkDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/orvane10f-sim-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

Simulation::Simulation(Clock& clock, const SimulationSettings& settings)
    : settings_(settings),
      utc_(settings.mountClock ? settings.mountClock : SimClock([&clock] { return clock.unixSeconds(); })) {}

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
  mount.utcOffsetHours = settings.utcOffsetHours.value_or(LocalOffsetSeconds(clock) / 3600.0);
  mount.alignment = settings.alignment;
  mount.dialect = settings.dialect;
  mount.gotoSettleSeconds = settings.gotoSettleSeconds;
  mount.gotoRateDegPerSec = settings.gotoRateDegPerSec;
  mount.ackDelaySeconds = settings.ackDelaySeconds;
  mount.kind = settings.mountKind;
  mount.servoLagSeconds = settings.mountLagSeconds;
  mount.gotoAccelDegPerSec2 = settings.gotoAccelDegPerSec2;
  s.mount_ = std::make_unique<Lx200Simulator>(mount, s.utc_);
  // A webcam's 30 frames a second: every frame cycle finds a fresh picture.
  SyntheticCameraConfig camera;
  camera.framePeriodSeconds = 1.0 / 30.0;
  s.sky_ = std::make_unique<SimulatedSky>(*s.mount_, clock, s.utc_, camera);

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
  return ReplaceTextFile(paramFile(), text);
}

predict::Site Simulation::site() const { return {settings_.latitudeDeg, settings_.longitudeEastDeg, 0.0}; }

std::string Simulation::siteText() const {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f,%.6f,0", settings_.latitudeDeg, settings_.longitudeEastDeg);
  return text;
}

Status Simulation::writePass(double leadSeconds) {
  const double now = utc_();
  SyntheticPass pass;
  if (Status made =
          MakeSyntheticPass(site(), now, leadSeconds, settings_.minimumAltitudeDeg, settings_.orbit, pass);
      !made.ok()) {
    return made;
  }
  // The finder's satellite strays from the elements as much as a real one does from its
  // published set over a day or so.
  const TrackError error{settings_.alongTrackSeconds, settings_.crossTrackDeg};
  constexpr double kSkySpanSeconds = 6 * 3600.0;
  std::unique_ptr<TrueSatellite> truth;
  if (Status created = TrueSatellite::Create(pass.elements, site(), now, now + kSkySpanSeconds, error, truth);
      !created.ok()) {
    return created;
  }
  if (Status written = ReplaceTextFile(tleFile(), pass.tleText); !written.ok()) return written;
  sky_->showSatellite(std::move(truth));
  riseUnix_ = pass.riseUnix;
  return Status::Ok();
}

bool Simulation::keepPassAhead(bool idle) {
  if (!idle) return false;
  if (utc_() < riseUnix_ - kArmingSeconds) return false;
  return writePass(kRenewedLeadSeconds).ok();
}

std::vector<std::string> Simulation::hints() const {
  // Rounded as the prediction's own lines round it.
  const double localRise =
      std::fmod(std::round(riseUnix_ + mount_->config().utcOffsetHours * 3600.0), 86400.0);
  return {
      "Simulation: an LX200 mount simulator on " + portPath() + " and a synthetic finder camera; files in " +
          workDir_ + ".",
      "A demonstration pass rises at " + ClockText(localRise) +
          ", predicted from the simulation's element set. Click ObjName to predict it again and load "
          "it, then tick Track; the mount waits at the pick-up point.",
      "Once the pass is under way, press f to put the search box on the satellite (the dot that stays still "
      "while the stars stream past; or click it), then a for Auto: the correction pulls it to the green "
      "boresight.",
  };
}

}  // namespace orv::sim
