#pragma once
// A clock that moves only when told to, or by a fixed step on every read of the counter, so
// that loops waiting on it end without real time passing.

#include <chrono>
#include <cmath>
#include <cstdint>

#include "core/ports/clock.h"

namespace orv {

class FakeClock : public Clock {
 public:
  static constexpr std::int64_t kFrequency = 10'000'000;  // counts a second

  // `startTimeOfDay` is the local time of day at counter 0, as a fraction of a day. The
  // local clock runs `utcOffsetSeconds` ahead of UTC (0 unless set).
  explicit FakeClock(double startTimeOfDay = 0.5, CivilDate date = {2026, 12, 22})
      : startSeconds_(startTimeOfDay * 86400.0), date_(date) {}

  std::int64_t counter() override {
    const std::int64_t now = now_;
    now_ += autoStep_;
    return now;
  }
  std::int64_t frequency() override { return kFrequency; }
  // The time of day has millisecond resolution, like the platform's clock, and wraps at
  // midnight; the date stays as set.
  LocalInstant localNow() override {
    double seconds = startSeconds_ + static_cast<double>(now_) / kFrequency;
    seconds = std::fmod(seconds, 86400.0);
    return {date_, std::floor(seconds * 1000.0) / 86'400'000.0};
  }
  // The date does not turn at midnight, so UTC keeps counting from it.
  double unixSeconds() override {
    using namespace std::chrono;
    const sys_days day{year{date_.year} / month{static_cast<unsigned>(date_.month)} /
                       static_cast<unsigned>(date_.day)};
    const double seconds = static_cast<double>(day.time_since_epoch().count()) * 86400.0 + startSeconds_ +
                           static_cast<double>(now_) / kFrequency - utcOffsetSeconds_;
    return std::floor(seconds * 1000.0) / 1000.0;
  }
  void sleepUntil(std::int64_t deadline) override {
    if (deadline > now_) now_ = deadline;
  }

  void advance(std::int64_t counts) { now_ += counts; }
  void advanceSeconds(double seconds) {
    now_ += static_cast<std::int64_t>(std::llround(seconds * kFrequency));
  }
  void setAutoStep(std::int64_t counts) { autoStep_ = counts; }
  void setTimeOfDay(double fraction) {
    startSeconds_ = fraction * 86400.0 - static_cast<double>(now_) / kFrequency;
  }
  void setDate(CivilDate date) { date_ = date; }
  void setUtcOffsetSeconds(double seconds) { utcOffsetSeconds_ = seconds; }
  std::int64_t peek() const { return now_; }

 private:
  std::int64_t now_ = 0;
  std::int64_t autoStep_ = 0;
  double startSeconds_;
  CivilDate date_;
  double utcOffsetSeconds_ = 0;
};

}  // namespace orv
