#pragma once
// The coordinate and clock texts of the LX200 command set, as the mount writes and reads
// them. The degree sign is the byte 0xDF, as on the hand controller's display.

#include <optional>
#include <string>
#include <string_view>

namespace orv::sim {

inline constexpr char kDegreeSign = '\xDF';

// "HH:MM:SS" (high precision) or "HH:MM.T" (low: minutes with one decimal).
std::string RaText(double hours, bool high);
// "sDD\xDFMM:SS" (high) or "sDD\xDFMM" (low).
std::string DecText(double degrees, bool high);
// Site latitude, always "sDD\xDFMM".
std::string LatitudeText(double degrees);
// Longitude as the command set counts it, west positive: "sDDD\xDFMM".
std::string LongitudeText(double westDegrees);
// Azimuth "DDD\xDFMM:SS" (high) or "DDD\xDFMM" (low).
std::string AzimuthText(double degrees, bool high);
// "HH:MM:SS" of a time of day in seconds.
std::string ClockText(double secondsOfDay);

// Reads "HH:MM:SS" or "HH:MM.T" (leading blanks allowed); nothing when malformed or out of
// range.
std::optional<double> ParseRaText(std::string_view text);
// Reads "sDD*MM:SS", "sDD*MM" or "sDD*MM.T" with any single non-digit separators, so the
// degree sign, '*', ':' and the "+00d00m00s" form all serve; sign optional.
std::optional<double> ParseDecText(std::string_view text);
// "HH:MM:SS" to seconds of the day.
std::optional<double> ParseClockText(std::string_view text);
struct DateValue {
  int year, month, day;
};
// "MM/DD/YY"; years 00-99 are 2000-2099.
std::optional<DateValue> ParseDateText(std::string_view text);

}  // namespace orv::sim
