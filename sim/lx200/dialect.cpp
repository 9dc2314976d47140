#include "sim/lx200/dialect.h"

#include <array>

namespace orv::sim {
namespace {

// The classic's texts as its display shows them (two 16-character halves), the Autostar's
// as Meade's command-set document gives them; OnStep answers ":SC" and ":MS#" with the
// digit alone.
const std::array<Dialect, 4> kDialects{{
    {DialectId::Meade, "meade", true, true, false, DateAnswer::Paused, "Updating        planetary data. #",
     "                                #", "1Object Below Horizon #", "2Object Below Higher #", 'P',
     "LX200 Classic", "4.2"},
    {DialectId::Autostar, "autostar", true, true, false, DateAnswer::Burst, "Updating Planetary Data#",
     "                              #", "1Object Below Horizon#", "2Object Below Higher#", 'A', "Autostar",
     "43Eg"},
    {DialectId::OnStep, "onstep", true, false, true, DateAnswer::DigitOnly, "", "", "1", "2", 'P', "On-Step",
     "4.24"},
    {DialectId::Lenient, "lenient", false, false, false, DateAnswer::Paused, "Updating Planetary Data#",
     "                                #", "1Object Below Horizon#", "2Object Below Higher#", 'P',
     "LX200 Simulator", "1.0"},
}};

}  // namespace

const Dialect& DialectFor(DialectId id) {
  for (const Dialect& d : kDialects)
    if (d.id == id) return d;
  return kDialects.front();
}

std::optional<DialectId> DialectNamed(std::string_view name) {
  for (const Dialect& d : kDialects)
    if (d.name == name) return d.id;
  return std::nullopt;
}

std::string DialectNames() {
  std::string names;
  for (const Dialect& d : kDialects) names += (names.empty() ? "" : "|") + std::string(d.name);
  return names;
}

}  // namespace orv::sim
