/*
 * Turns the program's requests into the byte strings the mount understands and picks the mount's
 * collected answers apart. The builders return text and send nothing: callers such as SeekStar
 * hand the result to the command channel, then read the answer themselves. No state is kept
 * between calls, so the order of commands is the caller's concern.
 */
#include "mount/lx200.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orv::lx200 {
namespace {

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string Ended(std::string_view text) { return std::string(text) + kReplyEnd; }

std::string_view WithoutEnd(std::string_view text) {
  if (!text.empty() && text.back() == kReplyEnd) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Rounding to the millisecond comes before the remainder, so 0.999999999 becomes 86,400,000 ms and
// wraps to 00:00:00 instead of giving 24:00:00. Expects a time that is not negative, since the
// remainder keeps the sign.
std::string LocalTimeArgument(double timeOfDay) {
  const std::int64_t ms = std::llround(timeOfDay * 86'400'000.0) % 86'400'000;
  const int seconds = static_cast<int>(ms / 1000);
  return Ended(TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
               TwoDigits(seconds % 60));
}

std::string DateArgument(const CivilDate& date) {
  return Ended(TwoDigits(date.month) + "/" + TwoDigits(date.day) + "/" + TwoDigits(date.year % 100));
}

std::string SetLocalTime(std::string_view timeArgument) { return ":SL " + std::string(timeArgument); }
std::string SetDate(std::string_view dateArgument) { return ":SC " + std::string(dateArgument); }
std::string GetLatitude() { return ":Gt#;"; }
std::string TogglePrecision() { return ":U#"; }

std::string GetTelescopeRA() { return ":GR#"; }
std::string GetTelescopeDec() { return ":GD#"; }
std::string GetSiderealTime() { return ":GS#"; }

bool IsAlignmentLetter(char c) { return c == 'A' || c == 'G' || c == 'L' || c == 'P'; }

std::string_view LastAnswer(std::string_view collected) {
  // The closing '#' must go first, or rfind would stop at it and leave nothing.
  // "12:00:00#13:05:09#" gives "13:05:09". The result is a view into the caller's text.
  collected = WithoutEnd(collected);
  const auto previous = collected.rfind(kReplyEnd);
  if (previous != std::string_view::npos) collected.remove_prefix(previous + 1);
  return collected;
}

bool IsLongRAReply(std::string_view collected) {
  collected = LastAnswer(collected);
  // Bytes in front of it that no '#' ended (a late letter, say) are not the answer.
  if (collected.size() < kRAText.size()) return false;
  collected.remove_prefix(collected.size() - kRAText.size());
  for (std::size_t i = 0; i < kRAText.size(); ++i) {
    // The template decides what each column must be; ranges are not checked, so "99:99:99" passes
    // too.
    const bool digitWanted = kRAText[i] != ':';
    if (digitWanted ? !IsDigit(collected[i]) : collected[i] != ':') return false;
  }
  return true;
}

std::string SetTarget(std::string_view ra, std::string_view dec) {
  return ":Sr " + Ended(WithoutEnd(ra)) + ":Sd " + Ended(WithoutEnd(dec));
}

std::string SlewToTarget() { return ":MS#"; }

bool IsSlewRefusal(std::string_view answer) {
  // The reason's wording differs between "Object Below Horizon" and "Object Below Higher";
  // both start alike.
  return answer.find("Object") != std::string_view::npos;
}

std::string SlewRefusalReason(char code, std::string_view text) {
  // A text of blanks alone counts as no reason and falls through to the digit's meaning.
  const auto first = text.find_first_not_of(' ');
  if (first != std::string_view::npos) {
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    return std::string(text);
  }
  if (code == '1') return "the target is below the horizon";
  if (code == '2') return "the target is above the higher limit";
  return std::string("refused (answer ") + code + ")";
}

std::string SyncOnTarget() { return ":CM#"; }

// The number goes out as given; SeekStar lets only digits through.
std::string SelectStar(std::string_view number) { return ":LS " + Ended(number); }
std::string GetObjectRA() { return ":Gr#"; }
std::string GetObjectDec() { return ":Gd#"; }

std::string Move(Way way) {
  // Indexed by Way, so the order here must follow the enum or the mount moves the wrong way.
  constexpr std::string_view kMoves[] = {":Mn#", ":Ms#", ":Me#", ":Mw#"};
  return std::string(kMoves[static_cast<int>(way)]);
}

std::string StopMoving(Way way) {
  constexpr std::string_view kStops[] = {":Qn#", ":Qs#", ":Qe#", ":Qw#"};
  return std::string(kStops[static_cast<int>(way)]);
}

std::string StopAll() { return ":Q#"; }

std::string SetRate(Rate rate) {
  // Same order as Rate.
  constexpr std::string_view kRates[] = {":RS#", ":RM#", ":RC#", ":RG#"};
  return std::string(kRates[static_cast<int>(rate)]);
}

std::string FocusIn() { return ":F-#"; }
std::string FocusOut() { return ":F+#"; }
std::string FocusStop() { return ":FQ#"; }
std::string FocusSlow() { return ":FS#"; }

}  // namespace orv::lx200
