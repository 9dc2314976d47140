// How old a goto target is when it reaches the mount, with the program making gotos faster
// than the 9600-baud line carries them (40 a second, 31 bytes each: 1240 bytes a second
// for a line of 960). Queued one behind another (plain texts) they fall further behind
// every second; as the latest of their kind each takes the place of the one still waiting.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "pty_line.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The goto numbered `k`, told apart by its RA minutes and seconds.
std::string Goto(int k) {
  char text[64];
  std::snprintf(text, sizeof text,
                ":Sr 12:%02d:%02d#:Sd +45\xDF"
                "30:15#:MS#",
                k / 60 % 60, k % 60);
  return text;
}

void BM_GotoAgeOnAFullLine(benchmark::State& state) {
  const bool latest = state.range(0) != 0;
  PtyLine line;
  if (!line.error().empty()) {
    state.SkipWithError(line.error().c_str());
    return;
  }
  orv::SerialMountPort& port = line.port();
  const int master = line.master();
  constexpr int kRate = 40;
  constexpr int kSeconds = 6;
  std::vector<double> ages;
  int arrived = 0;
  for (auto _ : state) {
    std::vector<SteadyClock::time_point> made;
    std::string wire;
    const auto start = SteadyClock::now();
    auto next = start;
    const auto stopMaking = start + std::chrono::seconds(kSeconds);
    const auto stopReading = stopMaking + std::chrono::seconds(3);
    while (SteadyClock::now() < stopReading) {
      const auto now = SteadyClock::now();
      if (now >= next && now < stopMaking) {
        const std::string text = Goto(static_cast<int>(made.size()));
        made.push_back(now);
        if (latest) {
          port.WriteLatest("goto", text);
        } else {
          port.WriteText(text);
        }
        next += std::chrono::milliseconds(1000 / kRate);
      }
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 2) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(master, chunk, sizeof chunk);
      if (n <= 0) continue;
      wire.append(chunk, static_cast<std::size_t>(n));
      // A goto has arrived once its ":MS#" has.
      for (std::size_t at; (at = wire.find(":MS#")) != std::string::npos; wire.erase(0, at + 4)) {
        const std::size_t ra = wire.rfind(":Sr 12:", at);
        if (ra == std::string::npos || ra + 12 > at) continue;
        const int k =
            std::atoi(wire.substr(ra + 7, 2).c_str()) * 60 + std::atoi(wire.substr(ra + 10, 2).c_str());
        if (k < 0 || k >= static_cast<int>(made.size())) continue;
        ages.push_back(
            std::chrono::duration<double>(SteadyClock::now() - made[static_cast<std::size_t>(k)]).count());
        ++arrived;
      }
    }
  }
  state.counters["gotos_reaching_the_mount"] = arrived;
  state.counters["age_p50_ms"] = orv::Percentile(ages, 0.5) * 1e3;
  state.counters["age_max_ms"] = orv::Percentile(ages, 1.0) * 1e3;
  state.counters["replaced"] = static_cast<double>(port.replacedCount());
}
BENCHMARK(BM_GotoAgeOnAFullLine)->ArgName("latest")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
