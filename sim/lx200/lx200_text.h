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

// How much a reader forgives. `Standard`: only the documented form, nothing after it.
// `Any`: bytes after the form are ignored and, where said, other separators serve.
enum class TextForms { Standard, Any };

// Reads "HH:MM:SS" or "HH:MM.T" (leading blanks allowed); nothing when malformed or out of
// range.
std::optional<double> ParseRaText(std::string_view text, TextForms forms = TextForms::Any);
// Reads "sDD*MM:SS", "sDD*MM" or "sDD*MM.T". `Any` takes any single non-digit separators,
// so the degree sign, '*', ':' and the "+00d00m00s" form all serve, and no sign; `Standard`
// wants the sign, ':', '*' or the degree sign after the degrees and ':' after the minutes.
std::optional<double> ParseDecText(std::string_view text, TextForms forms = TextForms::Any);
// A site longitude, west positive: "DDD*MM" with an optional sign (`Standard`: three digits
// of degrees, or two, and the Dec separators; `Any`: one to three digits, any separator).
// Degrees west, 0..360 or -180..180.
std::optional<double> ParseLongitudeText(std::string_view text, TextForms forms);
// The hours to add to local time to get UTC: "sHH" or "sHH.H", sign optional, -24..24.
std::optional<double> ParseUtcOffsetText(std::string_view text);
// "HH:MM:SS" to seconds of the day.
std::optional<double> ParseClockText(std::string_view text, TextForms forms = TextForms::Any);
struct DateValue {
  int year, month, day;
};
// "MM/DD/YY"; years 00-99 are 2000-2099.
std::optional<DateValue> ParseDateText(std::string_view text, TextForms forms = TextForms::Any);

}  // namespace orv::sim
