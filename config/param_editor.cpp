#include "config/param_editor.h"

#include <string>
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

// Lines are matched to parameters by position alone: the labels are only a guide for the
// operator, and a deleted line shifts the values after it.
void ApplyMemo(Context& ctx) {
  const std::vector<std::string> lines = ctx.display.memoLines();
  for (std::size_t i = 0; i < ParamLines; ++i) {
    if (ParamVars[i] == nullptr) continue;
    const std::string_view line = i < lines.size() ? std::string_view(lines[i]) : std::string_view();
    const std::int32_t value = ParseMemoInteger(MemoValueText(line)).value_or(0);
    std::int32_t& param = ctx.state.*ParamVars[i];
    const int index = static_cast<int>(i);
    if (ParamAllowed(index, value)) {
      param = value;
      continue;
    }
    // The previous value may itself be unusable when an earlier load stopped part-way.
    const bool keep = ParamAllowed(index, param);
    if (!keep) param = DefaultParam(index);
    ShowStatus(ctx.display, "Memo line " + std::to_string(i + 1) + ": " + RefusedValueText(index, value) +
                                "; " + std::to_string(param) + (keep ? " kept" : " used instead"));
  }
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
