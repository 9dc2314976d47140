// What a reload of the path file costs the window thread: a full pass of 60000 records,
// and a runaway file (a gigabyte on one line), which is read only up to the size limit.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/testing/fake_world.h"
#include "pass/pass_tables.h"
#include "pass/pass_time.h"
#include "pass/path_file.h"

namespace orv {
namespace {

struct PathFileLoad : FakeWorld {
  explicit PathFileLoad(const std::string& name) {
    AllocatePassTables(state);
    options.pathFile =
        (std::filesystem::temp_directory_path() / ("orvane_bench_" + std::to_string(::getpid()) + "_" + name))
            .string();
    std::ofstream out(options.pathFile, std::ios::binary);
    out << "Pass prediction\r\nBENCH SAT\r\nh3\r\nh4\r\nh5\r\nh6\r\n";
    for (int k = 0; k < MaxPassRecords; ++k) {
      out << "12/24/26|" << TimeText((6 * 3600 + k) * 1000LL)
          << "|123.45678|+45.12345|12.34567|-12.34567\r\n";
    }
  }
  ~PathFileLoad() { std::filesystem::remove(options.pathFile); }
};

void BM_LoadFullPathFile(benchmark::State& bench) {
  PathFileLoad load("full");
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(load.options.pathFile));
  for (auto _ : bench) {
    load.display.statusHistory.clear();
    benchmark::DoNotOptimize(LoadPathFile(load.ctx).ok());
  }
  bench.SetBytesProcessed(bench.iterations() * bytes);
}
BENCHMARK(BM_LoadFullPathFile)->Unit(benchmark::kMillisecond);

void BM_LoadRunawayPathFile(benchmark::State& bench) {
  PathFileLoad load("runaway");
  std::filesystem::resize_file(load.options.pathFile, std::uintmax_t{1} << 30);
  for (auto _ : bench) {
    load.display.statusHistory.clear();
    benchmark::DoNotOptimize(LoadPathFile(load.ctx).ok());
  }
}
BENCHMARK(BM_LoadRunawayPathFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv
