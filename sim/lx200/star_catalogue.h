#pragma once
// The mount's small library of bright stars, selected by number with ":LS n#". Positions
// are J2000, to the arc-second, which is all a goto needs.

#include <optional>
#include <string_view>

namespace orv::sim {

struct CatalogueStar {
  int number;
  std::string_view name;
  double raHours;
  double decDeg;
};

std::optional<CatalogueStar> FindStar(int number);

}  // namespace orv::sim
