#include "pass/predicted_pass.h"

#include <chrono>
#include <cmath>

#include "predict/cli/passes_options.h"
#include "predict/next_pass.h"

namespace orv {

namespace {

double DaySeconds(const CivilDate& date) {
  using namespace std::chrono;
  const sys_days day{year{date.year} / month{static_cast<unsigned>(date.month)} /
                     static_cast<unsigned>(date.day)};
  return static_cast<double>(day.time_since_epoch().count()) * 86400.0;
}

}  // namespace

long LocalOffsetSeconds(Clock& clock) {
  const CivilDate date = clock.today();
  const double local = DaySeconds(date) + clock.timeOfDay() * 86400.0;
  double offset = local - clock.unixSeconds();
  // Midnight may fall between the readings of the date and of the time: a whole day out.
  constexpr double kEastmostZone = 14 * 3600.0, kWestmostZone = -12 * 3600.0, kSlack = 3600.0;
  if (offset > kEastmostZone + kSlack) offset -= 86400.0;
  if (offset < kWestmostZone - kSlack) offset += 86400.0;
  return 60 * std::lround(offset / 60.0);
}

Status PredictPathFile(Context& ctx) {
  const Options& options = ctx.options;
  if (options.tleFile.empty()) return Status::Ok();
  const auto site = predict::ParseSiteText(options.site);
  if (!site) {
    return Status::Error("The site '" + options.site +
                         "' is not LAT,LON or LAT,LON,HEIGHT_M; no pass was predicted.");
  }
  predict::NextPassRequest request;
  request.tleFile = options.tleFile;
  request.satellite = options.satellite;
  request.site = *site;
  request.fromUnix = ctx.clock.unixSeconds();
  request.minAltitudeDeg = options.passMinAltitudeDeg;
  request.pathFile = options.pathFile;
  request.timeZoneHours = ctx.state.TimeZone;
  // The offset the tracker's clock has now; a change of summer time during the 48 hours is
  // not foreseen, as the tracker's clock would not jump during a pass either.
  const long offset = LocalOffsetSeconds(ctx.clock);
  request.localOffset = [offset](double) { return offset; };
  predict::NextPassReport report;
  if (Status predicted = predict::PredictNextPass(request, report); !predicted.ok()) {
    return Status::Error("No pass predicted; the path file is left as it was: " + predicted.message());
  }
  for (const std::string& line : report.lines) ctx.display.log(line);
  return Status::Ok();
}

}  // namespace orv
