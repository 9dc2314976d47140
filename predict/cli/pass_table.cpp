/*
 * Lays the passes out as text in two stages: Cells turns each pass into a line of strings, then
 * PassTableText measures every column over all lines, heading included, and pads to the widest
 * cell. The heading and Cells must list the same columns in the same order, since they are matched
 * by position alone.
 */
#include "predict/cli/pass_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "predict/next_pass.h"

namespace orv::predict {

namespace {

// Skips the ten characters of the date, which Cells takes for its own column, and the separator
// after them. An offset of 0 gives UTC.
std::string Clock(double unixSeconds, long offsetSeconds) {
  return DateTimeText(unixSeconds, offsetSeconds).substr(11);
}

// m:ss, or h:mm:ss for the hours-long passes of high orbits.
std::string Length(double seconds) {
  // Rounded before it is split, so the seconds cannot show as 60: 59.6 becomes 1:00 and 3725
  // becomes 1:02:05.
  const long whole = std::lround(seconds);
  char text[48];
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  }
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  // The test keeps the unsigned subtraction from wrapping when the text is already wider than the
  // column.
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::vector<std::string> Cells(std::size_t number, const PassRow& row) {
  const Pass& p = row.pass;
  const long z = row.localOffsetSeconds;
  char altitude[16];
  std::snprintf(altitude, sizeof altitude, "%.0f", p.culmination.altitudeDeg);
  std::string visible = "no";
  if (p.visible) visible = Clock(p.visibleFromUnix, z) + "-" + Clock(p.visibleToUnix, z);
  std::string rise = Clock(p.rise.unixSeconds, z), set = Clock(p.set.unixSeconds, z);
  // Marks a time at which the satellite was already, or still, above the limit at the edge of the
  // window.
  if (p.risesBeforeWindow) rise = "(up) " + rise;
  if (p.setsAfterWindow) set += " (up)";
  return {std::to_string(number),
          row.satellite,
          DateTimeText(p.rise.unixSeconds, z).substr(0, 10),
          rise,
          Clock(p.rise.unixSeconds, 0),
          CompassPoint(p.rise.azimuthDeg),
          Clock(p.culmination.unixSeconds, z),
          Clock(p.culmination.unixSeconds, 0),
          altitude,
          CompassPoint(p.culmination.azimuthDeg),
          set,
          Clock(p.set.unixSeconds, 0),
          CompassPoint(p.set.azimuthDeg),
          Length(p.durationSeconds()),
          visible};
}

}  // namespace

std::string PassTableText(const std::vector<PassRow>& rows) {
  std::vector<std::vector<std::string>> table = {{"#", "Satellite", "Date", "Rise", "UTC", "Az", "Highest",
                                                  "UTC", "Alt", "Az", "Set", "UTC", "Az", "Length",
                                                  "Visible"}};
  for (std::size_t k = 0; k < rows.size(); ++k) table.push_back(Cells(k + 1, rows[k]));
  // Sized by the heading, so a line with more cells than the heading would run past the end.
  std::vector<std::size_t> widths(table.front().size(), 0);
  for (const auto& line : table) {
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());
  }
  std::string text;
  for (const auto& line : table) {
    std::string out;
    for (std::size_t c = 0; c < line.size(); ++c) {
      // Two blanks part the columns; the last one is not padded, so lines carry no trailing
      // blanks.
      out += c + 1 < line.size() ? Padded(line[c], widths[c] + 2) : line[c];
    }
    text += out + "\n";
  }
  return text;
}

}  // namespace orv::predict
