/*
 * Reads the system's clocks: the monotonic one for the counter and the sleep, which therefore
 * share a time base, and the real-time one for the date and Unix time.
 */
#include "app/real_clock.h"

#include <chrono>
#include <ctime>

namespace orv {

namespace {

std::tm LocalNow(long& milliseconds) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  milliseconds = now.tv_nsec / 1'000'000;
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return local;
}

}  // namespace

std::int64_t RealClock::counter() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

LocalInstant RealClock::localNow() {
  long ms = 0;
  const std::tm local = LocalNow(ms);
  // Milliseconds since midnight become a fraction of the day: 18:00:00.000 gives 64,800,000 of
  // 86,400,000, or 0.75.
  const long total = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 1000L + ms;
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, static_cast<double>(total) / 86'400'000.0};
}

double RealClock::unixSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec / 1'000'000) / 1000.0;
}

void RealClock::sleepUntil(std::int64_t deadline) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / 1'000'000'000);
  until.tv_nsec = static_cast<long>(deadline % 1'000'000'000);
  // The deadline is absolute, so a sleep cut short by a signal resumes towards the same instant
  // without adding time, and a past deadline returns at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace orv
