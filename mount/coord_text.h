#pragma once
// The RA and Dec texts of the LX200 command set and of the path file. Texts are byte
// strings; the mount's degree sign is the single byte 0xDF and passes through unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The mount's degree sign, as it arrives on the wire.
inline constexpr char kDegreeSign = '\xDF';

// Reads an RA text by column: "HH:MM:SS" (with or without its "#") or "HH.fffff". Hours,
// reduced below 24. Missing columns count as 0; nothing is ever reported.
double ParseRA(std::string_view text);

// Reads a Dec text by column: "sDD?MM?SS" (any separators) or "sDD.fffff". Degrees; an
// empty text is 0.
double ParseDec(std::string_view text);

// "HH:MM:SS" for the mount's set-target command; milliseconds are dropped.
std::string FormatRA(double hours);

// "sDD\xDFMM:SS" for the mount's set-target command; seconds rounded, carried upward.
std::string FormatDec(double degrees);

// "HHhMMmSSs" for the window's labels, or "NOT SET" when the text is too short.
std::string RADisplayText(std::string_view text);

// "sDDdMM'SS\"" for the window's labels, or "NOT SET" when the text is too short.
std::string DecDisplayText(std::string_view text);

// The site latitude as the mount gives it to ":Gt#", without its "#": sign, degrees, a
// separator, minutes and optionally ":SS" seconds. Degrees; nothing when the text has
// another shape or a value out of range.
std::optional<double> ParseLatitudeText(std::string_view text);

}  // namespace orv
