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

// Queries: ":G" + what + "#". RA, Dec, altitude and azimuth follow the precision
// (":U#"); the sidereal time and the site do not.
std::string Query(MountModel& mount, std::string_view what) {
  const bool high = mount.highPrecision();
  const Pointing p = mount.pointing();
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
  if (what == "t") return Terminated(LatitudeText(mount.config().latitudeDeg));
  if (what == "g") return Terminated(LongitudeText(-mount.config().longitudeEastDeg));
  // :GG#  ->  sHH#   hours to add to local time to get UTC
  if (what == "G") return Terminated(UtcOffsetText(-mount.config().utcOffsetHours));
  // :GL#  ->  HH:MM:SS#   local time;  :GC#  ->  MM/DD/YY#   local date
  if (what == "L") return Terminated(ClockText(mount.localSecondsOfDay()));
  if (what == "C") return Terminated(DateText(mount.localDate()));
  // :Gc#  ->  24#   the clock's format
  if (what == "c") return "24#";
  // :GVP#, :GVN#, :GVD#, :GVT#  ->  product, version, firmware date and time
  if (what == "VP") return "LX200 Simulator#";
  if (what == "VN") return "1.0#";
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

}  // namespace

void CommandFramer::feed(std::string_view bytes, std::vector<std::string>& commands) {
  for (const char c : bytes) {
    if (!inCommand_) {
      // Arguments hold ":" themselves, so only a ":" outside a command starts one.
      if (c == ':') {
        inCommand_ = true;
        partial_.clear();
      } else if (c == kAck) {
        commands.emplace_back(1, kAck);
      }
    } else if (c == '#') {
      commands.push_back(partial_);
      inCommand_ = false;
      partial_.clear();
    } else if (partial_.size() < kLongest) {
      partial_ += c;
    } else {
      inCommand_ = false;
      partial_.clear();
    }
  }
}

std::string Respond(MountModel& mount, std::string_view command) {
  // 0x06  ->  P, A, L or G (the alignment), or nothing
  if (command.size() == 1 && command.front() == kAck) {
    const char letter = mount.config().alignment;
    return letter ? std::string(1, letter) : std::string();
  }
  if (command.empty()) return {};

  // Set commands answer "1" when taken and "0" when the argument is malformed.
  std::string_view arg;
  // :Sr HH:MM:SS#  or  :SrHH:MM.T#  ->  1 | 0   target RA
  if (Takes(command, "Sr", arg)) {
    const auto ra = ParseRaText(arg);
    if (ra) mount.setTargetRa(*ra);
    return Answer(ra.has_value());
  }
  // :Sd sDD\xDFMM:SS#  (any separators, "+00d00m00s" too)  ->  1 | 0   target Dec
  if (Takes(command, "Sd", arg)) {
    const auto dec = ParseDecText(arg);
    if (dec) mount.setTargetDec(*dec);
    return Answer(dec.has_value());
  }
  // :SL HH:MM:SS#  ->  1 | 0   local time
  if (Takes(command, "SL", arg)) {
    const auto t = ParseClockText(arg);
    if (t) mount.setLocalTime(*t);
    return Answer(t.has_value());
  }
  // :SC MM/DD/YY#  ->  0, or 1 and the display's two lines, each ended by "#"
  if (Takes(command, "SC", arg)) {
    const auto date = ParseDateText(arg);
    if (!date) return "0";
    mount.setLocalDate(*date);
    // The controller recomputes its planet table after a date change and says so; the
    // second line comes when it is done.
    return "1Updating Planetary Data#" + std::string(1, kReplyPause) + std::string(32, ' ') + "#";
  }
  // :St sDD*MM#, :Sg DDD*MM#, :SG sHH#  ->  1   latitude, longitude, UTC offset
  if (Takes(command, "St", arg) || Takes(command, "Sg", arg) || Takes(command, "SG", arg)) {
    // The site is the simulator's own configuration; the values are accepted but not kept.
    return "1";
  }

  // :MS#  ->  0 (slewing), or 1Object Below Horizon#
  if (command == "MS") return mount.gotoTarget() ? "0" : "1Object Below Horizon#";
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
  // :LS n#  or  :LSn#  ->  nothing; the catalogue star becomes the target
  if (Takes(command, "LS", arg)) return SelectStar(mount, arg);
  // :CM#  ->  a text ended by "#"; the telescope is taken to point at the target
  if (command == "CM" || command == "CMR") {
    mount.syncOnTarget();
    return " Coordinates     matched.        #";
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

  if (command[0] == 'G') return Query(mount, command.substr(1));
  return {};
}

}  // namespace orv::sim
