#include "sim/session/simulated_sky.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

namespace {

// Linear between the one-second records; RA across 0 h goes the short way.
bool Interpolate(const std::vector<PassRecord>& records, double seconds, double& ra, double& dec) {
  if (records.size() < 2) return false;
  double t = seconds;
  const double first = records.front().timeOfDaySeconds;
  if (t < first - 43200.0) t += 86400.0;  // a pass that runs past midnight
  const double offset = t - first;
  if (offset < 0 || offset > static_cast<double>(records.size() - 1)) return false;
  const auto index = static_cast<std::size_t>(std::floor(offset));
  const std::size_t next = std::min(index + 1, records.size() - 1);
  const double f = offset - static_cast<double>(index);
  const PassRecord& a = records[index];
  const PassRecord& b = records[next];
  ra = a.raHours + f * std::remainder(b.raHours - a.raHours, 24.0);
  ra = std::fmod(ra + 24.0, 24.0);
  dec = a.decDegrees + f * (b.decDegrees - a.decDegrees);
  return true;
}

}  // namespace

SimulatedSky::SimulatedSky(Lx200Simulator& mount, Clock& clock, SyntheticCameraConfig config)
    : mount_(mount), clock_(clock), camera_(clock, config), pictureHeight_(config.height) {}

void SimulatedSky::addSatellite(std::vector<PassRecord> truth) {
  std::lock_guard lock(mutex_);
  satellites_.push_back(std::move(truth));
}

bool SimulatedSky::satelliteAt(double seconds, double& raHours, double& decDeg) const {
  std::lock_guard lock(mutex_);
  for (const auto& satellite : satellites_)
    if (Interpolate(satellite, seconds, raHours, decDeg)) return true;
  return false;
}

PicturePoint SimulatedSky::satelliteInPicture() {
  aim();
  double ra = 0, dec = 0;
  if (!satelliteAt(clock_.timeOfDay() * 86400.0, ra, dec)) return {};
  PicturePoint point = camera_.project(SkyFrame::Equatorial, ra, dec);
  if (mirrored()) point.y = pictureHeight_ - 1 - point.y;
  return point;
}

bool SimulatedSky::mirrored() const {
  return mount_.config().alignment == 'A' || mount_.config().alignment == 'L';
}

void SimulatedSky::mirrorRows(Image& frame) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(frame.stride()));
  for (int top = 0, bottom = frame.height - 1; top < bottom; ++top, --bottom) {
    std::copy_n(frame.row(top), row.size(), row.begin());
    std::copy_n(frame.row(bottom), row.size(), frame.row(top));
    std::copy_n(row.begin(), row.size(), frame.row(bottom));
  }
}

bool SimulatedSky::grab(Image& frame) {
  aim();
  std::vector<SyntheticTarget> targets;
  double ra = 0, dec = 0;
  if (satelliteAt(clock_.timeOfDay() * 86400.0, ra, dec)) {
    SyntheticTarget satellite;
    satellite.raHours = ra;
    satellite.decDeg = dec;
    satellite.peak = 220.0;
    targets.push_back(satellite);
  }
  camera_.setTargets(std::move(targets));
  if (!camera_.grab(frame)) return false;
  if (mirrored()) mirrorRows(frame);
  return true;
}

void SimulatedSky::aim() {
  const Pointing pointing = mount_.current();
  CameraPointing view;
  view.latitudeDeg = mount_.config().latitudeDeg;
  view.siderealHours = pointing.siderealHours;
  if (mirrored()) {
    view.frame = SkyFrame::Horizontal;
    view.altDeg = pointing.altDeg;
    view.azDeg = std::fmod(pointing.azDeg + 180.0, 360.0);  // from south, as the path file counts
  } else {
    view.frame = SkyFrame::Equatorial;
    view.raHours = pointing.raHours;
    view.decDeg = pointing.decDeg;
  }
  camera_.setPointing(view);
}

}  // namespace orv::sim
