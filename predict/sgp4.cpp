/*
 * Computes a satellite's position and velocity with the SGP4 theory and its deep-space branch.
 * Create checks the elements and reduces what does not depend on time to the coefficients in
 * Terms; Propagate reads them for a time in minutes before or after the epoch. There the secular
 * drift and drag come first, then the lunar and solar terms of long-period orbits, the long-period
 * periodics, Kepler's equation and the short-period corrections. Inside, lengths are in Earth
 * radii, angles in radians and times in minutes; kilometres and seconds appear only at the end.
 */
#include "predict/sgp4.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "predict/wgs72.h"

namespace orv::predict {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegToRad = std::numbers::pi / 180;
constexpr double kMinutesPerDay = 1440;
// Julian date of 1950 January 0.0, the origin of the deep-space lunar and solar arguments.
constexpr double kJd1950 = 2433281.5;
// Periods from here up, 6.4 revolutions a day or fewer, take the deep-space branch.
constexpr double kDeepSpacePeriodMinutes = 225;

// Greenwich mean sidereal angle (IAU 1982) for a UT1 Julian date, radians.
double SiderealAngle(double jdUt1) {
  const double t = (jdUt1 - 2451545.0) / 36525.0;
  const double seconds =
      -6.2e-6 * t * t * t + 0.093104 * t * t + (876600.0 * 3600 + 8640184.812866) * t + 67310.54841;
  // 240 seconds of time make one degree. At t = 0 the constant 67310.54841 s alone gives 280.46
  // degrees.
  double angle = std::fmod(seconds * kDegToRad / 240.0, kTwoPi);
  if (angle < 0) angle += kTwoPi;
  return angle;
}

// `format` must hold exactly one conversion for a double; text beyond 63 characters is cut.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Satellite(const Elements& e) { return "satellite " + std::to_string(e.catalogNumber); }

std::string When(double minutes) { return Format("%.4g", minutes) + " min after the epoch"; }

}  // namespace

double MinutesSinceEpoch(const Elements& elements, double jdUtcWhole, double jdUtcFraction) {
  // Whole days and fractions are subtracted apart, because a full Julian date in one double
  // resolves only some 40 microseconds. From day 100 + 0.75 to day 101 + 0.25 this gives (1 - 0.5)
  // * 1440 = 720 minutes.
  return ((jdUtcWhole - elements.epochJd) + (jdUtcFraction - elements.epochJdFraction)) * kMinutesPerDay;
}

// Works on a local object and moves it into `out` last, so a rejected element set leaves `out` as
// it was.
orv::Status Sgp4::Create(const Elements& elements, Sgp4& out) {
  const double revPerDayToRadPerMin = kTwoPi / kMinutesPerDay;
  // 15.5 revolutions a day become about 0.0676 radians a minute.
  const double noKozai = elements.meanMotionRevPerDay * revPerDayToRadPerMin;
  const double ecco = elements.eccentricity;
  for (double v :
       {elements.meanMotionRevPerDay, ecco, elements.bstar, elements.inclinationDeg, elements.raanDeg,
        elements.argPerigeeDeg, elements.meanAnomalyDeg, elements.epochJd, elements.epochJdFraction}) {
    // Has to precede the range tests: a NaN eccentricity fails both comparisons there and would
    // pass as valid.
    if (!std::isfinite(v))
      return orv::Status::Error(Satellite(elements) + ": an element is not a finite number");
  }
  if (!(noKozai > 0)) {
    return orv::Status::Error(Satellite(elements) + ": the mean motion " +
                              Format("%g", elements.meanMotionRevPerDay) + " rev/day is not positive");
  }
  if (ecco < 0 || ecco >= 1) {
    return orv::Status::Error(Satellite(elements) + ": the eccentricity " + Format("%g", ecco) +
                              " is outside 0 to 1");
  }

  Sgp4 s;
  s.elements_ = elements;
  Terms& k = s.k_;
  k.eccentricity = ecco;
  k.inclination = elements.inclinationDeg * kDegToRad;
  k.raan = elements.raanDeg * kDegToRad;
  k.argPerigee = elements.argPerigeeDeg * kDegToRad;
  k.meanAnomaly = elements.meanAnomalyDeg * kDegToRad;
  k.bstar = elements.bstar;

  const double x2o3 = 2.0 / 3.0;
  const double j2 = wgs72::kJ2, ke = wgs72::kKe;
  const double eccsq = ecco * ecco;
  const double omeosq = 1 - eccsq;
  const double rteosq = std::sqrt(omeosq);
  k.cosio = std::cos(k.inclination);
  k.sinio = std::sin(k.inclination);
  const double cosio2 = k.cosio * k.cosio;

  // The element sets' mean motion is Kozai's; the theory wants Brouwer's.
  const double ak = std::pow(ke / noKozai, x2o3);
  const double d1 = 0.75 * j2 * (3 * cosio2 - 1) / (rteosq * omeosq);
  // The Kozai motion gives a first axis `ak`, whose J2 correction refines it to `adel`; the
  // correction taken again at `adel` is then divided out of the motion.
  double del = d1 / (ak * ak);
  const double adel = ak * (1 - del * del - del * (1.0 / 3.0 + 134 * del * del / 81));
  del = d1 / (adel * adel);
  k.meanMotion = noKozai / (1 + del);
  s.periodMinutes_ = kTwoPi / k.meanMotion;

  const double ao = std::pow(ke / k.meanMotion, x2o3);
  const double po = ao * omeosq;
  const double con42 = 1 - 5 * cosio2;
  // Works out to 3 cos²i - 1, the form in which Propagate recomputes it for deep-space orbits.
  k.con41 = -con42 - cosio2 - cosio2;
  const double posq = po * po;
  const double rp = ao * (1 - ecco);
  const double re = wgs72::kEarthRadiusKm;

  // The atmosphere's density model: a fixed reference height, lowered for low perigees.
  k.simplified = rp < 220 / re + 1;
  double sfour = 78 / re + 1;
  double qzms24 = std::pow((120 - 78) / re, 4);
  const double perigeeKm = (rp - 1) * re;
  // Below a perigee of 156 km the reference height runs 78 km beneath the perigee, and below 98 km
  // it stays at 20 km. A perigee of 130 km gives 52 km. `sfour` is in kilometres until qzms24 has
  // used it, and only then becomes a radius, so these lines cannot change places.
  if (perigeeKm < 156) {
    sfour = perigeeKm < 98 ? 20 : perigeeKm - 78;
    qzms24 = std::pow((120 - sfour) / re, 4);
    sfour = sfour / re + 1;
  }
  const double pinvsq = 1 / posq;
  const double tsi = 1 / (ao - sfour);
  k.eta = ao * ecco * tsi;
  const double etasq = k.eta * k.eta;
  const double eeta = ecco * k.eta;
  // With the perigee under the reference height eta exceeds 1, and a negative base raised to 3.5
  // would be NaN.
  const double psisq = std::fabs(1 - etasq);
  const double coef = qzms24 * std::pow(tsi, 4);
  const double coef1 = coef / std::pow(psisq, 3.5);
  const double cc2 = coef1 * k.meanMotion *
                     (ao * (1 + 1.5 * etasq + eeta * (4 + etasq)) +
                      0.375 * j2 * tsi / psisq * k.con41 * (8 + 3 * etasq * (8 + etasq)));
  k.cc1 = k.bstar * cc2;
  // Divides by the eccentricity, so a nearly circular orbit gets zero; xmcof below has the same
  // limit because eeta vanishes too.
  const double cc3 = ecco > 1e-4 ? -2 * coef * tsi * wgs72::kJ3OverJ2 * k.meanMotion * k.sinio / ecco : 0;
  k.x1mth2 = 1 - cosio2;
  k.cc4 = 2 * k.meanMotion * coef1 * ao * omeosq *
          (k.eta * (2 + 0.5 * etasq) + ecco * (0.5 + 2 * etasq) -
           j2 * tsi / (ao * psisq) *
               (-3 * k.con41 * (1 - 2 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                0.75 * k.x1mth2 * (2 * etasq - eeta * (1 + etasq)) * std::cos(2 * k.argPerigee)));
  k.cc5 = 2 * coef1 * ao * omeosq * (1 + 2.75 * (etasq + eeta) + eeta * etasq);

  // Secular rates from the zonal harmonics.
  const double cosio4 = cosio2 * cosio2;
  // temp1 carries J2, temp2 its square and temp3 J4; the rates of anomaly, perigee and node are
  // sums of these.
  const double temp1 = 1.5 * j2 * pinvsq * k.meanMotion;
  const double temp2 = 0.5 * temp1 * j2 * pinvsq;
  const double temp3 = -0.46875 * wgs72::kJ4 * pinvsq * pinvsq * k.meanMotion;
  k.mdot = k.meanMotion + 0.5 * temp1 * rteosq * k.con41 +
           0.0625 * temp2 * rteosq * (13 - 78 * cosio2 + 137 * cosio4);
  k.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7 - 114 * cosio2 + 395 * cosio4) +
              temp3 * (3 - 36 * cosio2 + 49 * cosio4);
  // Negative below 90 degrees of inclination, where the node drifts west, and positive above,
  // where it drifts east.
  const double xhdot1 = -temp1 * k.cosio;
  k.nodedot = xhdot1 + (0.5 * temp2 * (4 - 19 * cosio2) + 2 * temp3 * (3 - 7 * cosio2)) * k.cosio;
  k.omgcof = k.bstar * cc3 * std::cos(k.argPerigee);
  k.xmcof = ecco > 1e-4 ? -x2o3 * coef * k.bstar / eeta : 0;
  k.nodecf = 3.5 * omeosq * xhdot1 * k.cc1;
  k.t2cof = 1.5 * k.cc1;
  // At exactly retrograde-equatorial the j3 term's denominator vanishes; the theory's fixed
  // small divisor keeps it finite.
  const double onePlusCos = std::fabs(k.cosio + 1) > 1.5e-12 ? 1 + k.cosio : 1.5e-12;
  k.xlcof = -0.25 * wgs72::kJ3OverJ2 * k.sinio * (3 + 5 * k.cosio) / onePlusCos;
  k.aycof = -0.5 * wgs72::kJ3OverJ2 * k.sinio;
  // delmo and sinmao hold the values at the epoch, so that the drag terms in Propagate that
  // subtract them start from zero at t = 0.
  k.delmo = std::pow(1 + k.eta * std::cos(k.meanAnomaly), 3);
  k.sinmao = std::sin(k.meanAnomaly);
  k.x7thm1 = 7 * cosio2 - 1;

  // Has to follow the secular rates, which are handed on to AtEpoch. The simplified drag is forced
  // whatever the perigee, so the higher drag coefficients below are skipped.
  if (s.periodMinutes_ >= kDeepSpacePeriodMinutes) {
    s.deepSpace_ = true;
    k.simplified = true;
    DeepSpaceEpoch epoch;
    epoch.daysSince1950 = (elements.epochJd - kJd1950) + elements.epochJdFraction;
    epoch.siderealAngle = SiderealAngle(elements.epochJd + elements.epochJdFraction);
    epoch.elements = {ecco, k.inclination, k.raan, k.argPerigee, k.meanAnomaly, k.meanMotion};
    epoch.meanAnomalyRate = k.mdot;
    epoch.argPerigeeRate = k.argpdot;
    epoch.raanRate = k.nodedot;
    s.deep_ = DeepSpace::AtEpoch(epoch);
  }
  // The higher powers of time in the drag, for near-Earth orbits with a perigee of 220 km or more.
  // d2 to d4 act on the semi-major axis and t3cof to t5cof on the longitude; later ones are built
  // from earlier ones, which fixes the order.
  if (!k.simplified) {
    const double cc1sq = k.cc1 * k.cc1;
    k.d2 = 4 * ao * tsi * cc1sq;
    const double temp = k.d2 * tsi * k.cc1 / 3;
    k.d3 = (17 * ao + sfour) * temp;
    k.d4 = 0.5 * temp * ao * tsi * (221 * ao + 31 * sfour) * k.cc1;
    k.t3cof = k.d2 + 2 * cc1sq;
    k.t4cof = 0.25 * (3 * k.d3 + k.cc1 * (12 * k.d2 + 10 * cc1sq));
    k.t5cof = 0.2 * (3 * k.d4 + 12 * k.cc1 * k.d3 + 6 * k.d2 * k.d2 + 15 * cc1sq * (2 * k.d2 + cc1sq));
  }
  out = std::move(s);
  return orv::Status::Ok();
}

// `out` is written only after the last check has passed, so a failed call leaves it unchanged.
orv::Status Sgp4::Propagate(double t, TemeState& out) const {
  const Terms& k = k_;
  if (!std::isfinite(t))
    return orv::Status::Error(Satellite(elements_) + ": the time is not a finite number");
  const double x2o3 = 2.0 / 3.0;
  const double ke = wgs72::kKe, j2 = wgs72::kJ2;

  // Secular gravity and drag.
  const double xmdf = k.meanAnomaly + k.mdot * t;
  const double argpdf = k.argPerigee + k.argpdot * t;
  const double nodedf = k.raan + k.nodedot * t;
  const double t2 = t * t;
  MeanElements mean{k.eccentricity, k.inclination, nodedf + k.nodecf * t2, argpdf, xmdf, k.meanMotion};
  // Drag enters through three numbers: tempa scales the semi-major axis by its square, tempe is
  // taken off the eccentricity, and templ moves the satellite ahead along its orbit. At t = 0 they
  // are 1, 0 and 0.
  double tempa = 1 - k.cc1 * t;
  double tempe = k.bstar * k.cc4 * t;
  double templ = k.t2cof * t2;
  if (!k.simplified) {
    const double delomg = k.omgcof * t;
    const double delm = k.xmcof * (std::pow(1 + k.eta * std::cos(xmdf), 3) - k.delmo);
    const double temp = delomg + delm;
    // What the anomaly gains the perigee loses, so their sum, and with it the mean longitude, is
    // not moved by this term.
    mean.meanAnomaly = xmdf + temp;
    mean.argPerigee = argpdf - temp;
    const double t3 = t2 * t, t4 = t3 * t;
    tempa = tempa - k.d2 * t2 - k.d3 * t3 - k.d4 * t4;
    tempe = tempe + k.bstar * k.cc5 * (std::sin(mean.meanAnomaly) - k.sinmao);
    templ = templ + k.t3cof * t3 + t4 * (k.t4cof + t * k.t5cof);
  }
  // Goes before the semi-major axis is derived, since that has to come from the mean motion as it
  // stands after the deep-space terms.
  if (deepSpace_) deep_.AddSecular(t, mean);
  if (mean.meanMotion <= 0) {
    return orv::Status::Error(Satellite(elements_) + ": the mean motion is not positive at " + When(t));
  }
  // Kepler's third law, then drag: a tempa of 0.99 leaves 0.9801 of the axis. nm is worked out
  // again from the reduced axis so that the two agree.
  const double am = std::pow(ke / mean.meanMotion, x2o3) * tempa * tempa;
  const double nm = ke / std::pow(am, 1.5);
  double em = mean.eccentricity - tempe;
  if (em >= 1 || em < -0.001) {
    return orv::Status::Error(Satellite(elements_) + ": the mean eccentricity " + Format("%.6f", em) +
                              " at " + When(t) +
                              " is outside 0 to 1: drag has taken the orbit past what the theory holds");
  }
  // Lifts a circular orbit, or one that drag has carried slightly below zero (to -0.001 at most),
  // to a small positive eccentricity.
  if (em < 1e-6) em = 1e-6;
  mean.meanAnomaly += k.meanMotion * templ;
  // The longitude is summed before its parts are reduced, and the anomaly is then recovered from
  // it, so the three reduced angles still add up to the same longitude, give or take whole turns.
  double xlm = mean.meanAnomaly + mean.argPerigee + mean.raan;
  mean.raan = std::fmod(mean.raan, kTwoPi);
  mean.argPerigee = std::fmod(mean.argPerigee, kTwoPi);
  xlm = std::fmod(xlm, kTwoPi);
  mean.meanAnomaly = std::fmod(xlm - mean.argPerigee - mean.raan, kTwoPi);
  mean.eccentricity = em;

  double sinip = std::sin(mean.inclination), cosip = std::cos(mean.inclination);
  // Copies, because the deep-space branch replaces them for its own inclination while the stored
  // terms stay as they were at the epoch.
  double con41 = k.con41, x1mth2 = k.x1mth2, x7thm1 = k.x7thm1, xlcof = k.xlcof, aycof = k.aycof;
  if (deepSpace_) {
    deep_.AddPeriodics(t, mean);
    // A tilt of -i is the same plane as +i with the opposite node: the node moves half a turn on,
    // and the perigee, counted from it, half a turn back.
    if (mean.inclination < 0) {
      mean.inclination = -mean.inclination;
      mean.raan += std::numbers::pi;
      mean.argPerigee -= std::numbers::pi;
    }
    if (mean.eccentricity < 0 || mean.eccentricity > 1) {
      return orv::Status::Error(Satellite(elements_) + ": the eccentricity with the lunar and solar terms, " +
                                Format("%.6f", mean.eccentricity) + ", at " + When(t) + " is outside 0 to 1");
    }
    // The lunar and solar terms can alter the inclination, so what Create derived from it is
    // worked out again with the same formulas.
    sinip = std::sin(mean.inclination);
    cosip = std::cos(mean.inclination);
    aycof = -0.5 * wgs72::kJ3OverJ2 * sinip;
    const double onePlusCos = std::fabs(cosip + 1) > 1.5e-12 ? 1 + cosip : 1.5e-12;
    xlcof = -0.25 * wgs72::kJ3OverJ2 * sinip * (3 + 5 * cosip) / onePlusCos;
    const double cosisq = cosip * cosip;
    con41 = 3 * cosisq - 1;
    x1mth2 = 1 - cosisq;
    x7thm1 = 7 * cosisq - 1;
  }
  const double ep = mean.eccentricity;

  // Long-period periodics.
  const double axnl = ep * std::cos(mean.argPerigee);
  double temp = 1 / (am * (1 - ep * ep));
  // axnl and aynl are the eccentricity's components along and across the node. They stay well
  // defined on nearly circular orbits, where the perigee's own direction is not.
  const double aynl = ep * std::sin(mean.argPerigee) + temp * aycof;
  const double xl = mean.meanAnomaly + mean.argPerigee + mean.raan + temp * xlcof * axnl;

  // Kepler's equation in the equinoctial form, Newton steps bounded so that they cannot run
  // away on highly eccentric orbits.
  const double u = std::fmod(xl - mean.raan, kTwoPi);
  double eo1 = u, sineo1 = 0, coseo1 = 0;
  // Only has to exceed the tolerance, so that the loop runs at least once and sets sineo1 and
  // coseo1. On convergence these belong to the angle before the last step, less than 1e-12 away.
  double tem5 = 9999.9;
  for (int iteration = 1; std::fabs(tem5) >= 1e-12 && iteration <= 10; ++iteration) {
    sineo1 = std::sin(eo1);
    coseo1 = std::cos(eo1);
    tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / (1 - coseo1 * axnl - sineo1 * aynl);
    if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0 ? 0.95 : -0.95;
    eo1 += tem5;
  }

  // Short-period periodics.
  const double ecose = axnl * coseo1 + aynl * sineo1;
  const double esine = axnl * sineo1 - aynl * coseo1;
  const double el2 = axnl * axnl + aynl * aynl;
  const double pl = am * (1 - el2);
  // el2 above 1 makes this negative, so the test stands ahead of the square roots of pl and of 1 -
  // el2.
  if (pl < 0) {
    return orv::Status::Error(Satellite(elements_) + ": the semi-latus rectum is negative at " + When(t) +
                              ": the orbit no longer stays above the Earth's surface");
  }
  // The radius, its rate and the speed across it, before the short-period corrections.
  const double rl = am * (1 - ecose);
  const double rdotl = std::sqrt(am) * esine / rl;
  const double rvdotl = std::sqrt(pl) / rl;
  const double betal = std::sqrt(1 - el2);
  temp = esine / (1 + betal);
  const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
  const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
  double su = std::atan2(sinu, cosu);
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1 - 2 * sinu * sinu;
  temp = 1 / pl;
  const double temp1 = 0.5 * j2 * temp;
  const double temp2 = temp1 * temp;

  // The J2 corrections swing at twice the argument of latitude. They use sin2u and cos2u from
  // before `su` is corrected, and adjust the radius, that argument, the node, the inclination and
  // both parts of the velocity.
  const double mrt = rl * (1 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
  su -= 0.25 * temp2 * x7thm1 * sin2u;
  const double xnode = mean.raan + 1.5 * temp2 * cosip * sin2u;
  const double xinc = mean.inclination + 1.5 * temp2 * cosip * sinip * cos2u;
  const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / ke;
  const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / ke;
  // Lengths are in Earth radii, so 1 is the equatorial surface.
  if (mrt < 1) {
    return orv::Status::Error(Satellite(elements_) + " has decayed: at " + When(t) + " it is " +
                              Format("%.1f", mrt * wgs72::kEarthRadiusKm) +
                              " km from the Earth's centre, below the surface");
  }

  // (ux, uy, uz) is the unit vector towards the satellite and (vx, vy, vz) the one 90 degrees
  // ahead in the orbit's plane. The velocity is mvt along the first plus rvdot along the second.
  const double sinsu = std::sin(su), cossu = std::cos(su);
  const double snod = std::sin(xnode), cnod = std::cos(xnode);
  const double sini = std::sin(xinc), cosi = std::cos(xinc);
  const double xmx = -snod * cosi, xmy = cnod * cosi;
  const double ux = xmx * sinsu + cnod * cossu;
  const double uy = xmy * sinsu + snod * cossu;
  const double uz = sini * sinsu;
  const double vx = xmx * cossu - cnod * sinsu;
  const double vy = xmy * cossu - snod * sinsu;
  const double vz = sini * cossu;
  const double re = wgs72::kEarthRadiusKm;
  // Turns the theory's unit of speed into km/s; it is about 7.9, the speed of a circular orbit at
  // the Earth's surface.
  const double kmPerS = re * ke / 60;
  out.positionKm[0] = mrt * ux * re;
  out.positionKm[1] = mrt * uy * re;
  out.positionKm[2] = mrt * uz * re;
  out.velocityKmPerS[0] = (mvt * ux + rvdot * vx) * kmPerS;
  out.velocityKmPerS[1] = (mvt * uy + rvdot * vy) * kmPerS;
  out.velocityKmPerS[2] = (mvt * uz + rvdot * vz) * kmPerS;
  return orv::Status::Ok();
}

}  // namespace orv::predict
