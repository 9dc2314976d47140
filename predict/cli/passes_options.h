#pragma once
// The command line of orvane10f-passes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "predict/observer.h"

namespace orv::predict {

struct PassesOptions {
  std::string tleFile;
  std::string satellite;  // empty: every satellite of the file
  Site site;
  std::optional<double> fromUnix;  // empty: now
  double hours = 48;
  double minAltitudeDeg = 10;
  bool visibleOnly = false;
  bool refraction = true;
  int writePass = 0;  // 1-based row of the table to write; 0 writes none
  std::string outFile = "satpath.txt";
  bool showHelp = false;
};

struct PassesCommandLine {
  PassesOptions options;
  std::string error;  // empty when the arguments made sense
};

PassesCommandLine ParsePassesCommandLine(const std::vector<std::string>& arguments);
std::string PassesUsageText();

// "LAT,LON" or "LAT,LON,HEIGHT_M", degrees, east positive.
std::optional<Site> ParseSiteText(std::string_view text);

// "YYYY-MM-DDTHH:MM[:SS]" in UTC, with an optional trailing "Z"; a blank may stand for the T.
std::optional<double> ParseUtcText(std::string_view text);

}  // namespace orv::predict
