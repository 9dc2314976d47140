#pragma once
// One satellite's mean orbital elements as a two-line element set publishes them.

#include <string>

namespace orv::predict {

struct Elements {
  std::string name;  // name line of a three-line set, trimmed; empty for two-line sets
  int catalogNumber = 0;
  std::string internationalDesignator;
  // The epoch as a UTC Julian date in two parts, kept apart for precision: epochJd is 0h UTC
  // of the epoch's day (it ends in .5), epochJdFraction the fraction of that day.
  double epochJd = 0;          // epoch, UTC Julian date: whole part ...
  double epochJdFraction = 0;  // ... and fraction (epochJd + epochJdFraction)
  double meanMotionDot = 0;    // line 1 first-derivative field, rev/day^2 (as printed)
  double meanMotionDdot = 0;   // line 1 second-derivative field, rev/day^3 (as printed, exponent applied)
  double bstar = 0;            // 1/earth radii
  double inclinationDeg = 0, raanDeg = 0, eccentricity = 0, argPerigeeDeg = 0, meanAnomalyDeg = 0;
  double meanMotionRevPerDay = 0;
  int revolutionNumber = 0;
};

}  // namespace orv::predict
