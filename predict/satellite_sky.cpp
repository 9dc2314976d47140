/*
 * Joins the orbit, the Earth's rotation and the site. Position, Altitude and LightingAt each start
 * in Propagate, which gives the TEME state and the Earth angles of one instant, and then turn that
 * state into Earth-fixed axes with the same instant's sidereal angle. A failure of the clock or
 * the propagator returns before the output is touched.
 */
#include "predict/satellite_sky.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "predict/refraction.h"

namespace orv::predict {

namespace {
// The rate of the TEME sidereal time, radians per second.
constexpr double kEarthTurnRate = 7.292115855306589e-5;
// The Earth as the shadow's cylinder sees it.
constexpr double kEarthRadiusKm = 6378.137;
}  // namespace

bool Lighting::visible() const { return sunlit && sunAltitudeDeg < kTwilightSunAltitudeDeg; }

Vec3 TemeToEarthFixed(const double temeKm[3], double gmst82) {
  return TurnedAboutZ(Vec3{temeKm[0], temeKm[1], temeKm[2]}, gmst82);
}

SatelliteSky::SatelliteSky(const Sgp4& satellite, const Observer& observer, const SkyClock& clock,
                           bool refraction)
    : satellite_(satellite),
      observer_(observer),
      clock_(clock),
      refraction_(refraction),
      epochUnix_(JulianToUnix(satellite.elements().epochJd, satellite.elements().epochJdFraction)) {}

Status SatelliteSky::Propagate(double unixSeconds, TemeState& state, EarthAngles& angles) const {
  if (Status turned = clock_.Angles(unixSeconds, angles); !turned.ok()) return turned;
  // The propagator counts minutes from the elements' epoch: 90 s before it is -1.5.
  return satellite_.Propagate((unixSeconds - epochUnix_) / 60.0, state);
}

SkyPosition SatelliteSky::Look(const double temeKm[3], const EarthAngles& angles) const {
  SkyPosition p;
  p.unixSeconds = angles.time.unixSeconds;
  p.horizontal = observer_.Look(TemeToEarthFixed(temeKm, angles.gmst82));
  // Has to come before the next step, which builds the equatorial direction from this altitude.
  if (refraction_) p.horizontal.altitudeDeg = ApparentAltitude(p.horizontal.altitudeDeg);
  // The apparent sidereal angle, not gmst82, leads back to the sky here, so right ascension counts
  // from the true equinox and not from TEME's.
  p.equatorial = OfDate(observer_.Direction(p.horizontal.azimuthDeg, p.horizontal.altitudeDeg), angles.gast);
  return p;
}

Status SatelliteSky::Position(double unixSeconds, SkyPosition& out) const {
  TemeState state;
  EarthAngles angles;
  if (Status moved = Propagate(unixSeconds, state, angles); !moved.ok()) return moved;
  out = Look(state.positionKm, angles);
  return Status::Ok();
}

Status SatelliteSky::Altitude(double unixSeconds, AltitudeSample& out) const {
  TemeState state;
  EarthAngles angles;
  if (Status moved = Propagate(unixSeconds, state, angles); !moved.ok()) return moved;
  const Vec3 position = TemeToEarthFixed(state.positionKm, angles.gmst82);
  // This only expresses the velocity in the new axes; their own rotation is still to be taken off.
  const Vec3 turnedVelocity = TemeToEarthFixed(state.velocityKmPerS, angles.gmst82);
  // The Earth-fixed axes turn under the satellite.
  const Vec3 velocity = turnedVelocity + Vec3{position[1], -position[0], 0} * kEarthTurnRate;
  const Vec3 range = position - observer_.positionKm();
  const double r2 = Dot(range, range);
  const double up = Dot(range, observer_.up());
  // Rounding can push the ratio just past 1 at the zenith, where asin would give NaN.
  const double geometric = std::asin(std::clamp(up / std::sqrt(r2), -1.0, 1.0)) * ERFA_DR2D;
  out.altitudeDeg = refraction_ ? ApparentAltitude(geometric) : geometric;
  // cos(alt) times the altitude's rate, which has its sign and no pole at the zenith.
  out.rising = (Dot(velocity, observer_.up()) * r2 - up * Dot(range, velocity)) / (r2 * std::sqrt(r2));
  return Status::Ok();
}

Status SatelliteSky::LightingAt(double unixSeconds, Lighting& out) const {
  TemeState state;
  EarthAngles angles;
  if (Status moved = Propagate(unixSeconds, state, angles); !moved.ok()) return moved;
  out = LightingOf(TemeToEarthFixed(state.positionKm, angles.gmst82), clock_.SunEarthFixed(angles),
                   observer_.up());
  return Status::Ok();
}

Lighting LightingOf(const Vec3& satelliteKm, const Vec3& sun, const Vec3& up) {
  Lighting l;
  const double towardsSun = Dot(satelliteKm, sun);
  // On the Sun's side of the Earth's centre a satellite is lit; behind it, the distance from the
  // shadow's axis decides. At 7000 km from the centre, 2000 km behind leaves it 6708 km off the
  // axis and lit, 4000 km behind 5745 km off and dark.
  l.sunlit = towardsSun > 0 || Norm(satelliteKm - sun * towardsSun) > kEarthRadiusKm;
  l.sunAltitudeDeg = std::asin(std::clamp(Dot(sun, up), -1.0, 1.0)) * ERFA_DR2D;
  return l;
}

}  // namespace orv::predict
