// orvane10f-passes: the passes of satellites over a site, from their element sets, and the
// path file of one of them for orvane10f.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "predict/catalogue_passes.h"
#include "predict/cli/pass_table.h"
#include "predict/cli/passes_options.h"
#include "predict/cli/time_zone_param.h"
#include "predict/next_pass.h"
#include "predict/satellite_choice.h"
#include "predict/tle_reader.h"

namespace orv::predict {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitNothingFound = 1;
constexpr int kExitBadInput = 2;

int Fail(const std::string& message) {
  std::cerr << "orvane10f-passes: " << message << "\n";
  return kExitBadInput;
}

// The pass of a satellite most worth a look: a visible one before any other, then the highest.
const Pass* BestPass(const std::vector<Pass>& passes) {
  const Pass* best = nullptr;
  for (const Pass& p : passes) {
    if (!best || p.visible > best->visible ||
        (p.visible == best->visible && p.culmination.altitudeDeg > best->culmination.altitudeDeg)) {
      best = &p;
    }
  }
  return best;
}

double NowUnix() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int Run(const PassesOptions& o) {
  TleCatalogue catalogue;
  if (Status read = ReadTleFile(o.tleFile, catalogue); !read.ok()) return Fail(read.message());
  for (const TleProblem& problem : catalogue.problems) {
    std::cerr << problem.message << "\n";
  }
  if (catalogue.sets.empty()) return Fail(o.tleFile + " holds no usable element set");

  std::vector<Elements> chosen;
  if (o.satellite.empty()) {
    chosen = catalogue.sets;
  } else {
    std::size_t index = 0;
    if (Status found = ChooseSatellite(catalogue.sets, o.satellite, index); !found.ok()) {
      return Fail(o.tleFile + ": " + found.message());
    }
    chosen.push_back(catalogue.sets[index]);
    Sgp4 check;
    if (Status usable = Sgp4::Create(chosen.front(), check); !usable.ok()) {
      return Fail(SatelliteName(chosen.front()) + ": " + usable.message());
    }
  }

  const double from = o.fromUnix.value_or(NowUnix());
  const PassSearch search{from, from + o.hours * 3600.0, o.minAltitudeDeg};
  SkyClock clock;
  if (Status made = SkyClock::Create(search.fromUnix, search.toUnix, 0.0, clock); !made.ok()) {
    return Fail(made.message());
  }
  const Observer observer(o.site);
  const auto found = FindCataloguePasses(chosen, observer, clock, search, o.refraction);

  std::vector<PassRow> rows;
  std::vector<std::size_t> rowSet;
  std::size_t unusable = 0;
  for (const SatellitePasses& result : found) {
    if (!result.status.ok()) {
      ++unusable;
      if (!o.satellite.empty())
        std::cerr << SatelliteName(chosen[result.setIndex]) << ": " << result.status.message() << "\n";
    }
    std::vector<Pass> passes;
    for (const Pass& p : result.passes) {
      if (!o.visibleOnly || p.visible) passes.push_back(p);
    }
    if (!o.satellite.empty()) {
      for (const Pass& p : passes) {
        rows.push_back({SatelliteName(chosen[result.setIndex]), p, SystemLocalOffset(p.rise.unixSeconds)});
        rowSet.push_back(result.setIndex);
      }
    } else if (const Pass* best = BestPass(passes)) {
      rows.push_back(
          {SatelliteName(chosen[result.setIndex]), *best, SystemLocalOffset(best->rise.unixSeconds)});
      rowSet.push_back(result.setIndex);
    }
  }
  if (o.satellite.empty() && unusable > 0) {
    std::cerr << unusable << " of " << chosen.size()
              << " satellites could not be propagated over the whole window\n";
  }
  std::vector<std::size_t> order(rows.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return rows[a].pass.rise.unixSeconds < rows[b].pass.rise.unixSeconds;
  });
  std::vector<PassRow> sorted;
  std::vector<std::size_t> sortedSet;
  for (std::size_t k : order) {
    sorted.push_back(rows[k]);
    sortedSet.push_back(rowSet[k]);
  }

  char heading[256];
  std::snprintf(heading, sizeof heading,
                "Passes above %g degrees from %s UTC for %g hours; times local (UTC%+.1f h) and UTC; %s\n",
                o.minAltitudeDeg, DateTimeText(from, 0).c_str(), o.hours, SystemLocalOffset(from) / 3600.0,
                o.refraction ? "altitudes refracted" : "geometric altitudes");
  std::cout << heading;
  if (sorted.empty()) {
    std::cout << (o.visibleOnly ? "No visible pass.\n" : "No pass.\n");
    if (o.writePass > 0)
      std::cerr << "orvane10f-passes: no pass to write; " << o.outFile << " is left as it was\n";
    return kExitNothingFound;
  }
  std::cout << PassTableText(sorted);

  const Pass& first = sorted.front().pass;
  if (!o.satellite.empty()) {
    if (std::string warning = ElementAgeWarning(chosen.front(), first.rise.unixSeconds); !warning.empty()) {
      std::cerr << warning << "\n";
    }
  }
  if (o.writePass == 0) return kExitOk;
  if (static_cast<std::size_t>(o.writePass) > sorted.size()) {
    return Fail("--write " + std::to_string(o.writePass) + ": the list has only " +
                std::to_string(sorted.size()) + " passes");
  }
  const std::size_t row = static_cast<std::size_t>(o.writePass) - 1;
  const Elements& elements = chosen[sortedSet[row]];
  const Pass& pass = sorted[row].pass;
  if (o.satellite.empty()) {
    if (std::string warning = ElementAgeWarning(elements, pass.rise.unixSeconds); !warning.empty()) {
      std::cerr << warning << "\n";
    }
  }
  Sgp4 satellite;
  if (Status created = Sgp4::Create(elements, satellite); !created.ok()) return Fail(created.message());
  const SatelliteSky sky(satellite, observer, clock, o.refraction);
  const TimeZoneParam zone = ReadTimeZoneParam("Param10f.txt");
  const PathFileClock fileClock{zone.hours, SystemLocalOffset(pass.rise.unixSeconds)};
  if (Status written = WritePassPathFile(sky, pass, fileClock, o.outFile); !written.ok()) {
    return Fail(written.message());
  }
  std::cout << "Pass " << o.writePass << " written to " << o.outFile << ", one record a second, for TimeZone "
            << zone.hours << " (" << zone.source << ")\n";
  return kExitOk;
}

}  // namespace
}  // namespace orv::predict

int main(int argc, char** argv) {
  using namespace orv::predict;
  const PassesCommandLine line = ParsePassesCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.options.showHelp) {
    std::cout << PassesUsageText();
    return 0;
  }
  if (!line.error.empty()) {
    std::cerr << "orvane10f-passes: " << line.error << "\n"
              << "Try orvane10f-passes --help.\n";
    return 2;
  }
  return Run(line.options);
}
