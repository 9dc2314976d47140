#pragma once
// From an element-set file to the path file of a satellite's next pass, in one call: what
// the program does at start-up and on a reload when it is given elements instead of a path
// file.

#include <functional>
#include <string>
#include <vector>

#include "core/status_result.h"
#include "predict/observer.h"
#include "predict/pass_finder.h"
#include "predict/path_file_text.h"

namespace orv::predict {

struct NextPassRequest {
  std::string tleFile;
  std::string satellite;  // a name or a catalogue number
  Site site;
  double fromUnix = 0;  // the search starts here (the program passes its clock's now)
  double hours = 48;
  double minAltitudeDeg = 10;
  bool refraction = true;
  std::string pathFile = "satpath.txt";
  int timeZoneHours = 0;  // the TimeZone parameter the path file will be loaded with
  // The computer clock's offset from UTC, seconds, at an instant; the system's zone when empty.
  std::function<long(double unixSeconds)> localOffset;
};

struct NextPassReport {
  std::string satelliteName;
  std::vector<Pass> passes;        // up to three; the first is the one written
  std::vector<std::string> lines;  // for the message log: warnings, the passes, the file written
};

// Writes the next pass (the first that rises after `fromUnix`, or is already up) to the
// path file and reports it and the two after it. A reason for every failure: a file that
// cannot be read, a satellite not in it, elements that cannot be propagated, no pass in
// the window, a path file that cannot be written (the old one is then left as it was).
Status PredictNextPass(const NextPassRequest& request, NextPassReport& report);

// Samples `pass` a record a second and writes it to `path` atomically.
Status WritePassPathFile(const SatelliteSky& sky, const Pass& pass, const PathFileClock& clock,
                         const std::string& path);

// The computer's offset from UTC at an instant, in its own time zone.
long SystemLocalOffset(double unixSeconds);

// "2024-03-05 19:02:11" at `unixSeconds` moved by `offsetSeconds`.
std::string DateTimeText(double unixSeconds, long offsetSeconds);

// One line about a pass: rise, highest point and set with azimuths, and its visibility.
std::string PassLine(const Pass& pass, long offsetSeconds);

// The 16-point compass name of an azimuth from north through east.
std::string CompassPoint(double azimuthDeg);

}  // namespace orv::predict
