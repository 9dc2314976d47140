/*
 * Converts Unix seconds to two-part Julian dates and back, and derives UT1 directly from UTC and
 * TT by way of TAI.
 */
#include "predict/sky_time.h"

#include <erfa.h>

#include <cmath>
#include <string>

namespace orv::predict {

namespace {
constexpr double kUnixEpochJd = 2440587.5;
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

void UnixToJulian(double unixSeconds, double& whole, double& fraction) {
  // Rounding down keeps the fraction from going negative before 1970: -43200 s gives day -1, so
  // whole 2440586.5 and fraction 0.5.
  const double days = std::floor(unixSeconds / kSecondsPerDay);
  whole = kUnixEpochJd + days;
  fraction = (unixSeconds - days * kSecondsPerDay) / kSecondsPerDay;
}

double JulianToUnix(double whole, double fraction) {
  // The large day numbers cancel before the small fraction is added, which preserves its digits.
  return ((whole - kUnixEpochJd) + fraction) * kSecondsPerDay;
}

Status MakeSkyTime(double unixSeconds, double dut1Seconds, SkyTime& out) {
  double utc1 = 0, utc2 = 0;
  UnixToJulian(unixSeconds, utc1, utc2);
  double tai1 = 0, tai2 = 0;
  // ERFA answers +1 for years it has no leap-second knowledge of; the result is still usable.
  if (eraUtcut1(utc1, utc2, dut1Seconds, &out.ut1a, &out.ut1b) < 0 ||
      eraUtctai(utc1, utc2, &tai1, &tai2) < 0 || eraTaitt(tai1, tai2, &out.tta, &out.ttb) < 0) {
    return Status::Error("the time " + std::to_string(unixSeconds) +
                         " s after 1970 is outside the range of the time scales");
  }
  out.unixSeconds = unixSeconds;
  return Status::Ok();
}

}  // namespace orv::predict
