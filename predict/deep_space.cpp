/*
 * Adds the pull of the Sun and the Moon, and the resonance of one-day and half-day orbits with the
 * Earth's rotation, to a satellite's mean elements. AtEpoch does the heavy work once, keeping
 * linear rates, amplitudes of periodic terms and, for a resonant orbit, the start of an
 * integration. AddSecular and AddPeriodics read these members and change just the elements handed
 * in, for a time in minutes from the epoch. On the same elements AddSecular must come first: with
 * resonance it replaces the mean anomaly and would wipe out a periodic change.
 */
#include "predict/deep_space.h"

#include <cmath>
#include <numbers>

#include "predict/wgs72.h"

namespace orv::predict {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Solar and lunar mean motions (rad/min) and orbit eccentricities.
constexpr double kSunMotion = 1.19459e-5;
constexpr double kSunEccentricity = 0.01675;
constexpr double kMoonMotion = 1.5835218e-4;
constexpr double kMoonEccentricity = 0.05490;
// The Earth's rotation, radians per minute.
constexpr double kEarthRotation = 4.37526908801129966e-3;
// The resonance integrator's fixed step, minutes.
constexpr double kStep = 720.0;

// Geometry fills this for one body; AtEpoch turns the values into rates and amplitudes and does
// not keep them.
struct BodyGeometry {
  double s1, s2, s3, s4, s5, s6, s7;
  double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// The perturbing body's direction cosines in the satellite's orbit frame and the coefficients
// built from them (one set for the Sun, one for the Moon).
BodyGeometry Geometry(double zcosg, double zsing, double zcosi, double zsini, double zcosh, double zsinh,
                      double strength, const MeanElements& e) {
  const double cosi = std::cos(e.inclination), sini = std::sin(e.inclination);
  const double cosw = std::cos(e.argPerigee), sinw = std::sin(e.argPerigee);
  const double emsq = e.eccentricity * e.eccentricity;
  // The eccentricity must be below 1 and the mean motion above zero, since rtemsq and the mean
  // motion are both divisors further down.
  const double betasq = 1 - emsq;
  const double rtemsq = std::sqrt(betasq);

  const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
  const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
  const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
  const double a8 = zsing * zsini;
  const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
  const double a10 = zcosg * zsini;
  // The body's directions are tilted by the satellite's inclination here, then turned by its
  // argument of perigee in the x values.
  const double a2 = cosi * a7 + sini * a8;
  const double a4 = cosi * a9 + sini * a10;
  const double a5 = -sini * a7 + cosi * a8;
  const double a6 = -sini * a9 + cosi * a10;

  const double x1 = a1 * cosw + a2 * sinw;
  const double x2 = a3 * cosw + a4 * sinw;
  const double x3 = -a1 * sinw + a2 * cosw;
  const double x4 = -a3 * sinw + a4 * cosw;
  const double x5 = a5 * sinw;
  const double x6 = a6 * sinw;
  const double x7 = a5 * cosw;
  const double x8 = a6 * cosw;

  BodyGeometry g;
  // z31 to z33 come first because z1 to z3 take them in, scaled by the squared eccentricity.
  g.z31 = 12 * x1 * x1 - 3 * x3 * x3;
  g.z32 = 24 * x1 * x2 - 6 * x3 * x4;
  g.z33 = 12 * x2 * x2 - 3 * x4 * x4;
  g.z1 = 3 * (a1 * a1 + a2 * a2) + g.z31 * emsq;
  g.z2 = 6 * (a1 * a3 + a2 * a4) + g.z32 * emsq;
  g.z3 = 3 * (a3 * a3 + a4 * a4) + g.z33 * emsq;
  g.z11 = -6 * a1 * a5 + emsq * (-24 * x1 * x7 - 6 * x3 * x5);
  g.z12 = -6 * (a1 * a6 + a3 * a5) + emsq * (-24 * (x2 * x7 + x1 * x8) - 6 * (x3 * x6 + x4 * x5));
  g.z13 = -6 * a3 * a6 + emsq * (-24 * x2 * x8 - 6 * x4 * x6);
  g.z21 = 6 * a2 * a5 + emsq * (24 * x1 * x5 - 6 * x3 * x7);
  g.z22 = 6 * (a4 * a5 + a2 * a6) + emsq * (24 * (x2 * x5 + x1 * x6) - 6 * (x4 * x7 + x3 * x8));
  g.z23 = 6 * a4 * a6 + emsq * (24 * x2 * x6 - 6 * x4 * x8);
  // Second stage on the same fields: z1 becomes twice its first value plus betasq times z31. The
  // first values must be complete by now, and moving these lines up would change the result.
  g.z1 = g.z1 + g.z1 + betasq * g.z31;
  g.z2 = g.z2 + g.z2 + betasq * g.z32;
  g.z3 = g.z3 + g.z3 + betasq * g.z33;
  // s3 feeds s2 and s4, and s4 feeds s1, so this order is fixed. For a circular orbit s1 is zero,
  // and with it the steady change of eccentricity.
  g.s3 = strength / e.meanMotion;
  g.s2 = -0.5 * g.s3 / rtemsq;
  g.s4 = g.s3 * rtemsq;
  g.s1 = -15 * e.eccentricity * g.s4;
  g.s5 = x1 * x3 + x2 * x4;
  g.s6 = x2 * x3 + x1 * x4;
  g.s7 = x2 * x4 - x1 * x3;
  return g;
}

// What one body adds to the eccentricity, the inclination and the mean anomaly (l), and to the
// perigee (gh) and node (h) before AddPeriodics corrects those two for the inclination.
struct Periodic {
  double e, i, l, gh, h;
};

Periodic BodyPeriodic(double meanAnomaly, double eccentricity, double c2e, double c3e, double c2i, double c3i,
                      double c2l, double c3l, double c4l, double c2gh, double c3gh, double c4gh, double c2h,
                      double c3h) {
  // Mean to true anomaly, to first order in the eccentricity. f2 and f3 equal -cos(2 zf) / 4 and
  // -sin(2 zf) / 4, so their terms repeat twice in each revolution of the body and the sinzf terms
  // once. At zf = 0, f2 is -0.25 and f3 is 0.
  const double zf = meanAnomaly + 2 * eccentricity * std::sin(meanAnomaly);
  const double sinzf = std::sin(zf);
  const double f2 = 0.5 * sinzf * sinzf - 0.25;
  const double f3 = -0.5 * sinzf * std::cos(zf);
  return Periodic{c2e * f2 + c3e * f3, c2i * f2 + c3i * f3, c2l * f2 + c3l * f3 + c4l * sinzf,
                  c2gh * f2 + c3gh * f3 + c4gh * sinzf, c2h * f2 + c3h * f3};
}

// True within three degrees of the equator for prograde and retrograde orbits alike. There the
// sine of the inclination is so small that node terms divided by it would grow out of hand.
bool NearlyEquatorial(double inclination) {
  constexpr double kThreeDegrees = 5.2359877e-2;
  return inclination < kThreeDegrees || inclination > std::numbers::pi - kThreeDegrees;
}

}  // namespace

DeepSpace DeepSpace::AtEpoch(const DeepSpaceEpoch& epoch) {
  DeepSpace ds;
  ds.epoch_ = epoch;
  const MeanElements& e = epoch.elements;
  const double emsq = e.eccentricity * e.eccentricity;
  const double sinim = std::sin(e.inclination), cosim = std::cos(e.inclination);
  const double snodm = std::sin(e.raan), cnodm = std::cos(e.raan);

  // The Moon's orbit from its node's position at the epoch.
  const double day = epoch.daysSince1950 + 18261.5;
  const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
  const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
  const double zcosil = 0.91375164 - 0.03568096 * ctem;
  // zcosil stays between about 0.878 and 0.949, so zsinil is at least 0.31 and can be divided by.
  // That also keeps zsinhl below 0.3 in size and the next root real.
  const double zsinil = std::sqrt(1 - zcosil * zcosil);
  const double zsinhl = 0.089683511 * stem / zsinil;
  const double zcoshl = std::sqrt(1 - zsinhl * zsinhl);
  const double gam = 5.8351514 + 0.0019443680 * day;
  // zx serves twice: here as the first argument of atan2, which needs both parts to find the
  // quadrant, and two lines on as the finished angle whose cosine and sine go to Geometry.
  double zx = 0.39785416 * stem / zsinil;
  const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
  zx = gam + std::atan2(zx, zy) - xnodce;

  // The Sun's orbit has a fixed orientation, so the satellite's node is passed as it is. For the
  // Moon the node is measured from the angle of zcoshl and zsinhl, through cos(a - b) = cos a cos
  // b + sin a sin b and the matching sine.
  const BodyGeometry sun =
      Geometry(0.1945905, -0.98088458, 0.91744867, 0.39785416, cnodm, snodm, 2.9864797e-6, e);
  const BodyGeometry moon =
      Geometry(std::cos(zx), std::sin(zx), zcosil, zsinil, zcoshl * cnodm + zsinhl * snodm,
               snodm * zcoshl - cnodm * zsinhl, 4.7968065e-7, e);

  // AddPeriodics hands these amplitudes to BodyPeriodic: names ending in 2 go with f2, in 3 with
  // f3 and in 4 with the sine. Sun and Moon follow the same formulas, each with its own geometry
  // and eccentricity, so a change to one set belongs in the other.
  LunarSolarTerms& t = ds.terms_;
  t.moonMeanAnomalyAtEpoch = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
  t.sunMeanAnomalyAtEpoch = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);
  t.se2 = 2 * sun.s1 * sun.s6;
  t.se3 = 2 * sun.s1 * sun.s7;
  t.si2 = 2 * sun.s2 * sun.z12;
  t.si3 = 2 * sun.s2 * (sun.z13 - sun.z11);
  t.sl2 = -2 * sun.s3 * sun.z2;
  t.sl3 = -2 * sun.s3 * (sun.z3 - sun.z1);
  t.sl4 = -2 * sun.s3 * (-21 - 9 * emsq) * kSunEccentricity;
  t.sgh2 = 2 * sun.s4 * sun.z32;
  t.sgh3 = 2 * sun.s4 * (sun.z33 - sun.z31);
  t.sgh4 = -18 * sun.s4 * kSunEccentricity;
  t.sh2 = -2 * sun.s2 * sun.z22;
  t.sh3 = -2 * sun.s2 * (sun.z23 - sun.z21);
  t.ee2 = 2 * moon.s1 * moon.s6;
  t.e3 = 2 * moon.s1 * moon.s7;
  t.xi2 = 2 * moon.s2 * moon.z12;
  t.xi3 = 2 * moon.s2 * (moon.z13 - moon.z11);
  t.xl2 = -2 * moon.s3 * moon.z2;
  t.xl3 = -2 * moon.s3 * (moon.z3 - moon.z1);
  t.xl4 = -2 * moon.s3 * (-21 - 9 * emsq) * kMoonEccentricity;
  t.xgh2 = 2 * moon.s4 * moon.z32;
  t.xgh3 = 2 * moon.s4 * (moon.z33 - moon.z31);
  t.xgh4 = -18 * moon.s4 * kMoonEccentricity;
  t.xh2 = -2 * moon.s2 * moon.z22;
  t.xh3 = -2 * moon.s2 * (moon.z23 - moon.z21);

  // Secular rates from the Sun, then the Moon.
  const double ses = sun.s1 * kSunMotion * sun.s5;
  const double sis = sun.s2 * kSunMotion * (sun.z11 + sun.z13);
  const double sls = -kSunMotion * sun.s3 * (sun.z1 + sun.z3 - 14 - 6 * emsq);
  const double sghs = sun.s4 * kSunMotion * (sun.z31 + sun.z33 - 6);
  double shs = -kSunMotion * sun.s2 * (sun.z21 + sun.z23);
  // Cleared before the division, so a nearly equatorial orbit gets no node rate from the Sun. The
  // next test covers a sine of exactly zero, and sgs must come after both because it uses the
  // divided rate.
  if (NearlyEquatorial(e.inclination)) shs = 0;
  if (sinim != 0) shs /= sinim;
  const double sgs = sghs - cosim * shs;

  ds.eccentricityRate_ = ses + moon.s1 * kMoonMotion * moon.s5;
  ds.inclinationRate_ = sis + moon.s2 * kMoonMotion * (moon.z11 + moon.z13);
  ds.meanAnomalyRate_ = sls - kMoonMotion * moon.s3 * (moon.z1 + moon.z3 - 14 - 6 * emsq);
  const double sghl = moon.s4 * kMoonMotion * (moon.z31 + moon.z33 - 6);
  double shll = -kMoonMotion * moon.s2 * (moon.z21 + moon.z23);
  if (NearlyEquatorial(e.inclination)) shll = 0;
  ds.argPerigeeRate_ = sgs + sghl;
  ds.raanRate_ = shs;
  // The Moon's node term is treated in the same way, but shll stays undivided and each line
  // divides it. With a zero sine it is left out.
  if (sinim != 0) {
    ds.argPerigeeRate_ -= cosim / sinim * shll;
    ds.raanRate_ += shll / sinim;
  }

  const double n = e.meanMotion;
  // In radians a minute. The first band holds periods from 1200 to 1800 minutes, so one of 1436
  // minutes (n = 0.004375) is resonant. The second holds about 680 to 761 minutes and also asks
  // for an eccentricity of at least 0.5, so a circular orbit of 718 minutes stays outside.
  if (n > 0.0034906585 && n < 0.0052359877) {
    ds.resonance_ = Resonance::kOneDay;
  } else if (n >= 8.26e-3 && n <= 9.24e-3 && e.eccentricity >= 0.5) {
    ds.resonance_ = Resonance::kHalfDay;
  }
  // AddSecular returns at the same test, before it would read the resonance members set below.
  if (ds.resonance_ == Resonance::kNone) return ds;

  const double theta = std::fmod(epoch.siderealAngle, kTwoPi);
  // By Kepler's third law this is the inverse of the semi-major axis in Earth radii; its powers
  // weaken the higher terms.
  const double aonv = std::pow(n / wgs72::kKe, 2.0 / 3.0);
  if (ds.resonance_ == Resonance::kHalfDay) {
    const double em = e.eccentricity;
    const double eoc = em * emsq;
    const double cosisq = cosim * cosim;
    const double g201 = -0.306 - (em - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g533, g521, g532;
    // The g values are polynomials in the eccentricity with breaks at different places. At 0.68,
    // g211 to g422 use their upper branch, g520 the quadratic, and g521, g532 and g533 still the
    // lower branch. Coefficients and breaks belong together, so neither can be moved alone.
    if (em <= 0.65) {
      g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
      g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
      g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
      g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
      g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
      g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
    } else {
      g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
      g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
      g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
      g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
      g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
      g520 = em > 0.715 ? -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc
                        : 1464.74 - 4664.75 * em + 3763.64 * emsq;
    }
    if (em < 0.7) {
      g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
      g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
      g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
    } else {
      g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
      g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
      g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
    }
    const double sini2 = sinim * sinim;
    // The f values depend on the inclination alone. All but f220 carry a factor of its sine, so at
    // zero inclination they vanish and f220 is 0.75 * 4 = 3.
    const double f220 = 0.75 * (1 + 2 * cosim + cosisq);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * sinim * (1 - 2 * cosim - 3 * cosisq);
    const double f322 = -1.875 * sinim * (1 + 2 * cosim - 3 * cosisq);
    const double f441 = 35 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 =
        9.84375 * sinim * (sini2 * (1 - 2 * cosim - 5 * cosisq) + 0.33333333 * (-2 + 4 * cosim + 6 * cosisq));
    const double f523 = sinim * (4.92187512 * sini2 * (-2 - 4 * cosim + 10 * cosisq) +
                                 6.56250012 * (1 + 2 * cosim - 3 * cosisq));
    const double f542 = 29.53125 * sinim * (2 - 8 * cosim + cosisq * (-12 + 8 * cosim + 10 * cosisq));
    const double f543 = 29.53125 * sinim * (-2 - 8 * cosim + cosisq * (12 + 8 * cosim - 10 * cosisq));

    // temp1 starts with aonv squared and gains one more factor before each new group, so the
    // blocks must keep this order: power 2 for d22, 3 for d32, 4 for d44, and 5 for d52 and d54.
    // The extra 2 goes with the d44 and d54 terms, in which RatesAt uses twice the longitude.
    double temp1 = 3 * n * n * aonv * aonv;
    double temp = temp1 * 1.7891679e-6;
    ds.d2201_ = temp * f220 * g201;
    ds.d2211_ = temp * f221 * g211;
    temp1 *= aonv;
    temp = temp1 * 3.7393792e-7;
    ds.d3210_ = temp * f321 * g310;
    ds.d3222_ = temp * f322 * g322;
    temp1 *= aonv;
    temp = 2 * temp1 * 7.3636953e-9;
    ds.d4410_ = temp * f441 * g410;
    ds.d4422_ = temp * f442 * g422;
    temp1 *= aonv;
    temp = temp1 * 1.1428639e-7;
    ds.d5220_ = temp * f522 * g520;
    ds.d5232_ = temp * f523 * g532;
    temp = 2 * temp1 * 2.1765803e-9;
    ds.d5421_ = temp * f542 * g521;
    ds.d5433_ = temp * f543 * g533;
    // Two revolutions a day: the node and the Earth's angle count twice, so this angle changes
    // slowly for a resonant orbit. AddSecular undoes the same sum to get the mean anomaly back.
    ds.longitudeAtEpoch_ = std::fmod(e.meanAnomaly + e.raan + e.raan - theta - theta, kTwoPi);
    // n is taken out because RatesAt adds the integrated mean motion in its place.
    ds.longitudeRateOffset_ = epoch.meanAnomalyRate + ds.meanAnomalyRate_ +
                              2 * (epoch.raanRate + ds.raanRate_ - kEarthRotation) - n;
  } else {
    const double g200 = 1 + emsq * (-2.5 + 0.8125 * emsq);
    const double g310 = 1 + 2 * emsq;
    const double g300 = 1 + emsq * (-6 + 6.60937 * emsq);
    const double f220 = 0.75 * (1 + cosim) * (1 + cosim);
    const double f311 = 0.9375 * sinim * sinim * (1 + 3 * cosim) - 0.75 * (1 + cosim);
    const double f330 = 1.875 * (1 + cosim) * (1 + cosim) * (1 + cosim);
    // A common factor, not yet the member del1_. The 2 and 3 in del2_ and del3_ match the
    // multiples of the longitude that RatesAt uses with them.
    const double del1 = 3 * n * n * aonv * aonv;
    ds.del2_ = 2 * del1 * f220 * g200 * 1.7891679e-6;
    ds.del3_ = 3 * del1 * f330 * g300 * 2.2123015e-7 * aonv;
    ds.del1_ = del1 * f311 * g310 * 2.1460748e-6 * aonv;
    // One revolution a day: anomaly, node and perigee count once against one turn of the Earth.
    // The rate below is built from the same parts, so the two must be changed together.
    ds.longitudeAtEpoch_ = std::fmod(e.meanAnomaly + e.raan + e.argPerigee - theta, kTwoPi);
    ds.longitudeRateOffset_ = epoch.meanAnomalyRate + epoch.argPerigeeRate + epoch.raanRate - kEarthRotation +
                              ds.meanAnomalyRate_ + ds.argPerigeeRate_ + ds.raanRate_ - n;
  }
  return ds;
}

// The slopes of the resonant longitude and mean motion at one point of the integration. `minutes`
// matters for half-day orbits alone, whose terms depend on where the perigee has moved to.
DeepSpace::ResonanceRates DeepSpace::RatesAt(double xli, double xni, double minutes) const {
  ResonanceRates r;
  r.longitudeRate = xni + longitudeRateOffset_;
  if (resonance_ == Resonance::kOneDay) {
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    r.meanMotionRate = del1_ * std::sin(xli - fasx2) + del2_ * std::sin(2 * (xli - fasx4)) +
                       del3_ * std::sin(3 * (xli - fasx6));
    // The derivative of the line above by the chain rule: sin(3 (xli - c)) gives 3 cos(3 (xli -
    // c)) times the rate of the longitude, hence the factors 2 and 3.
    r.meanMotionAcceleration = (del1_ * std::cos(xli - fasx2) + 2 * del2_ * std::cos(2 * (xli - fasx4)) +
                                3 * del3_ * std::cos(3 * (xli - fasx6))) *
                               r.longitudeRate;
    return r;
  }
  constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330, g54 = 4.4108898;
  // The perigee moves from its epoch value at the rate given with the epoch; the Sun's and Moon's
  // share in argPerigeeRate_ is not part of it.
  const double xomi = epoch_.elements.argPerigee + epoch_.argPerigeeRate * minutes;
  const double x2omi = xomi + xomi;
  const double x2li = xli + xli;
  r.meanMotionRate = d2201_ * std::sin(x2omi + xli - g22) + d2211_ * std::sin(xli - g22) +
                     d3210_ * std::sin(xomi + xli - g32) + d3222_ * std::sin(-xomi + xli - g32) +
                     d4410_ * std::sin(x2omi + x2li - g44) + d4422_ * std::sin(x2li - g44) +
                     d5220_ * std::sin(xomi + xli - g52) + d5232_ * std::sin(-xomi + xli - g52) +
                     d5421_ * std::sin(xomi + x2li - g54) + d5433_ * std::sin(-xomi + x2li - g54);
  // The same chain rule: terms with x2li stand inside the factor 2, the others outside. A term
  // added to the sum above needs its partner here.
  r.meanMotionAcceleration =
      (d2201_ * std::cos(x2omi + xli - g22) + d2211_ * std::cos(xli - g22) +
       d3210_ * std::cos(xomi + xli - g32) + d3222_ * std::cos(-xomi + xli - g32) +
       d5220_ * std::cos(xomi + xli - g52) + d5232_ * std::cos(-xomi + xli - g52) +
       2 * (d4410_ * std::cos(x2omi + x2li - g44) + d4422_ * std::cos(x2li - g44) +
            d5421_ * std::cos(xomi + x2li - g54) + d5433_ * std::cos(-xomi + x2li - g54))) *
      r.longitudeRate;
  return r;
}

void DeepSpace::AddSecular(double minutes, MeanElements& mean) const {
  // Steady drifts, linear in time and negative before the epoch. The node and perigee must be
  // brought up to date here, because the resonant branch subtracts them from the longitude at the
  // end.
  mean.eccentricity += eccentricityRate_ * minutes;
  mean.inclination += inclinationRate_ * minutes;
  mean.argPerigee += argPerigeeRate_ * minutes;
  mean.raan += raanRate_ * minutes;
  mean.meanAnomaly += meanAnomalyRate_ * minutes;
  // Without resonance the mean motion stays as it came in.
  if (resonance_ == Resonance::kNone) return;

  // Integrates the resonant mean longitude and mean motion from the epoch in fixed steps, then
  // a Taylor step to the time itself. Always from the epoch, so the result depends on the time
  // alone and propagation has no state.
  const double step = minutes > 0 ? kStep : -kStep;
  // For 2000 minutes the loop steps to 720 and 1440 and leaves ft = 560; for -1000 it steps once
  // to -720 and leaves -280. Times closer than one step to the epoch skip the loop.
  double atime = 0;
  double xli = longitudeAtEpoch_;
  double xni = epoch_.elements.meanMotion;
  ResonanceRates r = RatesAt(xli, xni, atime);
  while (std::fabs(minutes - atime) >= kStep) {
    // The step carries the sign of the direction, while the squared terms are the same both ways.
    // xli is advanced first but uses `r` from the start of the step, as xni does; the rates are
    // renewed once both have moved.
    xli += r.longitudeRate * step + r.meanMotionRate * kStep * kStep / 2;
    xni += r.meanMotionRate * step + r.meanMotionAcceleration * kStep * kStep / 2;
    atime += step;
    r = RatesAt(xli, xni, atime);
  }
  const double ft = minutes - atime;
  const double n = xni + r.meanMotionRate * ft + r.meanMotionAcceleration * ft * ft * 0.5;
  const double xl = xli + r.longitudeRate * ft + r.meanMotionRate * ft * ft * 0.5;
  // The Earth's angle at the requested time, needed because the longitude is measured against the
  // turning Earth.
  const double theta = std::fmod(epoch_.siderealAngle + minutes * kEarthRotation, kTwoPi);
  if (resonance_ == Resonance::kHalfDay) {
    // Solves the sum formed in AtEpoch for the mean anomaly, replacing the linear value added
    // above. The node in `mean` must already include the epoch's own rate, as the longitude does.
    mean.meanAnomaly = xl - 2 * mean.raan + 2 * theta;
  } else {
    mean.meanAnomaly = xl - mean.raan - mean.argPerigee + theta;
  }
  // The integrated mean motion replaces the incoming one, so later steps that derive the orbit's
  // size from it see the resonance.
  mean.meanMotion = n;
}

void DeepSpace::AddPeriodics(double minutes, MeanElements& mean) const {
  const LunarSolarTerms& t = terms_;
  const Periodic sun =
      BodyPeriodic(t.sunMeanAnomalyAtEpoch + kSunMotion * minutes, kSunEccentricity, t.se2, t.se3, t.si2,
                   t.si3, t.sl2, t.sl3, t.sl4, t.sgh2, t.sgh3, t.sgh4, t.sh2, t.sh3);
  const Periodic moon =
      BodyPeriodic(t.moonMeanAnomalyAtEpoch + kMoonMotion * minutes, kMoonEccentricity, t.ee2, t.e3, t.xi2,
                   t.xi3, t.xl2, t.xl3, t.xl4, t.xgh2, t.xgh3, t.xgh4, t.xh2, t.xh3);
  const double pe = sun.e + moon.e;
  const double pinc = sun.i + moon.i;
  const double pl = sun.l + moon.l;
  double pgh = sun.gh + moon.gh;
  double ph = sun.h + moon.h;

  // Inclination and eccentricity take their changes directly. The sine and cosine below are of the
  // changed inclination, so this line must stay above them.
  mean.inclination += pinc;
  mean.eccentricity += pe;
  const double sinip = std::sin(mean.inclination), cosip = std::cos(mean.inclination);
  // 0.2 radians is about 11.5 degrees. From there up the sine is large enough to divide by, and
  // the perigee correction must follow that division because it uses the divided ph.
  if (mean.inclination >= 0.2) {
    ph /= sinip;
    pgh -= cosip * ph;
    mean.argPerigee += pgh;
    mean.raan += ph;
    mean.meanAnomaly += pl;
    return;
  }
  // Lyddane's form: near the equator the node is ill-defined, so the periodics are applied to
  // the components of the orbit normal and to the mean longitude.
  const double sinop = std::sin(mean.raan), cosop = std::cos(mean.raan);
  // alfdp and betdp are the two equatorial components, sin i sin(node) and sin i cos(node), each
  // with its first-order change. atan2 takes the new node from them without dividing by a small
  // sine.
  const double alfdp = sinip * sinop + ph * cosop + pinc * cosip * sinop;
  const double betdp = sinip * cosop - ph * sinop + pinc * cosip * cosop;
  const double node = std::fmod(mean.raan, kTwoPi);
  // Uses the anomaly, perigee and node from before their periodic changes and adds those changes
  // in the second bracket, so it must be formed before any of the three is updated.
  const double xls = (mean.meanAnomaly + mean.argPerigee + cosip * node) + (pl + pgh - pinc * node * sinip);
  double newNode = std::atan2(alfdp, betdp);
  // atan2 answers from -pi to pi, so the new node may be a whole turn away from the old. With node
  // 6.20 and newNode -0.05 the gap exceeds pi and a turn is added, giving 6.23. Without this the
  // perigee below would jump, as the node is multiplied by cosip there.
  if (std::fabs(node - newNode) > std::numbers::pi) newNode += newNode < node ? kTwoPi : -kTwoPi;
  mean.meanAnomaly += pl;
  mean.raan = newNode;
  // The perigee is what remains of the longitude once the new anomaly and node are taken out, so
  // both must be final here.
  mean.argPerigee = xls - mean.meanAnomaly - cosip * newNode;
}

}  // namespace orv::predict
