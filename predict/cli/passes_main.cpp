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

// The same statuses stand in PassesUsageText. A caller can tell an empty list (1) from input that
// could not be used (2).
constexpr int kExitOk = 0;
constexpr int kExitNothingFound = 1;
constexpr int kExitBadInput = 2;

// Writes to standard error, apart from the table on standard output, and answers the exit status
// so that a caller can return it directly.
int Fail(const std::string& message) {
  std::cerr << "orvane10f-passes: " << message << "\n";
  return kExitBadInput;
}

// The pass of a satellite most worth a look: a visible one before any other, then the highest.
const Pass* BestPass(const std::vector<Pass>& passes) {
  const Pass* best = nullptr;
  for (const Pass& p : passes) {
    // Visibility compares as 0 or 1, so a visible pass at 20 degrees beats an unseen one at 80. Of
    // equal passes the first is kept. The pointer refers into `passes` and is null for an empty
    // list.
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

// The satellites to search: the one asked for, or every one in the file.
Status ChooseSets(const PassesOptions& o, const TleCatalogue& catalogue, std::vector<Elements>& chosen) {
  if (o.satellite.empty()) {
    chosen = catalogue.sets;
    return Status::Ok();
  }
  std::size_t index = 0;
  if (Status found = ChooseSatellite(catalogue.sets, o.satellite, index); !found.ok()) {
    return Status::Error(o.tleFile + ": " + found.message());
  }
  chosen = {catalogue.sets[index]};
  // A trial of the propagator, thrown away afterwards. For a single satellite, a set it refuses
  // ends the run here as bad input; in a whole catalogue ListPasses merely counts it.
  Sgp4 check;
  if (Status usable = Sgp4::Create(chosen.front(), check); !usable.ok()) {
    return Status::Error(SatelliteName(chosen.front()) + ": " + usable.message());
  }
  return Status::Ok();
}

// setIndex refers to the chosen sets, not to the catalogue, so for a single satellite it is 0
// wherever that stood in the file.
struct ListedPass {
  PassRow row;
  std::size_t setIndex = 0;
};

// Every pass of one satellite, or the best of each of many, in time order.
std::vector<ListedPass> ListPasses(const PassesOptions& o, const std::vector<Elements>& chosen,
                                   const std::vector<SatellitePasses>& found) {
  std::vector<ListedPass> listed;
  std::size_t unusable = 0;
  for (const SatellitePasses& result : found) {
    const std::string name = SatelliteName(chosen[result.setIndex]);
    // The loop goes on after a failure, so passes found before the propagation broke off are still
    // listed. A single satellite gets its message printed, many get one count after the loop.
    if (!result.status.ok()) {
      ++unusable;
      if (!o.satellite.empty()) std::cerr << name << ": " << result.status.message() << "\n";
    }
    std::vector<Pass> passes;
    for (const Pass& p : result.passes) {
      if (!o.visibleOnly || p.visible) passes.push_back(p);
    }
    // The filter has run already, so with --visible-only the best is picked among visible passes.
    // The winner is copied before `passes` is replaced, because `best` points into it.
    if (o.satellite.empty()) {
      const Pass* best = BestPass(passes);
      passes = best ? std::vector<Pass>{*best} : std::vector<Pass>{};
    }
    for (const Pass& p : passes) {
      // The offset is asked for at each rise, so rows on either side of a clock change can differ.
      // One offset serves the whole row.
      listed.push_back({{name, p, SystemLocalOffset(p.rise.unixSeconds)}, result.setIndex});
    }
  }
  if (o.satellite.empty() && unusable > 0) {
    std::cerr << unusable << " of " << chosen.size()
              << " satellites could not be propagated over the whole window\n";
  }
  // --write counts in this order: row N of the printed table is listed[N - 1]. Passes with equal
  // rise times keep the order of `found`.
  std::stable_sort(listed.begin(), listed.end(), [](const ListedPass& a, const ListedPass& b) {
    return a.row.pass.rise.unixSeconds < b.row.pass.rise.unixSeconds;
  });
  return listed;
}

void PrintHeading(const PassesOptions& o, double from) {
  char heading[256];
  std::snprintf(heading, sizeof heading,
                "Passes above %g degrees from %s UTC for %g hours; times local (UTC%+.1f h) and UTC; %s\n",
                o.minAltitudeDeg, DateTimeText(from, 0).c_str(), o.hours, SystemLocalOffset(from) / 3600.0,
                o.refraction ? "altitudes refracted" : "geometric altitudes");
  std::cout << heading;
}

void WarnOfOldElements(const Elements& elements, const Pass& pass) {
  if (std::string warning = ElementAgeWarning(elements, pass.rise.unixSeconds); !warning.empty()) {
    std::cerr << warning << "\n";
  }
}

// Row `o.writePass` of the list as a path file, timed for the TimeZone the program will load it with.
int WriteListedPass(const PassesOptions& o, const std::vector<ListedPass>& listed,
                    const std::vector<Elements>& chosen, const Observer& observer, const SkyClock& clock) {
  if (static_cast<std::size_t>(o.writePass) > listed.size()) {
    return Fail("--write " + std::to_string(o.writePass) + ": the list has only " +
                std::to_string(listed.size()) + " passes");
  }
  const ListedPass& chosenPass = listed[static_cast<std::size_t>(o.writePass) - 1];
  const Elements& elements = chosen[chosenPass.setIndex];
  const Pass& pass = chosenPass.row.pass;
  // For a single satellite Run has warned already.
  if (o.satellite.empty()) WarnOfOldElements(elements, pass);
  // The propagators of the search ended with SearchOne, so the satellite is built again, under the
  // same observer, clock and refraction as the listed pass.
  Sgp4 satellite;
  if (Status created = Sgp4::Create(elements, satellite); !created.ok()) return Fail(created.message());
  const SatelliteSky sky(satellite, observer, clock, o.refraction);
  const TimeZoneParam zone = ReadTimeZoneParam("Param10f.txt");
  // The file needs both offsets: the TimeZone the records will be read with and the computer's own
  // at the rise.
  const PathFileClock fileClock{zone.hours, SystemLocalOffset(pass.rise.unixSeconds)};
  if (Status written = WritePassPathFile(sky, pass, fileClock, o.outFile); !written.ok()) {
    return Fail(written.message());
  }
  std::cout << "Pass " << o.writePass << " written to " << o.outFile << ", one record a second, for TimeZone "
            << zone.hours << " (" << zone.source << ")\n";
  return kExitOk;
}

int Run(const PassesOptions& o) {
  TleCatalogue catalogue;
  if (Status read = ReadTleFile(o.tleFile, catalogue); !read.ok()) return Fail(read.message());
  // Faulty sets are reported but do not stop the run while at least one usable set is left.
  for (const TleProblem& problem : catalogue.problems) std::cerr << problem.message << "\n";
  if (catalogue.sets.empty()) return Fail(o.tleFile + " holds no usable element set");
  std::vector<Elements> chosen;
  if (Status ok = ChooseSets(o, catalogue, chosen); !ok.ok()) return Fail(ok.message());

  // Taken once, so that the search window and the heading share the same start.
  const double from = o.fromUnix.value_or(NowUnix());
  const PassSearch search{from, from + o.hours * 3600.0, o.minAltitudeDeg};
  SkyClock clock;
  if (Status made = SkyClock::Create(search.fromUnix, search.toUnix, 0.0, clock); !made.ok()) {
    return Fail(made.message());
  }
  const Observer observer(o.site);
  const std::vector<ListedPass> listed =
      ListPasses(o, chosen, FindCataloguePasses(chosen, observer, clock, search, o.refraction));

  PrintHeading(o, from);
  // An empty list ends with status 1 even when --write was given, and no file is opened for
  // writing.
  if (listed.empty()) {
    std::cout << (o.visibleOnly ? "No visible pass.\n" : "No pass.\n");
    if (o.writePass > 0)
      std::cerr << "orvane10f-passes: no pass to write; " << o.outFile << " is left as it was\n";
    return kExitNothingFound;
  }
  std::vector<PassRow> rows;
  for (const ListedPass& p : listed) rows.push_back(p.row);
  std::cout << PassTableText(rows);
  if (!o.satellite.empty()) WarnOfOldElements(chosen.front(), listed.front().row.pass);
  return o.writePass == 0 ? kExitOk : WriteListedPass(o, listed, chosen, observer, clock);
}

}  // namespace
}  // namespace orv::predict

int main(int argc, char** argv) {
  using namespace orv::predict;
  const PassesCommandLine line = ParsePassesCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Tested before the error. Parsing stops at --help with no error set, so help needs neither
  // --tle nor --site.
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
