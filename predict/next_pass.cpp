/*
 * Takes a request through one chain: check the input, pick a satellite's elements, build the
 * propagator and sky model, find passes, write the first to the path file and put the text lines
 * in the report. PredictNextPass runs the chain and stops at the first step that fails, except
 * that a search error counts only when no pass was found. The helpers above it turn instants,
 * azimuths and passes into text. Instants travel as Unix seconds in UTC, and an offset is added
 * only when text is made.
 */
#include "predict/next_pass.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/text_file.h"
#include "predict/pass_records.h"
#include "predict/satellite_choice.h"
#include "predict/tle_reader.h"

namespace orv::predict {

namespace {

std::string SiteText(const Site& site) {
  char text[96];
  std::snprintf(text, sizeof text, "%.5f, %.5f, %.0f m", site.latitudeDeg, site.longitudeDeg, site.heightM);
  return text;
}

std::string EpochText(const Elements& elements) {
  return DateTimeText(JulianToUnix(elements.epochJd, elements.epochJdFraction), 0) + " UTC";
}

// Dropping 11 characters removes the date and the space after it, which holds for four-digit
// years.
std::string ClockText(double unixSeconds, long offsetSeconds) {
  return DateTimeText(unixSeconds, offsetSeconds).substr(11);
}

}  // namespace

long SystemLocalOffset(double unixSeconds) {
  // Floor keeps a fractional instant before 1970 in its own second: -0.5 becomes -1, where a plain
  // cast would give 0.
  const auto t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

std::string DateTimeText(double unixSeconds, long offsetSeconds) {
  // Rounds to the nearest second, then adds the offset so that gmtime_r yields local fields
  // without consulting the system's zone. With 59.6 and an offset of 3600 the sum is 3660, printed
  // as 01:01:00.
  const auto t = static_cast<std::time_t>(std::llround(unixSeconds)) + offsetSeconds;
  std::tm fields{};
  gmtime_r(&t, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
  return text;
}

std::string CompassPoint(double azimuthDeg) {
  static const char* const kPoints[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  constexpr int kCount = static_cast<int>(std::size(kPoints));
  // Each point spans 22.5 degrees centred on its name. 350 / 22.5 rounds to 16, which the
  // remainder wraps to 0, N.
  const int k = static_cast<int>(std::lround(azimuthDeg / (360.0 / kCount))) % kCount;
  // The remainder keeps the sign of a negative azimuth, so kCount is added first: -30 gives -1,
  // then 15, NNW.
  return kPoints[(k + kCount) % kCount];
}

// Only the rise carries a date, so a pass over midnight shows a set time smaller than its rise.
// One offset serves the whole line, which keeps its times in order if the clocks change during the
// pass.
std::string PassLine(const Pass& pass, long offsetSeconds) {
  char text[256];
  std::snprintf(
      text, sizeof text, "%s rises %s, highest %s at %.0f deg %s, sets %s %s",
      DateTimeText(pass.rise.unixSeconds, offsetSeconds).c_str(), CompassPoint(pass.rise.azimuthDeg).c_str(),
      ClockText(pass.culmination.unixSeconds, offsetSeconds).c_str(), pass.culmination.altitudeDeg,
      CompassPoint(pass.culmination.azimuthDeg).c_str(),
      ClockText(pass.set.unixSeconds, offsetSeconds).c_str(), CompassPoint(pass.set.azimuthDeg).c_str());
  std::string line = text;
  if (pass.visible) {
    line += ", visible " + ClockText(pass.visibleFromUnix, offsetSeconds) + " to " +
            ClockText(pass.visibleToUnix, offsetSeconds);
  } else {
    line += ", not visible";
  }
  return line;
}

Status WritePassPathFile(const SatelliteSky& sky, const Pass& pass, const PathFileClock& clock,
                         const std::string& path) {
  std::vector<SkyPosition> records;
  if (Status sampled = SamplePass(sky, pass, records); !sampled.ok()) return sampled;
  // Returns before ReplaceTextFile, so a pass without records leaves an existing path file alone.
  if (records.empty()) return Status::Error("the pass is shorter than a second; nothing to write");
  const Elements& elements = sky.satellite().elements();
  PathFileHeader header;
  header.passName = SatelliteName(elements) + " " + DateTimeText(pass.rise.unixSeconds, 0) + " UTC";
  header.site = SiteText(sky.observer().site());
  header.elements = "epoch " + EpochText(elements);
  if (Status written = ReplaceTextFile(path, PathFileText(header, clock, records)); !written.ok()) {
    return written;
  }
  return Status::Ok();
}

Status PredictNextPass(const NextPassRequest& request, NextPassReport& report) {
  // Clears a reused report first. After a failure it may still hold the name and passes found so
  // far, but no lines.
  report = NextPassReport();
  if (Status site = CheckSite(request.site); !site.ok())
    return Status::Error("The site is not usable: " + site.message());
  // Written as a negation so that NaN is refused too.
  if (!(request.hours > 0)) return Status::Error("The prediction window must be longer than 0 hours.");
  TleCatalogue catalogue;
  if (Status read = ReadTleFile(request.tleFile, catalogue); !read.ok()) return read;
  std::size_t index = 0;
  if (Status chosen = ChooseSatellite(catalogue.sets, request.satellite, index); !chosen.ok()) {
    return Status::Error(request.tleFile + ": " + chosen.message());
  }
  // A reference into the catalogue, which must therefore outlive every use of it below.
  const Elements& elements = catalogue.sets[index];
  report.satelliteName = SatelliteName(elements);
  Sgp4 satellite;
  if (Status created = Sgp4::Create(elements, satellite); !created.ok()) {
    return Status::Error(report.satelliteName + ": " + created.message());
  }
  const PassSearch search{request.fromUnix, request.fromUnix + request.hours * 3600.0,
                          request.minAltitudeDeg};
  SkyClock clock;
  if (Status made = SkyClock::Create(search.fromUnix, search.toUnix, 0.0, clock); !made.ok()) return made;
  const Observer observer(request.site);
  const SatelliteSky sky(satellite, observer, clock, request.refraction);
  std::vector<Pass> passes;
  // The search can fail partway and still deliver the passes completed before that point. Those
  // are used and the error is dropped; it is returned only when the list is empty.
  const Status searched = FindPasses(sky, search, passes);
  if (passes.empty()) {
    if (!searched.ok()) return Status::Error(report.satelliteName + ": " + searched.message());
    char text[160];
    std::snprintf(text, sizeof text, " has no pass above %.0f degrees in the next %.0f hours.",
                  request.minAltitudeDeg, request.hours);
    return Status::Error(report.satelliteName + text);
  }
  constexpr std::size_t kReported = 3;
  report.passes.assign(passes.begin(),
                       passes.begin() + static_cast<long>(std::min(kReported, passes.size())));
  // Asked for at each pass's own rise, so passes on either side of a clock change are each printed
  // in the time then in force.
  const auto offsetAt = [&](double t) {
    return request.localOffset ? request.localOffset(t) : SystemLocalOffset(t);
  };
  const Pass& next = report.passes.front();
  const PathFileClock fileClock{request.timeZoneHours, offsetAt(next.rise.unixSeconds)};
  if (Status written = WritePassPathFile(sky, next, fileClock, request.pathFile); !written.ok())
    return written;

  // The age of the elements is judged at the rise, not at the start of the search, since the pass
  // may come days later.
  if (std::string warning = ElementAgeWarning(elements, next.rise.unixSeconds); !warning.empty()) {
    report.lines.push_back(warning);
  }
  report.lines.push_back("Next passes of " + report.satelliteName + " (local time):");
  for (const Pass& pass : report.passes)
    report.lines.push_back("  " + PassLine(pass, offsetAt(pass.rise.unixSeconds)));
  report.lines.push_back("The first is written to " + request.pathFile + " for TimeZone " +
                         std::to_string(request.timeZoneHours) + ".");
  return Status::Ok();
}

}  // namespace orv::predict
