// How fast the serial port puts bytes on a pseudo-terminal when the program keeps its send
// buffer full: it should be the line's 960 bytes a second, never more, even though a pty
// would take any amount at once.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "pty_line.h"

namespace {

void BM_LineRateWithAFullSendBuffer(benchmark::State& state) {
  PtyLine line;
  if (!line.error().empty()) {
    state.SkipWithError(line.error().c_str());
    return;
  }
  orv::SerialMountPort& port = line.port();
  const int master = line.master();
  const std::string command =
      ":Sr 12:34:56#:Sd +45\xDF"
      "30:15#:MS#";
  std::int64_t received = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      while (port.SendRoom() >= static_cast<int>(command.size())) port.WriteText(command);
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 5) > 0) {
        char chunk[512];
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n > 0) received += n;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["wire_bytes_per_second"] = static_cast<double>(received) / seconds;
}
BENCHMARK(BM_LineRateWithAFullSendBuffer)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
