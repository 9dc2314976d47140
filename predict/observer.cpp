/*
 * Checks a site, fixes its position and its east, north and up axes once in the constructor, and
 * then converts directions by projecting on those axes or summing along them. Vectors are
 * Earth-fixed and in kilometres; angles are degrees outside and radians inside. OfDate needs no
 * site, only a direction and the sidereal time.
 */
#include "predict/observer.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace orv::predict {

namespace {
constexpr double kLowestSiteM = -500.0;     // the shore of the Dead Sea is -430 m
constexpr double kHighestSiteM = 10'000.0;  // above any mountain

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

Status CheckSite(const Site& site) {
  // NaN compares false with every limit and would pass the range test alone, hence isfinite here
  // and below.
  if (!std::isfinite(site.latitudeDeg) || std::fabs(site.latitudeDeg) > 90.0) {
    return Status::Error("latitude " + Number(site.latitudeDeg) + " is not within -90 to 90 degrees");
  }
  // The wide range admits both habits of writing longitude: 350 and -10 are the same meridian.
  if (!std::isfinite(site.longitudeDeg) || std::fabs(site.longitudeDeg) > 360.0) {
    return Status::Error("longitude " + Number(site.longitudeDeg) +
                         " is not within -360 to 360 degrees (east positive)");
  }
  if (!std::isfinite(site.heightM) || site.heightM < kLowestSiteM || site.heightM > kHighestSiteM) {
    return Status::Error("height " + Number(site.heightM) + " m is not within -500 to 10000 m");
  }
  return Status::Ok();
}

Observer::Observer(const Site& site) : site_(site) {
  const double lon = site.longitudeDeg * ERFA_DD2R;
  const double lat = site.latitudeDeg * ERFA_DD2R;
  double xyz[3] = {};
  eraGd2gc(ERFA_WGS84, lon, lat, site.heightM, xyz);
  // ERFA returns metres.
  positionKm_ = Vec3{xyz[0], xyz[1], xyz[2]} * 1e-3;
  east_ = {-std::sin(lon), std::cos(lon), 0};
  north_ = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
  // Built from geodetic latitude, so up is the ellipsoid's normal rather than the line from the
  // Earth's centre. At latitude 0, longitude 0 it is the x axis, east is y and north is z.
  up_ = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

Horizontal Observer::Look(const Vec3& earthFixedKm) const {
  const Vec3 range = earthFixedKm - positionKm_;
  Horizontal h;
  h.rangeKm = Norm(range);
  const double e = Dot(range, east_), n = Dot(range, north_), u = Dot(range, up_);
  h.altitudeDeg = std::atan2(u, std::hypot(e, n)) * ERFA_DR2D;
  // atan2 with east first counts from north through east; eraAnp lifts negative results, so due
  // west, -90, becomes 270.
  h.azimuthDeg = eraAnp(std::atan2(e, n)) * ERFA_DR2D;
  return h;
}

Vec3 Observer::Direction(double azimuthDeg, double altitudeDeg) const {
  const double az = azimuthDeg * ERFA_DD2R, alt = altitudeDeg * ERFA_DD2R;
  return north_ * (std::cos(alt) * std::cos(az)) + east_ * (std::cos(alt) * std::sin(az)) +
         up_ * std::sin(alt);
}

Equatorial OfDate(const Vec3& earthFixedDirection, double gast) {
  const Vec3 ofDate = TurnedAboutZ(earthFixedDirection, -gast);
  Equatorial q;
  q.raHours = eraAnp(std::atan2(ofDate[1], ofDate[0])) * ERFA_DR2D / 15.0;
  // A tiny negative angle plus a full turn can round to exactly 24 h, which is folded back to 0.
  if (q.raHours >= 24.0) q.raHours = 0;
  // Using hypot makes the result independent of the vector's length.
  q.decDeg = std::atan2(ofDate[2], std::hypot(ofDate[0], ofDate[1])) * ERFA_DR2D;
  return q;
}

}  // namespace orv::predict
