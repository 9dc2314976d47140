/*
 * Reads and writes the three lead settings as lines of a key and a value. Loading puts the
 * defaults into the state first, then hands the text line by line to a parser that writes straight
 * into the state, so a bad line ends the load with the earlier lines in force. Saving uses the
 * same keys, each ending in the blank before its value, so the loader can match what was written.
 */
#include "config/lead_settings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "core/text_file.h"
#include "pass/pass_lead.h"

namespace orv {

namespace {

constexpr std::size_t MaxSettingsBytes = 4096;
constexpr std::string_view LeadKey = "lead ";
constexpr std::string_view LearnKey = "learn ";
constexpr std::string_view DeliveryKey = "delivery ";

// "on" or "off" into `flag`; false when it is neither.
bool ReadSwitch(std::string_view value, bool& flag) {
  if (value != "on" && value != "off") return false;
  flag = value == "on";
  return true;
}

// Takes the text only as a whole: from_chars skips no leading blank, and the end check refuses
// "1.5s". It does accept "inf" and "nan", hence the finite test. `seconds` is untouched on
// failure.
bool ReadSeconds(std::string_view text, double& seconds) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  seconds = value;
  return true;
}

// One line of the file into the state; false when it is not a setting.
bool ReadSetting(std::string_view line, TrackerState& state) {
  if (line.starts_with(LeadKey)) {
    double seconds = 0;
    if (!ReadSeconds(line.substr(LeadKey.size()), seconds)) return false;
    // MoveLead is given a shift, so the lead goes back to the default first: from 1.5, "lead
    // 2.000" is a shift of 0.5, and a second lead line does not add to the first.
    state.Lead = DefaultLead;
    MoveLead(state, seconds - DefaultLead);
    return true;
  }
  if (line.starts_with(LearnKey)) return ReadSwitch(line.substr(LearnKey.size()), state.LearnLead);
  if (line.starts_with(DeliveryKey)) return ReadSwitch(line.substr(DeliveryKey.size()), state.AddDelivery);
  return line.empty();
}

}  // namespace

std::string LeadSettingsPath(const std::string& paramFile) {
  return (std::filesystem::path(paramFile).parent_path() / LeadSettingsName).string();
}

Status LoadLeadSettings(Context& ctx) {
  TrackerState& state = ctx.state;
  state.Lead = DefaultLead;
  state.LearnLead = true;
  state.AddDelivery = false;
  const std::string path = LeadSettingsPath(ctx.options.paramFile);
  const TextFileRead file = ReadTextFile(path, MaxSettingsBytes);
  if (file.outcome == TextFileRead::Outcome::Missing) return Status::Ok();
  if (file.outcome == TextFileRead::Outcome::Unreadable) {
    return Status::Error("Cannot read the lead settings " + path + " (" + file.reason +
                         "); the lead starts at 1.5 s and is learnt.");
  }
  std::string_view rest = file.content;
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    // A last line without a newline gives npos: substr then takes all that is left, and the empty
    // rest ends the loop.
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!ReadSetting(line, state)) {
      return Status::Error(
          "Lead settings " + path + ", line " + std::to_string(number) + ": '" + std::string(line) +
          "' is none of \"lead SECONDS\", \"learn on\"/\"learn off\", \"delivery on\"/\"delivery off\".");
    }
  }
  return Status::Ok();
}

Status SaveLeadSettings(const Context& ctx) {
  char seconds[32];
  // Like from_chars on the reading side, to_chars ignores the locale, so the decimal separator is
  // a point everywhere.
  const auto written =
      std::to_chars(seconds, seconds + sizeof seconds, ctx.state.Lead, std::chars_format::fixed, 3);
  const std::string content = std::string(LeadKey) + std::string(seconds, written.ptr) + "\n" +
                              std::string(LearnKey) + (ctx.state.LearnLead ? "on" : "off") + "\n" +
                              std::string(DeliveryKey) + (ctx.state.AddDelivery ? "on" : "off") + "\n";
  return ReplaceTextFile(LeadSettingsPath(ctx.options.paramFile), content);
}

}  // namespace orv
