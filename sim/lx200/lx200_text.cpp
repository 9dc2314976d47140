/*
 * The coordinate writers turn a value into a whole count of the smallest unit shown, rounding
 * once, and split that count with integer division, so the parts cannot disagree. The readers skip
 * leading blanks, take a sign where the form has one, check digits at expected positions, test the
 * ranges, and give nothing on failure instead of a partial value. The functions keep no state, so
 * calls may come in any order.
 */
#include "sim/lx200/lx200_text.h"

#include <cmath>
#include <cstdio>

#include "sim/lx200/sky_math.h"

namespace orv::sim {
namespace {

// A non-negative value in whole steps of 1/stepsPerUnit, rounded, so that 59.9999 minutes
// carry into the next degree instead of showing as 60.
long long Steps(double value, double stepsPerUnit) { return std::llround(value * stepsPerUnit); }

std::string_view SkipBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view t, std::size_t pos, std::size_t count, int& value) {
  // Tested before any indexing, so a short text fails instead of being read past its end. After a
  // false return `value` may hold part of a number.
  if (pos + count > t.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!IsDigit(t[i])) return false;
    value = value * 10 + (t[i] - '0');
  }
  return true;
}

// Reads one or more digits at `pos`, moving it past them.
bool Number(std::string_view t, std::size_t& pos, int& value) {
  // At most three digits are taken, which also keeps `value` from overflowing. A fourth is left at
  // `pos` for the caller to refuse: "1234" reads as 123 with `pos` at the 4.
  const std::size_t start = pos;
  value = 0;
  while (pos < t.size() && IsDigit(t[pos]) && pos - start < 3) value = value * 10 + (t[pos++] - '0');
  return pos > start;
}

}  // namespace

std::string RaText(double hours, bool high) {
  char text[32];
  const double h = Wrap(hours, 24.0);
  if (high) {
    // The remainder is taken after the rounding: 23:59:59.6 is 86399.6 seconds, rounds to 86400
    // and shows as 00:00:00, not 24:00:00.
    const long long seconds = Steps(h, 3600.0) % 86400;
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else {
    // Counts tenths of a minute, 600 to the hour: 12.5 hours is 7500, giving 12, then 750 % 60 =
    // 30, then 0, written "12:30.0".
    const long long tenths = Steps(h, 600.0) % 14400;
    std::snprintf(text, sizeof text, "%02lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  }
  return text;
}

std::string DecText(double degrees, bool high) {
  // The sign is written apart from the degrees because zero whole degrees would lose it: -0.5
  // comes out as minus, 00 degrees, 30 minutes.
  const char sign = degrees < 0 ? '-' : '+';
  const double a = std::fabs(degrees);
  char text[32];
  if (high) {
    const long long whole = Steps(a, 3600.0);
    std::snprintf(text, sizeof text, "%c%02lld%c%02lld:%02lld", sign, whole / 3600, kDegreeSign,
                  whole / 60 % 60, whole % 60);
  } else {
    const long long whole = Steps(a, 60.0);
    std::snprintf(text, sizeof text, "%c%02lld%c%02lld", sign, whole / 60, kDegreeSign, whole % 60);
  }
  return text;
}

std::string LatitudeText(double degrees) { return DecText(degrees, false); }

std::string LongitudeText(double westDegrees) {
  const char sign = westDegrees < 0 ? '-' : '+';
  const long long minutes = Steps(std::fabs(westDegrees), 60.0);
  char text[32];
  std::snprintf(text, sizeof text, "%c%03lld%c%02lld", sign, minutes / 60, kDegreeSign, minutes % 60);
  return text;
}

std::string AzimuthText(double degrees, bool high) {
  const double a = Wrap(degrees, 360.0);
  char text[32];
  if (high) {
    // Rounding can reach a full turn, as 359.99999 degrees does, and the remainder brings that
    // back to 000.
    const long long whole = Steps(a, 3600.0) % (360 * 3600);
    std::snprintf(text, sizeof text, "%03lld%c%02lld:%02lld", whole / 3600, kDegreeSign, whole / 60 % 60,
                  whole % 60);
  } else {
    const long long whole = Steps(a, 60.0) % (360 * 60);
    std::snprintf(text, sizeof text, "%03lld%c%02lld", whole / 60, kDegreeSign, whole % 60);
  }
  return text;
}

std::string ClockText(double secondsOfDay) {
  // Rounded down, unlike the angles: a clock shows a second until it is over, so 59.9 reads
  // 00:00:59.
  const auto s = static_cast<long long>(std::floor(Wrap(secondsOfDay, 86400.0)));
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

std::optional<double> ParseRaText(std::string_view text, TextForms forms) {
  const std::string_view t = SkipBlanks(text);
  const bool standard = forms == TextForms::Standard;
  int h, m, s;
  if (!Digits(t, 0, 2, h) || t.size() < 3 || t[2] != ':' || !Digits(t, 3, 2, m)) return std::nullopt;
  double seconds = 0;
  if (t.size() >= 8 && t[5] == ':' && Digits(t, 6, 2, s) && (!standard || t.size() == 8)) {
    seconds = s;
  } else if (t.size() >= 7 && t[5] == '.' && Digits(t, 6, 1, s) && (!standard || t.size() == 7)) {
    // A tenth of a minute is six seconds: "05:30.5" gives 30 seconds, so about 5.50833 hours.
    seconds = s * 6.0;
  } else {
    return std::nullopt;
  }
  if (h > 23 || m > 59 || seconds >= 60) return std::nullopt;
  return h + m / 60.0 + seconds / 3600.0;
}

namespace {

bool IsDegreeSeparator(char c) { return c == ':' || c == '*' || c == kDegreeSign; }

// The documented angle: `degreeDigits` digits, a degree separator, two digits of minutes
// and optionally ":SS"; nothing after.
std::optional<double> StandardAngle(std::string_view t, std::size_t degreeDigits) {
  int d, m, s = 0;
  if (!Digits(t, 0, degreeDigits, d) || t.size() <= degreeDigits || !IsDegreeSeparator(t[degreeDigits]) ||
      !Digits(t, degreeDigits + 1, 2, m))
    return std::nullopt;
  const std::size_t minutesEnd = degreeDigits + 3;
  // The length picks the form. With two degree digits, "45*30" has 5 characters and "45*30:15" has
  // 8; other lengths are refused.
  if (t.size() == minutesEnd + 3) {
    if (t[minutesEnd] != ':' || !Digits(t, minutesEnd + 1, 2, s)) return std::nullopt;
  } else if (t.size() != minutesEnd) {
    return std::nullopt;
  }
  if (m > 59 || s > 59) return std::nullopt;
  return d + m / 60.0 + s / 3600.0;
}

// Any single non-digit separators: one to three digits of degrees, two of minutes, then
// ".T" tenths of minutes or a separator and two digits of seconds, or nothing.
std::optional<double> AnyAngle(std::string_view t) {
  std::size_t pos = 0;
  int d, m, s = 0;
  if (!Number(t, pos, d) || pos >= t.size() || IsDigit(t[pos])) return std::nullopt;
  ++pos;  // the degree separator, whatever it is
  if (!Digits(t, pos, 2, m)) return std::nullopt;
  pos += 2;
  double seconds = 0;
  // A point means tenths, whatever follows: "45*30.15" takes the 1 as 6 seconds and ignores the 5.
  // A tail that fits neither form is ignored too and leaves the seconds at zero.
  if (pos + 1 < t.size() && t[pos] == '.' && Digits(t, pos + 1, 1, s)) {
    seconds = s * 6.0;
  } else if (pos + 2 < t.size() && !IsDigit(t[pos]) && Digits(t, pos + 1, 2, s)) {
    seconds = s;
  }
  if (m > 59 || seconds >= 60) return std::nullopt;
  return d + m / 60.0 + seconds / 3600.0;
}

// Reads a leading '+' or '-' into `sign`; false when there is none.
bool TakeSign(std::string_view& t, double& sign) {
  if (t.empty() || (t.front() != '+' && t.front() != '-')) return false;
  sign = t.front() == '-' ? -1 : 1;
  t.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<double> ParseDecText(std::string_view text, TextForms forms) {
  std::string_view t = SkipBlanks(text);
  double sign = 1;
  const bool hasSign = TakeSign(t, sign);
  if (forms == TextForms::Standard && !hasSign) return std::nullopt;
  const auto value = forms == TextForms::Standard ? StandardAngle(t, 2) : AnyAngle(t);
  // Checked with minutes and seconds included, so exactly 90 degrees passes and 90 degrees 1
  // second does not. The sign is applied last, to the whole sum, which makes "-00*30" -0.5.
  if (!value || *value > 90) return std::nullopt;
  return sign * *value;
}

std::optional<double> ParseLongitudeText(std::string_view text, TextForms forms) {
  std::string_view t = SkipBlanks(text);
  double sign = 1;
  TakeSign(t, sign);
  // Clients write the degrees with "%03d", which gives two digits after a minus sign.
  const std::size_t degreeDigits = t.size() > 2 && IsDegreeSeparator(t[2]) ? 2 : 3;
  // The third character after the sign has settled the width: "-05*30" is read with two degree
  // digits, "005*30" with three.
  const auto value = forms == TextForms::Standard ? StandardAngle(t, degreeDigits) : AnyAngle(t);
  if (!value || *value > 360) return std::nullopt;
  return sign * *value;
}

std::optional<double> ParseUtcOffsetText(std::string_view text) {
  std::string_view t = SkipBlanks(text);
  double sign = 1;
  TakeSign(t, sign);
  std::size_t pos = 0;
  int hours = 0, tenths = 0;
  // `Number` would accept three digits, so the position is checked to hold the hours to two.
  if (!Number(t, pos, hours) || pos > 2) return std::nullopt;
  if (pos < t.size()) {
    // After the hours there may be a point and one digit, nothing more: "5.5" is 5.5 hours, while
    // "5.55" and "5:30" are refused.
    if (t[pos] != '.' || !Digits(t, pos + 1, 1, tenths) || t.size() != pos + 2) return std::nullopt;
  }
  const double value = hours + tenths / 10.0;
  if (value > 24) return std::nullopt;
  return sign * value;
}

std::optional<double> ParseClockText(std::string_view text, TextForms forms) {
  const std::string_view t = SkipBlanks(text);
  int h, m, s;
  if (t.size() < 8 || !Digits(t, 0, 2, h) || !Digits(t, 3, 2, m) || !Digits(t, 6, 2, s) || t[2] != ':' ||
      t[5] != ':')
    return std::nullopt;
  if (forms == TextForms::Standard && t.size() != 8) return std::nullopt;
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return h * 3600.0 + m * 60.0 + s;
}

std::optional<DateValue> ParseDateText(std::string_view text, TextForms forms) {
  const std::string_view t = SkipBlanks(text);
  int mo, d, y;
  if (t.size() < 8 || !Digits(t, 0, 2, mo) || !Digits(t, 3, 2, d) || !Digits(t, 6, 2, y) || t[2] != '/' ||
      t[5] != '/')
    return std::nullopt;
  if (forms == TextForms::Standard && t.size() != 8) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  return DateValue{2000 + y, mo, d};
}

}  // namespace orv::sim
