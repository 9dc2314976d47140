// Propagation cost: one state of a low orbit and of a deep-space resonant orbit, a ten-minute
// pass at one state a second, and reading a catalogue of ten thousand sets.

#include <benchmark/benchmark.h>

#include <string>

#include "predict/sgp4.h"
#include "predict/tle_reader.h"

namespace orv::predict {
namespace {

// A low drag-affected orbit and a twelve-hour Molniya orbit.
constexpr const char* kLow[] = {"1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
                                "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"};
constexpr const char* kMolniya[] = {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                                    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"};

Sgp4 Make(const char* const lines[2]) {
  Elements e;
  Sgp4 sgp4;
  if (!ParseTleLines(lines[0], lines[1], e).ok() || !Sgp4::Create(e, sgp4).ok()) std::abort();
  return sgp4;
}

void BM_PropagateOnce(benchmark::State& bench, const char* const lines[2]) {
  const Sgp4 sgp4 = Make(lines);
  TemeState state;
  double t = 1000;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(sgp4.Propagate(t, state));
    benchmark::DoNotOptimize(state);
    t += 1.0 / 60;
  }
}
BENCHMARK_CAPTURE(BM_PropagateOnce, near_earth, kLow);
BENCHMARK_CAPTURE(BM_PropagateOnce, deep_space_resonant, kMolniya);

void BM_TenMinutePassOneStateASecond(benchmark::State& bench) {
  const Sgp4 sgp4 = Make(kLow);
  TemeState state;
  for (auto _ : bench) {
    for (int second = 0; second < 600; ++second) {
      benchmark::DoNotOptimize(sgp4.Propagate(1000 + second / 60.0, state));
    }
  }
}
BENCHMARK(BM_TenMinutePassOneStateASecond)->Unit(benchmark::kMicrosecond);

void BM_ReadCatalogueOfTenThousandSets(benchmark::State& bench) {
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    text += "OBJECT " + std::to_string(i) + "\n" + kLow[0] + "\n" + kLow[1] + "\n" + kMolniya[0] + "\n" +
            kMolniya[1] + "\n";
  }
  for (auto _ : bench) {
    const TleCatalogue catalogue = ReadTleText(text, "catalogue.txt");
    if (catalogue.sets.size() != 10000) std::abort();
    benchmark::DoNotOptimize(catalogue.sets.data());
  }
}
BENCHMARK(BM_ReadCatalogueOfTenThousandSets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv::predict
