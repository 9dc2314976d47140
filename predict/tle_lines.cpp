/*
 * Turns the two fixed-column lines of a set into Elements. Layout checks length, line number and
 * blank columns first, which lets the later steps cut fields by column without bounds checks. Each
 * field then goes through the parser for its notation, and the first fault ends the work with a
 * message naming the columns. Values collect in a local Elements that is moved to the caller only
 * at the end, so a fault leaves the output as it was.
 */
#include "predict/tle_lines.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orv::predict {
namespace {

struct Field {
  std::size_t first;  // 1-based column, as element-set layouts are documented
  std::size_t last;
  const char* name;
};

std::string Columns(const Field& f) {
  return "columns " + std::to_string(f.first) + "-" + std::to_string(f.last) + " (" + f.name + ")";
}

// Both ends are inclusive, so columns 3-7 become offset 2, length 5. The line must have passed
// Layout, as substr throws when the start lies past the end.
std::string_view Cut(std::string_view line, const Field& f) {
  return line.substr(f.first - 1, f.last - f.first + 1);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Accepts a plain decimal with surrounding blanks and one optional sign. The sign is handled here
// because from_chars takes no plus. On failure `out` may already have been overwritten.
bool ParseDouble(std::string_view text, double& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would itself accept a minus, so without this test "+-5" would pass as -5.
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
  // The whole text must be used up. With the fixed format "1e5" stops at the e and is refused, as
  // is a number with a blank inside.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (negative) out = -out;
  // from_chars also reads the words "inf" and "nan"; they are turned down here.
  return std::isfinite(out);
}

// Reads a non-negative integer with blanks around it. An all-blank field sets 0, and `blankIsZero`
// decides whether that counts as success.
bool ParseDigits(std::string_view text, int& out, bool blankIsZero) {
  text = Trim(text);
  if (text.empty()) {
    out = 0;
    return blankIsZero;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

// Catalogue numbers past 99999 keep five columns by a leading letter (A = 10, I and O unused).
bool ParseCatalogNumber(std::string_view text, int& out) {
  if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z' && text.front() != 'I' &&
      text.front() != 'O') {
    int rest = 0;
    // ParseDigits trims blanks, so "A 123" would otherwise be read as if it were complete.
    if (text.substr(1).find(' ') != std::string_view::npos || !ParseDigits(text.substr(1), rest, false)) {
      return false;
    }
    // Each skipped letter moves the later ones down by one: B1234 is 111234, J0000 is 180000 and
    // Z9999 is 339999.
    int letter = text.front() - 'A' + 10;
    if (text.front() > 'I') --letter;
    if (text.front() > 'O') --letter;
    out = letter * 10000 + rest;
    return true;
  }
  return ParseDigits(text, out, false);
}

// " 12345-6" means 0.12345e-6: a sign, five mantissa digits with the point assumed before
// them, and a signed one-digit exponent.
bool ParseAssumedPoint(std::string_view text, double& out) {
  if (text.size() != 8) return false;
  const char sign = text[0];
  if (sign != ' ' && sign != '+' && sign != '-') return false;
  const char expSign = text[6];
  if ((expSign != '+' && expSign != '-') || text[7] < '0' || text[7] > '9') return false;
  std::string_view mantissa = text.substr(1, 5);
  if (mantissa.front() == ' ') mantissa = Trim(mantissa);
  double m = 0;
  for (char c : mantissa) {
    if (c < '0' || c > '9') return false;
  }
  if (mantissa.empty() || !ParseDouble("0." + std::string(mantissa), m)) return false;
  const int exponent = (expSign == '-' ? -1 : 1) * (text[7] - '0');
  // "-11606-4" gives m = 0.11606 and exponent -4, hence -0.000011606.
  out = (sign == '-' ? -m : m) * std::pow(10.0, exponent);
  return true;
}

// Julian date of 0h UTC on January 1 of a Gregorian year between 1901 and 2099.
double JulianDateOfNewYear(int year) { return 367.0 * year - std::floor(7.0 * year / 4.0) + 31 + 1721013.5; }

constexpr Field kNumber1{3, 7, "satellite number"};
constexpr Field kDesignator{10, 17, "international designator"};
constexpr Field kEpochYear{19, 20, "epoch year"};
constexpr Field kEpochDay{21, 32, "epoch day of year"};
constexpr Field kNdot{34, 43, "first derivative of mean motion"};
constexpr Field kNddot{45, 52, "second derivative of mean motion"};
constexpr Field kBstar{54, 61, "drag term BSTAR"};
constexpr Field kNumber2{3, 7, "satellite number"};
constexpr Field kInclination{9, 16, "inclination"};
constexpr Field kRaan{18, 25, "right ascension of the ascending node"};
constexpr Field kEccentricity{27, 33, "eccentricity"};
constexpr Field kArgPerigee{35, 42, "argument of perigee"};
constexpr Field kMeanAnomaly{44, 51, "mean anomaly"};
constexpr Field kMeanMotion{53, 63, "mean motion"};
constexpr Field kRevolution{64, 68, "revolution number"};

// Columns that must be blank between fields, 1-based. A character lost or added earlier in the
// line usually pushes a digit into one of them, which is reported as a shift instead of as a
// puzzling field value.
constexpr std::size_t kBlanks1[] = {2, 9, 18, 33, 44, 53, 62, 64};
constexpr std::size_t kBlanks2[] = {2, 8, 17, 26, 34, 43, 52};

std::optional<TleFault> Layout(int lineOfSet, std::string_view line, const std::size_t* blanks,
                               std::size_t count) {
  const char expected = lineOfSet == 1 ? '1' : '2';
  // The length comes first, since the column lookups below index the line directly.
  if (line.size() != kTleLineLength) {
    return TleFault{lineOfSet, "the line is " + std::to_string(line.size()) +
                                   " characters long, an element line has " + std::to_string(kTleLineLength)};
  }
  if (line[0] != expected) {
    return TleFault{lineOfSet, std::string("column 1 should be the line number ") + expected};
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (line[blanks[i] - 1] != ' ') {
      return TleFault{lineOfSet,
                      "column " + std::to_string(blanks[i]) + " should be blank: the columns are shifted"};
    }
  }
  return std::nullopt;
}

}  // namespace

// Sums everything before the last column; letters, points, blanks and plus signs count nothing.
// The example line in the header sums to 157, so its last digit is 7.
int TleChecksum(std::string_view line) {
  int sum = 0;
  for (char c : line.substr(0, kTleLineLength - 1)) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return sum % 10;
}

std::optional<TleFault> ParseTlePair(std::string_view line1, std::string_view line2, Elements& out) {
  if (auto fault = Layout(1, line1, kBlanks1, std::size(kBlanks1))) return fault;
  if (auto fault = Layout(2, line2, kBlanks2, std::size(kBlanks2))) return fault;
  auto bad = [](int lineOfSet, const Field& f) {
    return TleFault{lineOfSet, Columns(f) + " is not a valid number"};
  };

  Elements e;
  int number2 = 0;
  if (!ParseCatalogNumber(Cut(line1, kNumber1), e.catalogNumber)) return bad(1, kNumber1);
  if (!ParseCatalogNumber(Cut(line2, kNumber2), number2)) return bad(2, kNumber2);
  // The numbers are compared after parsing, so leading zeros and leading blanks make no
  // difference.
  if (number2 != e.catalogNumber) {
    return TleFault{2, "satellite number " + std::string(Trim(Cut(line2, kNumber2))) +
                           " differs from line 1's " + std::string(Trim(Cut(line1, kNumber1)))};
  }
  e.internationalDesignator = std::string(Trim(Cut(line1, kDesignator)));

  int year = 0;
  double day = 0;
  if (!ParseDigits(Cut(line1, kEpochYear), year, false)) return bad(1, kEpochYear);
  // Day 1.0 is 0h on January 1. The upper bound lets in all of day 366 of a leap year.
  if (!ParseDouble(Cut(line1, kEpochDay), day) || day < 1 || day >= 367) return bad(1, kEpochDay);
  // Two-digit years 57 to 99 are 1957 to 1999, and 00 to 56 are 2000 to 2056, all within the range
  // JulianDateOfNewYear works for.
  year += year < 57 ? 2000 : 1900;
  const double wholeDays = std::floor(day);
  // The day count starts at 1, hence the -1. Epoch 08264.51782528 gives 2454466.5 + 264 - 1 =
  // 2454729.5, with 0.51782528 kept apart so that the large number does not eat its digits.
  e.epochJd = JulianDateOfNewYear(year) + wholeDays - 1;
  e.epochJdFraction = day - wholeDays;

  if (!ParseDouble(Cut(line1, kNdot), e.meanMotionDot)) return bad(1, kNdot);
  if (!ParseAssumedPoint(Cut(line1, kNddot), e.meanMotionDdot)) return bad(1, kNddot);
  if (!ParseAssumedPoint(Cut(line1, kBstar), e.bstar)) return bad(1, kBstar);

  // Ties a field to the member of `e` it fills, so that one loop can parse and range-check all
  // four angles. The limits are inclusive: 360 is accepted.
  struct Angle {
    const Field& field;
    double& value;
    double limit;
  };
  for (const Angle& a :
       {Angle{kInclination, e.inclinationDeg, 180}, Angle{kRaan, e.raanDeg, 360},
        Angle{kArgPerigee, e.argPerigeeDeg, 360}, Angle{kMeanAnomaly, e.meanAnomalyDeg, 360}}) {
    if (!ParseDouble(Cut(line2, a.field), a.value)) return bad(2, a.field);
    if (a.value < 0 || a.value > a.limit) {
      return TleFault{
          2, Columns(a.field) + " is outside 0 to " + std::to_string(static_cast<int>(a.limit)) + " degrees"};
    }
  }
  const std::string_view eccentricity = Cut(line2, kEccentricity);
  // The field is digits with the point assumed before them: "0006703" is 0.0006703, so the value
  // is always below 1. The digit test also refuses a trailing blank, which ParseDouble would trim
  // away.
  for (char c : eccentricity) {
    if (c < '0' || c > '9') return bad(2, kEccentricity);
  }
  if (!ParseDouble("0." + std::string(eccentricity), e.eccentricity)) return bad(2, kEccentricity);
  if (!ParseDouble(Cut(line2, kMeanMotion), e.meanMotionRevPerDay)) return bad(2, kMeanMotion);
  // A blank revolution number is accepted as 0, unlike the other integer fields.
  if (!ParseDigits(Cut(line2, kRevolution), e.revolutionNumber, true)) return bad(2, kRevolution);
  out = std::move(e);
  return std::nullopt;
}

}  // namespace orv::predict
