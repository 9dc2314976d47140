#pragma once
// A demonstration satellite pass: a satellite on a circular low orbit, fixed among the
// stars while the Earth turns under it, crossing the sky of a site, one record a second from the time it
// climbs above a minimum altitude until it sinks below it again, written in the path-file format the program
// reads.

#include <functional>
#include <string>
#include <vector>

#include "core/status_result.h"

namespace orv {

struct PassRecord {
  double timeOfDaySeconds;  // local time of day, may run past 86400 across midnight
  double azimuth;           // degrees, 0 = south, 90 = west
  double altitude;          // degrees
  double raHours;           // 0 <= h < 24
  double decDegrees;
};

struct DemoOrbit {
  double heightKm = 550.0;
  double headingDegrees = 35.0;          // ground track's direction at closest approach, from north
  double crossTrackDegrees = 4.0;        // Earth-central angle from the site to the track
  double minimumAltitudeDegrees = 15.0;  // the pass starts and ends here
};

// `siderealHours(t)` gives the site's local sidereal time at local time of day t seconds.
// `closestApproach` is the local time of day, in seconds, at which the satellite passes
// nearest to the site.
std::vector<PassRecord> MakeDemoPass(double latitudeDegrees, double closestApproach,
                                     const std::function<double(double)>& siderealHours,
                                     const DemoOrbit& orbit = {});

// The path file: six header lines (the second is the pass's name), then a record a line.
std::string FormatPathFile(const std::string& name, const std::vector<PassRecord>& records);

// Writes `content` to `path` through a temporary file beside it, so a reader never sees
// half a file.
Status WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace orv
