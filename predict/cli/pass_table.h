#pragma once
// The passes as an aligned table: local time and UTC, rise, highest point and set with
// compass points, the highest altitude, the length and the visible part.

#include <string>
#include <vector>

#include "predict/pass_finder.h"

namespace orv::predict {

struct PassRow {
  std::string satellite;
  Pass pass;
  long localOffsetSeconds = 0;  // the computer's offset from UTC at the pass
};

std::string PassTableText(const std::vector<PassRow>& rows);

}  // namespace orv::predict
