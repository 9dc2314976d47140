/*
 * Works out where a satellite truly is by bending its SGP4 prediction. at() takes the Earth's
 * angles for the asked instant, propagates from the epoch with a time shift, turns the position
 * about the direction of travel and has the sky work out the look from the site. Create fills the
 * propagator and the clock before it builds the sky on them, and sets `out` only once all have
 * succeeded.
 */
#include "sim/session/true_satellite.h"

#include <cmath>
#include <numbers>

namespace orv::sim {

namespace {

// The vectors are std::arrays, which the operators are not found for from here.
using predict::operator*;
using predict::operator+;

// `v` turned by `angle` about the unit axis `k`.
predict::Vec3 TurnedAbout(const predict::Vec3& v, const predict::Vec3& k, double angle) {
  const predict::Vec3 cross{k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  // Rodrigues' rotation, which holds only for a `k` of length one.
  return v * std::cos(angle) + cross * std::sin(angle) + k * (predict::Dot(k, v) * (1 - std::cos(angle)));
}

}  // namespace

TrueSatellite::TrueSatellite(const predict::Site& site, TrackError error) : observer_(site), error_(error) {}

Status TrueSatellite::Create(const predict::Elements& elements, const predict::Site& site, double fromUnix,
                             double toUnix, TrackError error, std::unique_ptr<TrueSatellite>& out) {
  std::unique_ptr<TrueSatellite> made(new TrueSatellite(site, error));
  if (Status created = predict::Sgp4::Create(elements, made->sgp4_); !created.ok()) return created;
  if (Status clock = predict::SkyClock::Create(fromUnix, toUnix, 0.0, made->clock_); !clock.ok())
    return clock;
  made->sky_ = std::make_unique<predict::SatelliteSky>(made->sgp4_, made->observer_, made->clock_, true);
  made->epochUnix_ = predict::JulianToUnix(elements.epochJd, elements.epochJdFraction);
  out = std::move(made);
  return Status::Ok();
}

bool TrueSatellite::at(double unixSeconds, predict::SkyPosition& out) const {
  predict::EarthAngles angles;
  if (!clock_.Angles(unixSeconds, angles).ok()) return false;
  predict::TemeState state;
  // Only the satellite is shifted: with 2 s it stands where it is predicted 2 s later, under the
  // Earth angles of the asked instant.
  const double minutes = (unixSeconds + error_.alongTrackSeconds - epochUnix_) / 60.0;
  if (!sgp4_.Propagate(minutes, state).ok()) return false;
  const predict::Vec3 position{state.positionKm[0], state.positionKm[1], state.positionKm[2]};
  const predict::Vec3 along =
      predict::Unit(predict::Vec3{state.velocityKmPerS[0], state.velocityKmPerS[1], state.velocityKmPerS[2]});
  // A turn keeps the distance from the Earth's centre, so only the track moves: one degree at 6900
  // km is about 120 km.
  const predict::Vec3 moved = TurnedAbout(position, along, error_.crossTrackDeg * std::numbers::pi / 180.0);
  out = sky_->Look(moved.data(), angles);
  // `out` is filled below the horizon too; only the answer is false.
  return out.horizontal.altitudeDeg > 0;
}

}  // namespace orv::sim
