#pragma once
// Times of day as the pass code reads and writes them: the path file's time fields, the
// stored record times and the clock. A time of day is a fraction of a day, 0 <= t < 1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/tracker_state.h"

namespace orv {

inline constexpr std::int64_t MillisecondsPerDay = 86'400'000;

// Reads a time of day on the 24-hour clock, H:MM or HH:MM:SS, the seconds optionally
// with a fraction (".5", ".250"). Blanks around it are allowed. Returns the milliseconds
// since midnight, or nothing when the text is not such a time.
std::optional<std::int64_t> ReadTimeOfDay(std::string_view text);

// HH:MM:SS of a number of milliseconds since midnight, reduced into one day; the
// milliseconds are dropped.
std::string TimeText(std::int64_t milliseconds);

// The long time text, HH:MM:SS, of a time of day taken to the nearest millisecond.
std::string LongTimeText(double timeOfDay);

// The stored time of a record as a time of day; 0 for a record with no valid time.
double PassRecordTime(const TrackerState& state, int record);

// The clock placed in the day that begins 12 hours before the pass start, so that it
// compares with the unrolled record times (PassTimeline) across midnight.
double PlaceClock(double timeOfDay, double passStart);

// The day number from 1970-01-01 of a civil date; nothing for a date that does not exist.
std::optional<std::int32_t> DayNumber(int year, int month, int day);

// Reads the MM/DD/YY date at the start of a record line ("06/21/05"); the day number, or
// nothing when the line does not start with such a date. Two-digit years are 2000-2099.
std::optional<std::int32_t> ReadRecordDate(std::string_view line);

// MM/DD/YY of a day number.
std::string DateText(std::int32_t day);

// The clock as the records count time: days from the midnight before record 1. A dated
// pass is placed by its date and follows the clock on across midnight (ClockDays, set when
// the pass is armed); an undated one by PlaceClock.
double PassClock(TrackerState& state, double timeOfDay);

// Walks the record times as one increasing sequence from record 1: a time smaller than
// the one before it belongs to the next day.
class PassTimeline {
 public:
  // Positioned at `record`, which must be at least 1.
  PassTimeline(const TrackerState& state, int record);
  int record() const { return record_; }
  // The time of the current record, in days from the midnight before record 1.
  double time() const { return days_ + timeOfDay_; }
  void next();

 private:
  const TrackerState& state_;
  int record_ = 1;
  double timeOfDay_ = 0;
  int days_ = 0;
};

}  // namespace orv
