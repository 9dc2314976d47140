#pragma once
// The deep-space part of SDP4: lunar and solar perturbations and the geopotential resonances
// of half-day and one-day orbits, for periods of 225 minutes and longer.

namespace orv::predict {

// Mean elements at a time, angles in radians, mean motion in radians per minute.
struct MeanElements {
  double eccentricity = 0;
  double inclination = 0;
  double raan = 0;
  double argPerigee = 0;
  double meanAnomaly = 0;
  double meanMotion = 0;
};

// What the deep-space terms need from the epoch and the near-Earth secular rates.
struct DeepSpaceEpoch {
  double daysSince1950 = 0;
  double siderealAngle = 0;  // Greenwich mean sidereal angle at the epoch, radians
  MeanElements elements;     // mean motion un-Kozai'd
  double meanAnomalyRate = 0, argPerigeeRate = 0, raanRate = 0;
};

// Coefficients of the lunar and solar periodic terms.
struct LunarSolarTerms {
  double se2 = 0, se3 = 0, si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0,
         sh3 = 0;
  double ee2 = 0, e3 = 0, xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0,
         xh3 = 0;
  double sunMeanAnomalyAtEpoch = 0, moonMeanAnomalyAtEpoch = 0;
};

enum class Resonance { kNone, kOneDay, kHalfDay };

class DeepSpace {
 public:
  static DeepSpace AtEpoch(const DeepSpaceEpoch& epoch);
  // Lunar-solar secular rates and the resonance integration, `minutes` after the epoch,
  // applied to the near-Earth secular elements in `mean`.
  void AddSecular(double minutes, MeanElements& mean) const;
  // Lunar-solar periodic terms (with the Lyddane form for low inclinations).
  void AddPeriodics(double minutes, MeanElements& mean) const;

 private:
  struct ResonanceRates {
    double meanMotionRate, longitudeRate, meanMotionAcceleration;
  };
  ResonanceRates RatesAt(double longitude, double meanMotion, double minutes) const;

  DeepSpaceEpoch epoch_;
  LunarSolarTerms terms_;
  double eccentricityRate_ = 0, inclinationRate_ = 0, meanAnomalyRate_ = 0, argPerigeeRate_ = 0,
         raanRate_ = 0;
  Resonance resonance_ = Resonance::kNone;
  double del1_ = 0, del2_ = 0, del3_ = 0;
  double d2201_ = 0, d2211_ = 0, d3210_ = 0, d3222_ = 0, d4410_ = 0, d4422_ = 0, d5220_ = 0, d5232_ = 0,
         d5421_ = 0, d5433_ = 0;
  double longitudeAtEpoch_ = 0, longitudeRateOffset_ = 0;
};

}  // namespace orv::predict
