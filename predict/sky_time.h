#pragma once
// An instant on the time scales the sky computations need. Instants are carried as UTC
// seconds since 1970 (leap seconds not counted, as the system clock counts them).

#include "core/status_result.h"

namespace orv::predict {

struct SkyTime {
  double unixSeconds = 0;
  double ut1a = 0, ut1b = 0;  // UT1 Julian date, in two parts
  double tta = 0, ttb = 0;    // TT Julian date, in two parts
};

// `dut1Seconds` is UT1 - UTC (within 0.9 s); without published Earth orientation data 0
// is the usual choice, which moves the sky by at most 13 arcseconds.
Status MakeSkyTime(double unixSeconds, double dut1Seconds, SkyTime& out);

// The UTC Julian date of an instant, whole and fraction.
void UnixToJulian(double unixSeconds, double& whole, double& fraction);
double JulianToUnix(double whole, double fraction);

}  // namespace orv::predict
