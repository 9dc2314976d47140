#pragma once
// The parameter file: ten integers, one a line, in the order of ParamVars.

#include <string_view>

#include "core/context.h"
#include "core/status_result.h"
#include "core/tracker_state.h"

namespace orv {

// The values in force when there is no parameter file.
void SetDefaultParams(TrackerState& state);

// Start-up's load of ctx.options.paramFile. Without a file the defaults are taken and a
// new file is written with them. Also sets the focal-length slider and Label10. A value
// that is not a whole number ends the load with an error naming the file, the line and
// the text; whatever happens, FocalLength, TargetFps, PixelsX and PixelsY end up within
// the ranges of ParamRanges.
Status LoadParams(Context& ctx);

// The same once the file's text is in memory.
Status LoadParamsText(Context& ctx, std::string_view content);

// Takes FocalLength from the slider and writes the ten values. On failure the old file is
// left as it was and the error says why.
Status SaveParams(Context& ctx);

}  // namespace orv
