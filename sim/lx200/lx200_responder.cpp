#include "sim/lx200/lx200_responder.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "sim/lx200/star_catalogue.h"

namespace orv::sim {
namespace {

bool Starts(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view Argument(std::string_view command, std::size_t nameLength) {
  std::string_view arg = command.substr(nameLength);
  while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
  return arg;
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

// Queries: ":G" + what.
std::string Query(MountModel& mount, std::string_view what) {
  const bool high = mount.highPrecision();
  const Pointing p = mount.pointing();
  if (what == "R") return Terminated(RaText(p.raHours, high));
  if (what == "D") return Terminated(DecText(p.decDeg, high));
  if (what == "r") return Terminated(RaText(mount.targetRa(), high));
  if (what == "d") return Terminated(DecText(mount.targetDec(), high));
  if (what == "A") return Terminated(DecText(p.altDeg, high));
  if (what == "Z") return Terminated(AzimuthText(p.azDeg, high));
  if (what == "S") return Terminated(RaText(mount.siderealHours(), true));
  if (what == "t") return Terminated(LatitudeText(mount.config().latitudeDeg));
  if (what == "g") return Terminated(LongitudeText(-mount.config().longitudeEastDeg));
  if (what == "G") return Terminated(UtcOffsetText(-mount.config().utcOffsetHours));
  if (what == "L") return Terminated(ClockText(mount.localSecondsOfDay()));
  if (what == "C") return Terminated(DateText(mount.localDate()));
  if (what == "c") return "24#";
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
  if (command.size() == 1 && command.front() == kAck) {
    const char letter = mount.config().alignment;
    return letter ? std::string(1, letter) : std::string();
  }
  if (command.empty()) return {};

  // Set commands, answered "1" when taken and "0" when the argument is malformed.
  if (Starts(command, "Sr")) {
    const auto ra = ParseRaText(Argument(command, 2));
    if (ra) mount.setTargetRa(*ra);
    return Answer(ra.has_value());
  }
  if (Starts(command, "Sd")) {
    const auto dec = ParseDecText(Argument(command, 2));
    if (dec) mount.setTargetDec(*dec);
    return Answer(dec.has_value());
  }
  if (Starts(command, "SL")) {
    const auto t = ParseClockText(Argument(command, 2));
    if (t) mount.setLocalTime(*t);
    return Answer(t.has_value());
  }
  if (Starts(command, "SC")) {
    const auto date = ParseDateText(Argument(command, 2));
    if (!date) return "0";
    mount.setLocalDate(*date);
    // The controller recomputes its planet table after a date change and says so on the
    // display's two lines.
    return "1Updating Planetary Data#                                #";
  }
  if (Starts(command, "St") || Starts(command, "Sg") || Starts(command, "SG")) {
    // The site is the simulator's own configuration; the values are accepted but not kept.
    return "1";
  }

  if (command == "MS") return mount.gotoTarget() ? "0" : "1Object Below Horizon#";
  if (command.size() == 2 && command[0] == 'M') {
    mount.startMove(command[1]);
    return {};
  }
  if (command == "Q") {
    mount.stopAll();
    return {};
  }
  if (command.size() == 2 && command[0] == 'Q') {
    mount.stopMove(command[1]);
    return {};
  }
  if (command == "RS") mount.setMoveRate(MoveRate::Slew);
  if (command == "RM") mount.setMoveRate(MoveRate::Find);
  if (command == "RC") mount.setMoveRate(MoveRate::Centre);
  if (command == "RG") mount.setMoveRate(MoveRate::Guide);
  if (command[0] == 'R') return {};

  if (command == "U") {
    mount.togglePrecision();
    return {};
  }
  if (Starts(command, "LS")) return SelectStar(mount, Argument(command, 2));
  if (command == "CM" || command == "CMR") {
    mount.syncOnTarget();
    return " Coordinates     matched.        #";
  }
  if (command == "D") return mount.pointing().slewing ? "\x7F#" : "#";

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
