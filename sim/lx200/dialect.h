#pragma once
// The ways LX200 controllers differ on the wire. A Meade LX200 classic, an Autostar hand
// controller and OnStep firmware share the command set but not its edges: which
// coordinate texts they take, what a date change answers and when, how a refused goto
// reads, what ACK says. `Lenient` takes any separators and any stray "#", as no real
// controller does, for programs that have not learnt the standard forms yet.

#include <optional>
#include <string>
#include <string_view>

namespace orv::sim {

enum class DialectId { Meade, Autostar, OnStep, Lenient };

// What ":SC MM/DD/YY#" answers after the "1" of a good date.
enum class DateAnswer {
  Paused,     // the first text, a pause while the planets are recomputed, then the second
  Burst,      // both texts at once
  DigitOnly,  // no texts at all
};

struct Dialect {
  DialectId id;
  std::string_view name;
  // Coordinates only in the documented forms: sDD*MM[:SS] with ':', '*' or the degree
  // byte after the degrees and ':' after the minutes, HH:MM:SS or HH:MM.T, nothing after.
  bool standardForms;
  // A "#" outside a command is an empty command, answered "0" as malformed.
  bool refusesStrayTerminator;
  // Blanks anywhere in a command are dropped before it is read.
  bool dropsBlanks;
  DateAnswer date;
  std::string_view dateFirstText;   // "Updating Planetary Data#" in the family's wording
  std::string_view dateSecondText;  // the line of blanks and its "#"
  // The whole answer of ":MS#" for a target below the horizon and above the high limit.
  std::string_view belowHorizon;
  std::string_view aboveLimit;
  char ackLetter;  // the alignment letter the family answers when none is configured
  std::string_view product;
  std::string_view firmware;
};

const Dialect& DialectFor(DialectId id);
// By its command-line name ("meade", "autostar", "onstep", "lenient").
std::optional<DialectId> DialectNamed(std::string_view name);
// "meade|autostar|onstep|lenient", for usage texts.
std::string DialectNames();

}  // namespace orv::sim
