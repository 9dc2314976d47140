// The pass prediction's costs: a ten-minute pass at a record a second, 48 hours of pass
// search for one satellite, and 24 hours of a 10,000-satellite catalogue on threads over
// the satellites, with the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <random>
#include <vector>

#include "predict/catalogue_passes.h"
#include "predict/pass_records.h"
#include "predict/tle_reader.h"

namespace orv::predict {
namespace {

// The epoch field 23171.25 is day 171 of 2023 at 06:00 UTC, 18 hours before kFrom, so the searches
// start close to the elements' epoch. Moving one means moving the other.
const char* const kLowStation =
    "LOW STATION\n"
    "1 90001U 23001A   23171.25000000  .00000000  00000-0  11606-3 0  9994\n"
    "2 90001  51.6416 247.4627 0006703 130.5360 325.0288 15.50125391001002\n";
constexpr double kFrom = 1687305600;  // 2023-06-21 00:00 UTC
const Site kSite{52.2053, 0.1218, 50};

// If the reader yields no set, at(0) throws, so a broken edit of the text stops the run instead of
// timing garbage.
Elements LowStation() { return ReadTleText(kLowStation, "bench").sets.at(0); }

// ru_maxrss counts KiB on Linux, hence the 1024. It is the process's high-water mark and does not
// fall, so a row also carries the peak of whatever ran before it.
double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The pass is made by hand, so no search is timed: it runs from 600 to 1200 s after kFrom, inside
// the hour the clock is created for. Elements, clock and sky are set up before the loop and stay
// out of the figure.
void BM_TenMinutePassRecords(benchmark::State& bench) {
  Sgp4 satellite;
  if (!Sgp4::Create(LowStation(), satellite).ok()) return bench.SkipWithError("elements");
  SkyClock clock;
  if (!SkyClock::Create(kFrom, kFrom + 3600, 0, clock).ok()) return bench.SkipWithError("clock");
  const Observer observer(kSite);
  const SatelliteSky sky(satellite, observer, clock, true);
  Pass pass;
  pass.rise.unixSeconds = kFrom + 600;
  pass.set.unixSeconds = kFrom + 1200;
  std::vector<SkyPosition> records;
  for (auto _ : bench) {
    if (!SamplePass(sky, pass, records).ok()) return bench.SkipWithError("sampling");
    benchmark::DoNotOptimize(records.data());
  }
  bench.counters["records"] = static_cast<double>(records.size());
}
BENCHMARK(BM_TenMinutePassRecords)->Unit(benchmark::kMicrosecond);

// The search as a caller runs it, the table of the Earth's orientation and the Sun included.
void BM_FortyEightHourSearch(benchmark::State& bench) {
  Sgp4 satellite;
  if (!Sgp4::Create(LowStation(), satellite).ok()) return bench.SkipWithError("elements");
  const Observer observer(kSite);
  const PassSearch search{kFrom, kFrom + 48 * 3600.0, 10};
  std::vector<Pass> passes;
  for (auto _ : bench) {
    // Built inside the loop so that its cost is timed; the sky takes this clock and so has to be
    // rebuilt after it.
    SkyClock clock;
    if (!SkyClock::Create(search.fromUnix, search.toUnix, 0, clock).ok()) return bench.SkipWithError("clock");
    const SatelliteSky sky(satellite, observer, clock, true);
    if (!FindPasses(sky, search, passes).ok()) return bench.SkipWithError("search");
    benchmark::DoNotOptimize(passes.data());
  }
  bench.counters["passes"] = static_cast<double>(passes.size());
}
BENCHMARK(BM_FortyEightHourSearch)->Unit(benchmark::kMillisecond);

// Low (most of a real catalogue), medium and high orbits, with epochs a day or so before
// the window and their angles spread at random.
std::vector<Elements> Catalogue(std::size_t count) {
  // The fixed seed gives the same catalogue on each call, so rows with different thread counts do
  // the same work. An added or reordered draw changes the satellites that follow.
  std::mt19937 random(15);
  std::uniform_real_distribution<double> angle(0, 360), unit(0, 1);
  const Elements base = LowStation();
  std::vector<Elements> sets;
  sets.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    Elements e = base;
    e.name = "SAT " + std::to_string(k);
    e.catalogNumber = static_cast<int>(10000 + k);
    e.epochJdFraction = unit(random) * 0.5;
    e.raanDeg = angle(random);
    e.argPerigeeDeg = angle(random);
    e.meanAnomalyDeg = angle(random);
    e.bstar = 1e-5;
    // One draw picks the orbit class by cumulative limits: 0.85 fails the first test and passes
    // the second, so it is medium. The shares are 80, 10, 7 and 3 percent, about 8000, 1000, 700
    // and 300 of 10,000.
    const double kind = unit(random);
    if (kind < 0.8) {  // low: 300 to 1500 km
      e.meanMotionRevPerDay = 12.5 + 3.5 * unit(random);
      e.eccentricity = 0.02 * unit(random);
      e.inclinationDeg = 20 + 80 * unit(random);
    } else if (kind < 0.9) {  // medium: navigation orbits
      e.meanMotionRevPerDay = 1.8 + 2.5 * unit(random);
      e.eccentricity = 0.05 * unit(random);
      e.inclinationDeg = 50 + 15 * unit(random);
      e.bstar = 0;
    } else if (kind < 0.97) {  // geostationary
      e.meanMotionRevPerDay = 1.0027 + 0.001 * unit(random);
      e.eccentricity = 0.001 * unit(random);
      e.inclinationDeg = 5 * unit(random);
      e.bstar = 0;
    } else {  // Molniya
      e.meanMotionRevPerDay = 2.006;
      e.eccentricity = 0.7 + 0.04 * unit(random);
      e.inclinationDeg = 63.4;
      // Replaces the random angle drawn above: perigee at the southernmost point puts the slow,
      // high apogee over the north, where the site is.
      e.argPerigeeDeg = 270;
      e.bstar = 0;
    }
    sets.push_back(e);
  }
  return sets;
}

void BM_CatalogueOneDay(benchmark::State& bench) {
  const std::vector<Elements> sets = Catalogue(10'000);
  const Observer observer(kSite);
  const PassSearch search{kFrom, kFrom + 24 * 3600.0, 10};
  std::size_t passes = 0, failed = 0;
  for (auto _ : bench) {
    SkyClock clock;
    if (!SkyClock::Create(search.fromUnix, search.toUnix, 0, clock).ok()) return bench.SkipWithError("clock");
    const auto found =
        FindCataloguePasses(sets, observer, clock, search, true, static_cast<unsigned>(bench.range(0)));
    // Reset on each iteration so the counters describe one search, not a sum. A satellite whose
    // status is not ok is counted and the run goes on.
    passes = failed = 0;
    for (const SatellitePasses& s : found) {
      passes += s.passes.size();
      failed += s.status.ok() ? 0 : 1;
    }
  }
  bench.counters["passes"] = static_cast<double>(passes);
  bench.counters["unpropagated"] = static_cast<double>(failed);
  bench.counters["peak_MiB"] = PeakMemoryMiB();
}
// Wall time is the measure because the default processor time is the calling thread's and would
// miss work done on others.
BENCHMARK(BM_CatalogueOneDay)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace orv::predict
