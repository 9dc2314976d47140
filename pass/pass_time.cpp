/*
 * Converts between clock texts, dates and numbers, and places clock readings on a pass that may
 * run over midnight. Texts are parsed into whole milliseconds, while pass times are fractions of a
 * day, where 0.5 is noon. A dated pass counts days from the jumps between successive readings; an
 * undated one shifts each reading to within half a day of the first record.
 */
#include "pass/pass_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Reads exactly `count` digits at `pos`, moving past them.
std::optional<int> ReadDigits(std::string_view text, std::size_t& pos, std::size_t count) {
  // On failure pos stays where it was, because it moves only after all the digits are read.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const char c = text[pos + k];
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return value;
}

bool Take(std::string_view text, std::size_t& pos, char expected) {
  if (pos >= text.size() || text[pos] != expected) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<std::int64_t> ReadTimeOfDay(std::string_view text) {
  text = TrimBlanks(text);
  std::size_t pos = 0;
  // The hour may have one digit: 7:05 has a colon in second place, so one digit is read.
  const std::size_t hourDigits = text.size() > 1 && IsDigit(text[1]) ? 2 : 1;
  const auto hours = ReadDigits(text, pos, hourDigits);
  if (!hours || *hours > 23 || !Take(text, pos, ':')) return std::nullopt;
  const auto minutes = ReadDigits(text, pos, 2);
  if (!minutes || *minutes > 59) return std::nullopt;
  int seconds = 0;
  int milliseconds = 0;
  if (Take(text, pos, ':')) {
    const auto s = ReadDigits(text, pos, 2);
    if (!s || *s > 59) return std::nullopt;
    seconds = *s;
    if (Take(text, pos, '.')) {
      const std::size_t start = pos;
      // The scale runs 100, 10, 1, 0, so .25 gives 250 and digits after the third are accepted but
      // add nothing.
      int scale = 100;
      while (pos < text.size() && IsDigit(text[pos])) {
        milliseconds += (text[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (pos == start) return std::nullopt;
    }
  }
  if (pos != text.size()) return std::nullopt;
  // 12:30:15.25 gives 45015250.
  return ((static_cast<std::int64_t>(*hours) * 60 + *minutes) * 60 + seconds) * 1000 + milliseconds;
}

std::string TimeText(std::int64_t milliseconds) {
  // A C++ remainder keeps the sign, so a negative time needs a day added: -1000 gives 23:59:59.
  milliseconds %= MillisecondsPerDay;
  if (milliseconds < 0) milliseconds += MillisecondsPerDay;
  const std::int64_t seconds = milliseconds / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// Rounds to the millisecond first, since TimeText cuts off the fraction and a value a hair under a
// full second would show one second early.
std::string LongTimeText(double timeOfDay) {
  return TimeText(std::llround(timeOfDay * static_cast<double>(MillisecondsPerDay)));
}

double PassRecordTime(const TrackerState& state, int record) {
  if (record < 0 || static_cast<std::size_t>(record) >= state.PassTimes.size()) return 0;
  const auto ms = ReadTimeOfDay(state.PassTimes[record]);
  return ms ? static_cast<double>(*ms) / static_cast<double>(MillisecondsPerDay) : 0;
}

// With a pass starting at 0.99, a reading of 0.01 becomes 1.01, just after the start.
double PlaceClock(double timeOfDay, double passStart) {
  double placed = timeOfDay;
  while (placed < passStart - 0.5) placed += 1;
  while (placed >= passStart + 0.5) placed -= 1;
  return placed;
}

std::optional<std::int32_t> DayNumber(int year, int month, int day) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // The ok() test turns away days such as 02/30; 1970-01-01 is day 0.
  if (month < 1 || day < 1 || !date.ok()) return std::nullopt;
  return static_cast<std::int32_t>(sys_days(date).time_since_epoch().count());
}

std::optional<std::int32_t> ReadRecordDate(std::string_view line) {
  std::size_t pos = 0;
  const auto month = ReadDigits(line, pos, 2);
  if (!month || !Take(line, pos, '/')) return std::nullopt;
  const auto day = ReadDigits(line, pos, 2);
  if (!day || !Take(line, pos, '/')) return std::nullopt;
  const auto year = ReadDigits(line, pos, 2);
  if (!year) return std::nullopt;
  return DayNumber(2000 + *year, *month, *day);
}

std::string DateText(std::int32_t day) {
  using namespace std::chrono;
  const year_month_day date{sys_days{days{day}}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%02d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
  return text;
}

double PassClock(TrackerState& state, double timeOfDay) {
  if (!state.PassDated) return PlaceClock(timeOfDay, PassRecordTime(state, 1));
  // Readings come every frame, so a step back of more than half a day is midnight.
  if (timeOfDay < state.ClockLastRead - 0.5) ++state.ClockDays;
  // A jump forward of more than half a day means the clock went back over midnight, so a day is
  // taken off.
  if (timeOfDay > state.ClockLastRead + 0.5) --state.ClockDays;
  state.ClockLastRead = timeOfDay;
  return state.ClockDays + timeOfDay;
}

// Steps through the records instead of jumping to one, since the day count depends on each fall in
// time along the way.
PassTimeline::PassTimeline(const TrackerState& state, int record)
    : state_(state), timeOfDay_(PassRecordTime(state, 1)) {
  while (record_ < record) next();
}

void PassTimeline::next() {
  ++record_;
  const double t = PassRecordTime(state_, record_);
  // A fall, as from 0.999 to 0.001, means midnight lies between the two records; equal times leave
  // the day unchanged.
  if (t < timeOfDay_) ++days_;
  timeOfDay_ = t;
}

}  // namespace orv
