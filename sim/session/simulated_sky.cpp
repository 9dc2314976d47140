/*
 * Makes each finder picture from the mount's present pointing and the satellite's present place. A
 * picture or a projected point starts with aim(), because the camera keeps whatever pointing it
 * was last given. For alignments A and L the picture and the projected point are both flipped, and
 * the two flips have to agree. The satellite is the state guarded by the mutex.
 */
#include "sim/session/simulated_sky.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

SimulatedSky::SimulatedSky(Lx200Simulator& mount, Clock& clock, SimClock utc, SyntheticCameraConfig config)
    : mount_(mount), utc_(std::move(utc)), camera_(clock, config), pictureHeight_(config.height) {}

void SimulatedSky::showSatellite(std::shared_ptr<const TrueSatellite> satellite) {
  std::lock_guard lock(mutex_);
  satellite_ = std::move(satellite);
}

// The lock covers only the copying of the pointer; the copy keeps the satellite alive if
// showSatellite replaces it during the calculation. On false the outputs are left untouched.
bool SimulatedSky::satelliteAt(double unixSeconds, double& raHours, double& decDeg) const {
  std::shared_ptr<const TrueSatellite> satellite;
  {
    std::lock_guard lock(mutex_);
    satellite = satellite_;
  }
  predict::SkyPosition position;
  if (!satellite || !satellite->at(unixSeconds, position)) return false;
  raHours = position.equatorial.raHours;
  decDeg = position.equatorial.decDeg;
  return true;
}

PicturePoint SimulatedSky::satelliteInPicture() {
  aim();
  double ra = 0, dec = 0;
  if (!satelliteAt(utc_(), ra, dec)) return {};
  PicturePoint point = camera_.project(SkyFrame::Equatorial, ra, dec);
  // The same flip as mirrorRows: in 480 rows, 0 becomes 479.
  if (mirrored()) point.y = pictureHeight_ - 1 - point.y;
  return point;
}

bool SimulatedSky::mirrored() const {
  return mount_.config().alignment == 'A' || mount_.config().alignment == 'L';
}

void SimulatedSky::mirrorRows(Image& frame) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(frame.stride()));
  // Rows are swapped from the outside inwards, so the middle row of an odd height stays put.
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
  if (satelliteAt(utc_(), ra, dec)) {
    SyntheticTarget satellite;
    satellite.raHours = ra;
    satellite.decDeg = dec;
    satellite.peak = 220.0;
    targets.push_back(satellite);
  }
  // Set even when the list is empty, so that a satellite that is no longer up leaves the picture.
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
