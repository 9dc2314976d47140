#include "core/local_offset.h"

#include <chrono>
#include <cmath>

namespace orv {

namespace {

double DaySeconds(const CivilDate& date) {
  using namespace std::chrono;
  const sys_days day{year{date.year} / month{static_cast<unsigned>(date.month)} /
                     static_cast<unsigned>(date.day)};
  return static_cast<double>(day.time_since_epoch().count()) * 86400.0;
}

}  // namespace

long LocalOffsetSeconds(Clock& clock) {
  const CivilDate date = clock.today();
  const double local = DaySeconds(date) + clock.timeOfDay() * 86400.0;
  double offset = local - clock.unixSeconds();
  // Midnight may fall between the readings of the date and of the time: a whole day out.
  constexpr double kEastmostZone = 14 * 3600.0, kWestmostZone = -12 * 3600.0, kSlack = 3600.0;
  if (offset > kEastmostZone + kSlack) offset -= 86400.0;
  if (offset < kWestmostZone - kSlack) offset += 86400.0;
  return 60 * std::lround(offset / 60.0);
}

}  // namespace orv
