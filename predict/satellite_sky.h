#pragma once
// Where one satellite stands in one site's sky: its propagated position turned into the
// site's azimuth and altitude, right ascension and declination of date, and whether it is
// sunlit against a dark enough sky.

#include "core/status_result.h"
#include "predict/observer.h"
#include "predict/sgp4.h"
#include "predict/sky_clock.h"

namespace orv::predict {

struct SkyPosition {
  double unixSeconds = 0;
  Horizontal horizontal;  // altitude apparent when refraction is on
  Equatorial equatorial;  // the same direction, refracted likewise
};

// The part of the look that a pass search needs at every step.
struct AltitudeSample {
  double altitudeDeg = 0;  // apparent when refraction is on
  double rising = 0;       // > 0 while the altitude grows, < 0 while it falls
};

struct Lighting {
  bool sunlit = false;        // outside the Earth's shadow
  double sunAltitudeDeg = 0;  // at the site
  bool visible() const;       // sunlit while the Sun is below the twilight limit at the site
};

inline constexpr double kTwilightSunAltitudeDeg = -6.0;

// The lighting of a satellite at `satelliteKm` (Earth-fixed) with the Sun towards `sun` (a
// unit vector), for a site whose zenith is `up`. The shadow is the Earth's cylinder.
Lighting LightingOf(const Vec3& satelliteKm, const Vec3& sun, const Vec3& up);

// A TEME position in Earth-fixed axes, turned by the TEME sidereal time `gmst82`.
Vec3 TemeToEarthFixed(const double temeKm[3], double gmst82);

class SatelliteSky {
 public:
  // Keeps references: all three must outlive it.
  SatelliteSky(const Sgp4& satellite, const Observer& observer, const SkyClock& clock, bool refraction);

  Status Position(double unixSeconds, SkyPosition& out) const;
  Status Altitude(double unixSeconds, AltitudeSample& out) const;
  Status LightingAt(double unixSeconds, Lighting& out) const;
  // The look from the site to a TEME position at an instant's Earth angles.
  SkyPosition Look(const double temeKm[3], const EarthAngles& angles) const;
  const Sgp4& satellite() const { return satellite_; }
  const Observer& observer() const { return observer_; }

 private:
  Status Propagate(double unixSeconds, TemeState& state, EarthAngles& angles) const;

  const Sgp4& satellite_;
  const Observer& observer_;
  const SkyClock& clock_;
  bool refraction_;
  double epochUnix_;
};

}  // namespace orv::predict
