#pragma once
// A predicted pass in the path-file layout the tracker reads: six header lines, the second
// the pass's name, then one record a second, "MM/DD/YY|HH:MM:SS|az|alt|RA|Dec". The azimuth
// is written in the tracker's convention (0 south, 90 west); RA and Dec on the true equator
// and equinox of date.

#include <string>
#include <vector>

#include "predict/satellite_sky.h"

namespace orv::predict {

// The file's clock. The tracker adds its TimeZone parameter to every record's time to reach
// the computer's clock, so records are written at UTC + local offset - TimeZone hours; the
// date is that of the written time.
struct PathFileClock {
  int timeZoneHours = 0;
  long localOffsetSeconds = 0;  // the computer clock's offset from UTC during the pass
  long secondsFromUtc() const { return localOffsetSeconds - 3600L * timeZoneHours; }
};

struct PathFileHeader {
  std::string passName;
  std::string site;      // a description of the site, for the reader of the file
  std::string elements;  // which elements, of what epoch
};

std::string PathFileText(const PathFileHeader& header, const PathFileClock& clock,
                         const std::vector<SkyPosition>& records);

// The tracker's azimuth, 0 south and 90 west, of an azimuth from north through east.
double TrackerAzimuth(double azimuthFromNorthDeg);

}  // namespace orv::predict
