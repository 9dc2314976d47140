#pragma once
// The observing site on the WGS-84 ellipsoid, and the look from it to a point in
// Earth-fixed axes: azimuth and altitude, and right ascension and declination on the true
// equator and equinox of date, the frame an LX200 mount points in.

#include "core/status_result.h"
#include "predict/vec3.h"

namespace orv::predict {

struct Site {
  double latitudeDeg = 0;   // geodetic, north positive
  double longitudeDeg = 0;  // east positive
  double heightM = 0;       // above the ellipsoid
};

// The reason when a site cannot be on the Earth.
Status CheckSite(const Site& site);

struct Horizontal {
  double azimuthDeg = 0;  // from north through east, 0 <= az < 360
  double altitudeDeg = 0;
  double rangeKm = 0;
};

struct Equatorial {
  double raHours = 0;  // 0 <= ra < 24
  double decDeg = 0;
};

class Observer {
 public:
  explicit Observer(const Site& site);
  const Site& site() const { return site_; }
  const Vec3& positionKm() const { return positionKm_; }
  const Vec3& up() const { return up_; }

  Horizontal Look(const Vec3& earthFixedKm) const;
  // The Earth-fixed unit vector towards a horizontal direction.
  Vec3 Direction(double azimuthDeg, double altitudeDeg) const;

 private:
  Site site_;
  Vec3 positionKm_{}, east_{}, north_{}, up_{};
};

// Right ascension and declination of date of an Earth-fixed direction, at apparent
// sidereal time `gast` (radians).
Equatorial OfDate(const Vec3& earthFixedDirection, double gast);

}  // namespace orv::predict
