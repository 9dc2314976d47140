#include "pass/predicted_pass.h"

#include "core/local_offset.h"
#include "predict/cli/passes_options.h"
#include "predict/next_pass.h"

namespace orv {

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
