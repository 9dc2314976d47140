#pragma once
// The TimeZone parameter orvane10f will load a path file with: from Param10f.txt in a
// folder, or the program's default when the file is missing or its value unusable.

#include <string>

namespace orv::predict {

struct TimeZoneParam {
  int hours = 0;
  std::string source;  // where the value came from, for the operator
};

// Reads, never writes: unlike the program, it makes no new parameter file.
TimeZoneParam ReadTimeZoneParam(const std::string& paramFile);

}  // namespace orv::predict
