#pragma once
// A loaded machine: a spinning thread on every core, from construction until destruction or
// until a time limit has passed, whichever comes first, so a run that goes wrong cannot
// leave the machine loaded for long.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace orv {

class BusyMachine {
 public:
  explicit BusyMachine(std::chrono::steady_clock::duration limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i)
      threads_.emplace_back([this, until] {
        std::uint64_t sink = 0;
        while (!stop_.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
          for (std::uint64_t k = 0; k < 100000; ++k) sink = sink * 6364136223846793005u + k;
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        spinSink_.fetch_add(sink & 1u, std::memory_order_relaxed);
        cpuNanos_.fetch_add(static_cast<std::int64_t>(used.tv_sec) * 1'000'000'000 + used.tv_nsec);
      });
  }
  ~BusyMachine() { stop(); }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

  // Ends the load; returns the processor time the spinning threads took, in seconds.
  double stop() {
    stop_ = true;
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
    return static_cast<double>(cpuNanos_.load()) * 1e-9;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> cpuNanos_{0};
  std::atomic<std::uint64_t> spinSink_{0};  // keeps the spin from being optimised away
  std::vector<std::thread> threads_;
};

}  // namespace orv
