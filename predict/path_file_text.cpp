/*
 * Builds the whole path file in memory as one string, six header lines and then a line for each
 * record in the order given. A record's time is shifted by the clock's offset before it is split
 * into calendar fields, so the date follows the shifted time. Angles that wrap are rounded before
 * printing, so that the wrap is judged on the number as written.
 */
#include "predict/path_file_text.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace orv::predict {

namespace {

// A value as written with `decimals` places, brought back into [0, period) when the
// rounding reaches the period itself.
double RoundedInto(double value, double period, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  // With 5 places, 359.999997 rounds to 360 and comes back as 0.
  if (rounded >= period) rounded -= period;
  return rounded;
}

std::string OffsetText(long seconds) {
  char text[48];
  const long magnitude = std::labs(seconds);
  // The sign is printed apart from the hours, so -1800 s gives -0:30 and keeps its minus.
  std::snprintf(text, sizeof text, "%c%ld:%02ld", seconds < 0 ? '-' : '+', magnitude / 3600,
                magnitude / 60 % 60);
  return text;
}

}  // namespace

double TrackerAzimuth(double azimuthFromNorthDeg) {
  double az = std::fmod(azimuthFromNorthDeg + 180.0, 360.0);
  // fmod keeps its argument's sign: -190 gives -10, which becomes 350.
  if (az < 0) az += 360.0;
  return az;
}

std::string PathFileText(const PathFileHeader& header, const PathFileClock& clock,
                         const std::vector<SkyPosition>& records) {
  std::string text = "Predicted pass, one record a second\r\n";
  text += header.passName + "\r\n";
  text += "Site " + header.site + "; elements " + header.elements + "\r\n";
  text += "Times are UTC" + OffsetText(clock.secondsFromUtc()) + ", for TimeZone " +
          std::to_string(clock.timeZoneHours) + " in Param10f.txt\r\n";
  text += "RA and Dec on the true equator and equinox of date\r\n";
  text += "date|time|azimuth (0 south, 90 west)|altitude|RA|Dec\r\n";
  char line[96];
  for (const SkyPosition& p : records) {
    // Rounding keeps a time a hair under a second from being written one second early.
    const auto written = static_cast<std::time_t>(std::llround(p.unixSeconds)) + clock.secondsFromUtc();
    std::tm fields{};
    gmtime_r(&written, &fields);
    std::snprintf(line, sizeof line, "%02d/%02d/%02d|%02d:%02d:%02d|%09.5f|%+09.5f|%08.5f|%+09.5f\r\n",
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_year % 100, fields.tm_hour, fields.tm_min,
                  fields.tm_sec, RoundedInto(TrackerAzimuth(p.horizontal.azimuthDeg), 360.0, 5),
                  p.horizontal.altitudeDeg, RoundedInto(p.equatorial.raHours, 24.0, 5), p.equatorial.decDeg);
    text += line;
  }
  return text;
}

}  // namespace orv::predict
