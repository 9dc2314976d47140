#pragma once
// A clock that moves only when told to, or by a fixed step on every read of the counter, so
// that loops waiting on it end without real time passing.

#include <cmath>
#include <cstdint>

#include "core/ports/clock.h"

namespace orv {

class FakeClock : public Clock {
 public:
  static constexpr std::int64_t kFrequency = 10'000'000;  // counts a second

  // `startTimeOfDay` is the local time of day at counter 0, as a fraction of a day.
  explicit FakeClock(double startTimeOfDay = 0.5, CivilDate date = {2026, 12, 22})
      : startSeconds_(startTimeOfDay * 86400.0), date_(date) {}

  std::int64_t counter() override {
    const std::int64_t now = now_;
    now_ += autoStep_;
    return now;
  }
  std::int64_t frequency() override { return kFrequency; }
  double timeOfDay() override {
    // Millisecond resolution, like the platform's clock; wraps at midnight.
    double seconds = startSeconds_ + static_cast<double>(now_) / kFrequency;
    seconds = std::fmod(seconds, 86400.0);
    return std::floor(seconds * 1000.0) / 86'400'000.0;
  }
  CivilDate today() override { return date_; }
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
  std::int64_t peek() const { return now_; }

 private:
  std::int64_t now_ = 0;
  std::int64_t autoStep_ = 0;
  double startSeconds_;
  CivilDate date_;
};

}  // namespace orv
