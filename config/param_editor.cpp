#include "config/param_editor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/focal_slider.h"
#include "config/param_file.h"
#include "config/param_limits.h"
#include "config/param_tables.h"
#include "config/param_text.h"
#include "core/frame_pace.h"
#include "core/status.h"

namespace orv {
namespace {

std::string_view WithoutLeadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// What is wrong with memo line i's value, or empty when it is taken. A line that holds no
// number keeps the value in force: a slip of the keyboard must not move the boresight.
std::string ApplyMemoLine(Context& ctx, std::size_t i, const std::vector<std::string>& lines) {
  std::int32_t& param = ctx.state.*ParamVars[i];
  const int index = static_cast<int>(i);
  // The previous value may itself be unusable when an earlier load stopped part-way.
  const bool keep = ParamAllowed(index, param);
  if (!keep) param = DefaultParam(index);
  const std::string kept = std::to_string(param) + (keep ? " kept" : " used instead");
  const std::string line = "Memo line " + std::to_string(i + 1);
  const std::string name(ParamNames[i]);
  if (i >= lines.size()) return line + " (" + name + ") is missing; " + kept;
  const std::string_view text = MemoValueText(lines[i]);
  const std::optional<std::int32_t> value = ParseMemoInteger(text);
  if (!value) {
    return line + " (" + name + "): '" + std::string(WithoutLeadingBlanks(text)) + "' is not a number; " +
           kept;
  }
  if (!ParamAllowed(index, *value)) return line + ": " + RefusedValueText(index, *value) + "; " + kept;
  param = *value;
  return {};
}

// Lines are matched to parameters by position alone: the labels are only a guide for the
// operator, and a deleted line shifts the values after it.
void ApplyMemo(Context& ctx) {
  const std::vector<std::string> lines = ctx.display.memoLines();
  std::string refused;
  for (std::size_t i = 0; i < ParamLines; ++i) {
    if (ParamVars[i] == nullptr) continue;
    const std::string why = ApplyMemoLine(ctx, i, lines);
    if (why.empty()) continue;
    if (!refused.empty()) refused += ". ";
    refused += why;
  }
  if (refused.empty()) return;
  ShowStatus(ctx.display, refused);
  ctx.display.log(refused);
}

}  // namespace

void BeginParamEdit(Context& ctx) {
  if (ctx.state.Mode != ModeIdle) return;
  // Twelve blank lines go below what the memo holds, but the list takes its first twelve
  // lines: over an open list that is the list again, with the values in force.
  std::vector<std::string> lines = ctx.display.memoLines();
  lines.insert(lines.end(), ParamLines, " ");
  for (std::size_t i = 0; i < ParamLines; ++i) {
    if (!ParamLabels[i].empty()) lines[i] = std::string(ParamLabels[i]);
    if (ParamVars[i] != nullptr) lines[i] += "    " + std::to_string(ctx.state.*ParamVars[i]);
  }
  ctx.display.setMemoLines(lines);
  ctx.state.EditingParams = true;
}

Status EndParamEdit(Context& ctx) {
  if (ctx.state.EditingParams) {
    ApplyMemo(ctx);
    ctx.display.setSliderPosition(SliderPositionFor(ctx.state.FocalLength));
    SetFrameTicks(ctx.state);
    if (Status saved = SaveParams(ctx); !saved.ok()) {
      const std::string message = saved.message() + ". The list stays open: press Save Params to try again";
      ctx.display.log(message);
      return Status::Error(message);
    }
  }
  ctx.display.setMemoLines({});
  ctx.state.EditingParams = false;
  return Status::Ok();
}

}  // namespace orv
