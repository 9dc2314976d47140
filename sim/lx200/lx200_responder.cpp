#include "sim/lx200/lx200_responder.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "sim/lx200/star_catalogue.h"

namespace orv::sim {
namespace {

// True when `command` is `name` followed by an argument (blanks before it skipped).
bool Takes(std::string_view command, std::string_view name, std::string_view& argument) {
  if (command.substr(0, name.size()) != name) return false;
  argument = command.substr(name.size());
  while (!argument.empty() && argument.front() == ' ') argument.remove_prefix(1);
  return true;
}

std::string Terminated(std::string text) { return text + "#"; }

std::string Answer(bool ok) { return ok ? "1" : "0"; }

TextForms FormsOf(const Dialect& dialect) {
  return dialect.standardForms ? TextForms::Standard : TextForms::Any;
}

std::string DateText(DateValue date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year % 100);
  return text;
}

std::string UtcOffsetText(double hoursToAdd) {
  char text[32];
  std::snprintf(text, sizeof text, "%+03d", static_cast<int>(std::lround(hoursToAdd)));
  return text;
}

// An altitude limit as ":Gh#" and ":Go#" give it: whole degrees and the degree sign, the
// sign only where it is needed or always.
std::string LimitText(double degrees, bool signAlways) {
  char text[32];
  const int whole = static_cast<int>(std::lround(degrees));
  std::snprintf(text, sizeof text, signAlways ? "%+03d%c" : "%02d%c", whole, kDegreeSign);
  return text;
}

std::string TwelveHourClockText(double secondsOfDay) {
  const std::string text = ClockText(secondsOfDay);
  int hours = (text[0] - '0') * 10 + (text[1] - '0');
  hours = hours % 12 == 0 ? 12 : hours % 12;
  char hh[8];
  std::snprintf(hh, sizeof hh, "%02d", hours);
  return hh + text.substr(2);
}

// ":GW#": the mount (A alt-az, P polar, G German), tracking (T), aligned (1).
std::string StatusText(char alignment) {
  const char mount = alignment == 'A' || alignment == 'L' ? 'A' : (alignment == 'G' ? 'G' : 'P');
  return std::string{mount, 'T', '1'};
}

// Queries: ":G" + what + "#". RA, Dec, altitude and azimuth follow the precision
// (":U#"); the sidereal time and the site do not.
std::string Query(MountModel& mount, const Dialect& dialect, std::string_view what) {
  const bool high = mount.highPrecision();
  const Pointing p = mount.pointing();
  const SimConfig& site = mount.config();
  // :GR#  ->  HH:MM:SS#  or  HH:MM.T#     telescope RA
  if (what == "R") return Terminated(RaText(p.raHours, high));
  // :GD#  ->  sDD\xDFMM:SS#  or  sDD\xDFMM#   telescope Dec
  if (what == "D") return Terminated(DecText(p.decDeg, high));
  // :Gr#, :Gd#  ->  the same for the target
  if (what == "r") return Terminated(RaText(mount.targetRa(), high));
  if (what == "d") return Terminated(DecText(mount.targetDec(), high));
  // :GA#  ->  sDD\xDFMM:SS#   altitude;  :GZ#  ->  DDD\xDFMM:SS#   azimuth
  if (what == "A") return Terminated(DecText(p.altDeg, high));
  if (what == "Z") return Terminated(AzimuthText(p.azDeg, high));
  // :GS#  ->  HH:MM:SS#   local sidereal time
  if (what == "S") return Terminated(RaText(mount.siderealHours(), true));
  // :Gt#  ->  sDD\xDFMM#   latitude;  :Gg#  ->  sDDD\xDFMM#   longitude, west positive
  if (what == "t") return Terminated(LatitudeText(site.latitudeDeg));
  if (what == "g") return Terminated(LongitudeText(-site.longitudeEastDeg));
  // :GG#  ->  sHH#   hours to add to local time to get UTC
  if (what == "G") return Terminated(UtcOffsetText(-site.utcOffsetHours));
  // :GL#  ->  HH:MM:SS#   local time, 24 hours;  :Ga#  ->  the same on a 12-hour clock
  if (what == "L") return Terminated(ClockText(mount.localSecondsOfDay()));
  if (what == "a") return Terminated(TwelveHourClockText(mount.localSecondsOfDay()));
  // :GC#  ->  MM/DD/YY#   local date
  if (what == "C") return Terminated(DateText(mount.localDate()));
  // :Gc#  ->  24#   the clock's format
  if (what == "c") return "24#";
  // :GM#, :GN#, :GO#, :GP#  ->  the names of the four stored sites
  if (what == "M") return "Site 1#";
  if (what == "N") return "Site 2#";
  if (what == "O") return "Site 3#";
  if (what == "P") return "Site 4#";
  // :GT#  ->  TT.T#   the tracking rate, in sidereal "Hertz" of the drive (60.1 sidereal)
  if (what == "T") return "60.1#";
  // :Gh#  ->  sDD\xDF#   high limit;  :Go#  ->  DD\xDF#   lower limit (the horizon)
  if (what == "h") return Terminated(LimitText(site.highLimitDeg, true));
  if (what == "o") return Terminated(LimitText(site.horizonDeg, site.horizonDeg < 0));
  // :GW#  ->  mount, tracking and alignment state
  if (what == "W") return Terminated(StatusText(site.alignment));
  // :GVP#, :GVN#, :GVF#, :GVD#, :GVT#  ->  product, version, both, firmware date and time
  if (what == "VP") return Terminated(std::string(dialect.product));
  if (what == "VN") return Terminated(std::string(dialect.firmware));
  if (what == "VF") return Terminated(std::string(dialect.product) + " " + std::string(dialect.firmware));
  if (what == "VD") return "Jan 01 2026#";
  if (what == "VT") return "00:00:00#";
  return {};
}

std::string SelectStar(MountModel& mount, std::string_view arg) {
  int number = 0;
  const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), number);
  if (error != std::errc() || end == arg.data()) return {};
  if (const auto star = FindStar(number)) {
    mount.setTargetRa(star->raHours);
    mount.setTargetDec(star->decDeg);
  }
  return {};
}

std::string Goto(MountModel& mount, const Dialect& dialect) {
  switch (mount.gotoTarget()) {
    case GotoAnswer::Slewing:
      return "0";
    case GotoAnswer::Restarted:
      return "5";
    case GotoAnswer::BelowHorizon:
      return std::string(dialect.belowHorizon);
    case GotoAnswer::AboveLimit:
      return std::string(dialect.aboveLimit);
  }
  return "0";
}

// Whole degrees, as ":So" and ":Sh" take them ("DD*" or "DD").
std::optional<double> WholeDegrees(std::string_view arg) {
  int value = 0;
  const char* first = arg.data() + (!arg.empty() && arg.front() == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(first, arg.data() + arg.size(), value);
  if (error != std::errc() || end == first) return std::nullopt;
  const std::string_view rest(end, static_cast<std::size_t>(arg.data() + arg.size() - end));
  if (!rest.empty() && rest != "*" && rest != std::string_view(&kDegreeSign, 1)) return std::nullopt;
  if (value < -90 || value > 90) return std::nullopt;
  return value;
}

// Set commands answer "1" when taken and "0" when the argument is malformed; an empty
// text when `command` is none of them.
std::string Set(MountModel& mount, const Dialect& dialect, std::string_view command) {
  const TextForms forms = FormsOf(dialect);
  std::string_view arg;
  // :Sr HH:MM:SS#  or  :SrHH:MM.T#  ->  1 | 0   target RA
  if (Takes(command, "Sr", arg)) {
    const auto ra = ParseRaText(arg, forms);
    if (ra) mount.setTargetRa(*ra);
    return Answer(ra.has_value());
  }
  // :Sd sDD*MM:SS#  ->  1 | 0   target Dec
  if (Takes(command, "Sd", arg)) {
    const auto dec = ParseDecText(arg, forms);
    if (dec) mount.setTargetDec(*dec);
    return Answer(dec.has_value());
  }
  // :SL HH:MM:SS#  ->  1 | 0   local time
  if (Takes(command, "SL", arg)) {
    const auto t = ParseClockText(arg, forms);
    if (t) mount.setLocalTime(*t);
    return Answer(t.has_value());
  }
  // :St sDD*MM#  ->  1 | 0   site latitude
  if (Takes(command, "St", arg)) {
    const auto latitude = ParseDecText(arg, forms);
    if (latitude) mount.setLatitude(*latitude);
    return Answer(latitude.has_value());
  }
  // :Sg DDD*MM#  ->  1 | 0   site longitude, west positive
  if (Takes(command, "Sg", arg)) {
    const auto west = ParseLongitudeText(arg, forms);
    if (west) mount.setLongitudeEast(-*west);
    return Answer(west.has_value());
  }
  // :SG sHH.H#  ->  1 | 0   hours to add to local time to get UTC
  if (Takes(command, "SG", arg)) {
    const auto hours = ParseUtcOffsetText(arg);
    if (hours) mount.setUtcOffset(-*hours);
    return Answer(hours.has_value());
  }
  // :So DD*#, :Sh DD#  ->  1 | 0   lowest and highest altitude of a goto
  if (Takes(command, "So", arg) || Takes(command, "Sh", arg)) {
    const auto degrees = WholeDegrees(arg);
    if (degrees) command[1] == 'o' ? mount.setHorizon(*degrees) : mount.setHighLimit(*degrees);
    return Answer(degrees.has_value());
  }
  // :Sw N#  ->  1 | 0   the fastest slew, 2 to 8 degrees a second
  if (Takes(command, "Sw", arg)) return Answer(arg.size() == 1 && arg[0] >= '2' && arg[0] <= '8');
  return {};
}

std::string RespondText(MountModel& mount, const Dialect& dialect, std::string_view command) {
  // A "#" with no command before it: refused where the dialect says so.
  if (command.empty()) return dialect.refusesStrayTerminator ? "0" : "";
  if (command[0] == 'S') return Set(mount, dialect, command);

  // :MS#  ->  0 (slewing), 5 (a running slew abandoned for this one), or the dialect's
  // refusal (1 below the horizon, 2 above the limit)
  if (command == "MS") return Goto(mount, dialect);
  // :Mn#, :Ms#, :Me#, :Mw#  ->  nothing; move at the selected rate until stopped
  if (command.size() == 2 && command[0] == 'M') {
    mount.startMove(command[1]);
    return {};
  }
  // :Q#  ->  nothing; stop every motion, a goto included
  if (command == "Q") {
    mount.stopAll();
    return {};
  }
  // :Qn#, :Qs#, :Qe#, :Qw#  ->  nothing; stop that move
  if (command.size() == 2 && command[0] == 'Q') {
    mount.stopMove(command[1]);
    return {};
  }
  // :RS#, :RM#, :RC#, :RG#  ->  nothing; slew, find, centre, guide rate for the moves
  if (command == "RS") mount.setMoveRate(MoveRate::Slew);
  if (command == "RM") mount.setMoveRate(MoveRate::Find);
  if (command == "RC") mount.setMoveRate(MoveRate::Centre);
  if (command == "RG") mount.setMoveRate(MoveRate::Guide);
  if (command[0] == 'R') return {};

  // :U#  ->  nothing; toggles high and low precision
  if (command == "U") {
    mount.togglePrecision();
    return {};
  }
  // :P#  ->  "HIGH PRECISION" or "LOW PRECISION" (no "#"); toggles the precise goto
  if (command == "P") return mount.togglePrecisePointing() ? "HIGH PRECISION" : "LOW PRECISION";
  // :AA#, :AP#, :AL#  ->  nothing; alt-azimuth, polar or land alignment, as ACK then says
  if (command == "AA" || command == "AP" || command == "AL") {
    mount.setAlignment(command[1]);
    return {};
  }
  // :LS n#  or  :LSn#  ->  nothing; the catalogue star becomes the target
  if (std::string_view arg; Takes(command, "LS", arg)) return SelectStar(mount, arg);
  // :CM#  ->  a text ended by "#"; the telescope is taken to point at the target
  if (command == "CM" || command == "CMR") {
    mount.syncOnTarget();
    return dialect.id == DialectId::OnStep ? "N/A#" : " Coordinates     matched.        #";
  }
  // :D#  ->  a bar (0x7F) and "#" while slewing, "#" otherwise
  if (command == "D") return mount.pointing().slewing ? "\x7F#" : "#";

  // :F+#, :F-#, :FQ#  ->  nothing; focuser in, out, stop;  :FS#, :FF#  slow, fast
  if (command == "F+") mount.focus(+1);
  if (command == "F-") mount.focus(-1);
  if (command == "FQ") mount.focus(0);
  if (command == "FS") mount.setFocusFast(false);
  if (command == "FF") mount.setFocusFast(true);
  if (command[0] == 'F') return {};

  if (command[0] == 'G') return Query(mount, dialect, command.substr(1));
  return {};
}

// :SC MM/DD/YY#  ->  0, or 1 and the dialect's two texts (in one burst or with a pause
// between them while the controller recomputes), or 1 alone
Reply DateReply(MountModel& mount, const Dialect& dialect, std::string_view arg) {
  const auto date = ParseDateText(arg, FormsOf(dialect));
  if (!date) return {{0, "0"}};
  mount.setLocalDate(*date);
  const std::string first(dialect.dateFirstText), second(dialect.dateSecondText);
  switch (dialect.date) {
    case DateAnswer::Paused:
      return {{0, "1" + first}, {kDatePauseSeconds, second}};
    case DateAnswer::Burst:
      return {{0, "1" + first + second}};
    case DateAnswer::DigitOnly:
      break;
  }
  return {{0, "1"}};
}

}  // namespace

std::string ReplyText(const Reply& reply) {
  std::string text;
  for (const ReplyPart& part : reply) text += part.text;
  return text;
}

void CommandFramer::feed(std::string_view bytes, std::vector<std::string>& commands) {
  for (const char c : bytes) {
    if (!inCommand_) {
      // Arguments hold ":" themselves, so only a ":" outside a command starts one.
      if (c == ':') {
        inCommand_ = true;
        partial_.clear();
      } else if (c == kAck) {
        commands.emplace_back(1, kAck);
      } else if (c == '#' && dialect_.refusesStrayTerminator) {
        commands.emplace_back();
      }
    } else if (c == '#') {
      commands.push_back(partial_);
      inCommand_ = false;
      partial_.clear();
    } else if (c == ' ' && dialect_.dropsBlanks) {
      continue;
    } else if (partial_.size() < kLongest) {
      partial_ += c;
    } else {
      inCommand_ = false;
      partial_.clear();
    }
  }
}

Reply Respond(MountModel& mount, std::string_view command) {
  const Dialect& dialect = DialectFor(mount.config().dialect);
  // 0x06  ->  P, A, L or G (the alignment), or nothing
  if (command.size() == 1 && command.front() == kAck) {
    const char letter = mount.config().alignment;
    if (!letter) return {};
    return {{mount.config().ackDelaySeconds, std::string(1, letter)}};
  }
  if (std::string_view arg; Takes(command, "SC", arg)) return DateReply(mount, dialect, arg);
  std::string text = RespondText(mount, dialect, command);
  if (text.empty()) return {};
  return {{0, std::move(text)}};
}

}  // namespace orv::sim
