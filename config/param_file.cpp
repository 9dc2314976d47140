#include "config/param_file.h"

#include <string>
#include <string_view>

#include "config/focal_slider.h"
#include "config/param_file_reader.h"
#include "config/param_limits.h"
#include "config/param_tables.h"
#include "config/param_text.h"
#include "core/status.h"
#include "core/text_file.h"

namespace orv {
namespace {

// The file is ten short lines; this is far past any real one and keeps a wrong path (a
// device, a huge file) from stalling start-up.
constexpr std::size_t kMaxParamFileBytes = 1 << 20;

// Index of FocalLength in file order: the slider is set from it before the rest is read.
constexpr int kFocalLengthIndex = 4;

std::int32_t& Param(TrackerState& state, int index) {
  return state.*ParamVars[static_cast<std::size_t>(index)];
}

void ShowFocalLength(Context& ctx) {
  ctx.display.show(Control::Label10, FocalLengthText(ctx.state.FocalLength));
  ctx.display.setSliderPosition(SliderPositionFor(ctx.state.FocalLength));
}

// A value the rest of the program cannot work with gives way to the default, and the
// operator is told which one and why.
std::int32_t Admit(Context& ctx, int index, const ParamFileValue& read) {
  const std::int32_t value = read.kind == ParamFileValue::Kind::Number ? read.value : 0;
  if (ParamAllowed(index, value)) return value;
  const std::int32_t fallback = DefaultParam(index);
  const std::string& file = ctx.options.paramFile;
  const std::string where =
      read.kind == ParamFileValue::Kind::Number
          ? file + " line " + std::to_string(read.line)
          : file + " ends before " + std::string(ParamNames[static_cast<std::size_t>(index)]);
  ShowStatus(ctx.display, where + ": " + RefusedValueText(index, value) + "; " + std::to_string(fallback) +
                              " used instead");
  return fallback;
}

// After a load that stopped part-way, the parameters it did not reach are still 0; those
// that the program divides by or sizes images from get their defaults instead.
void RepairUnreachedParams(TrackerState& state) {
  for (int i = 0; i < ParamCount; ++i) {
    if (!ParamAllowed(i, Param(state, i))) Param(state, i) = DefaultParam(i);
  }
}

Status ReadParam(Context& ctx, ParamFileReader& reader, int index) {
  const ParamFileValue read = reader.Next();
  if (read.kind == ParamFileValue::Kind::Malformed) {
    Param(ctx.state, index) = 0;
    RepairUnreachedParams(ctx.state);
    return Status::Error(ctx.options.paramFile + " line " + std::to_string(read.line) + ": '" + read.text +
                         "' is not a whole number (" +
                         std::string(ParamNames[static_cast<std::size_t>(index)]) +
                         "); correct that line, or delete the file to start again from the defaults");
  }
  Param(ctx.state, index) = Admit(ctx, index, read);
  return Status::Ok();
}

void TakeDefaults(Context& ctx) {
  SetDefaultParams(ctx.state);
  ShowFocalLength(ctx);
}

}  // namespace

void SetDefaultParams(TrackerState& state) {
  state.PixelsX = 320;
  state.PixelsY = 240;
  state.RefDec = state.PixelsY / 2;
  state.RefRA = state.PixelsX / 2;
  state.ComPort = 1;
  state.TimeZone = -7;
  state.FocalLength = 102;
  state.TargetFps = 15;
  state.HSign = 0;
  state.VSign = 0;
}

Status LoadParams(Context& ctx) {
  const std::string& path = ctx.options.paramFile;
  const TextFileRead file = ReadTextFile(path, kMaxParamFileBytes);
  if (file.outcome == TextFileRead::Outcome::Missing) {
    TakeDefaults(ctx);
    if (Status saved = SaveParams(ctx); !saved.ok()) return saved;
    ctx.display.log(path + " not found: made a new one with the default parameters");
    return Status::Ok();
  }
  if (file.outcome == TextFileRead::Outcome::Unreadable) {
    // Writing the defaults over a file that exists but cannot be read would destroy the
    // operator's settings; they are used for this run only.
    TakeDefaults(ctx);
    const std::string message = path + " could not be read (" + file.reason +
                                "): default parameters in use, the file is left as it is";
    ShowStatus(ctx.display, message);
    ctx.display.log(message);
    return Status::Ok();
  }

  return LoadParamsText(ctx, file.content);
}

Status LoadParamsText(Context& ctx, std::string_view content) {
  ParamFileReader reader(content);
  for (int i = 0; i <= kFocalLengthIndex; ++i) {
    if (Status read = ReadParam(ctx, reader, i); !read.ok()) return read;
  }
  ShowFocalLength(ctx);
  for (int i = kFocalLengthIndex + 1; i < ParamCount; ++i) {
    if (Status read = ReadParam(ctx, reader, i); !read.ok()) return read;
  }
  return Status::Ok();
}

Status SaveParams(Context& ctx) {
  ctx.state.FocalLength = FocalLengthAt(ctx.display.sliderPosition());
  if (Status written = ReplaceTextFile(ctx.options.paramFile, FormatParamFile(ctx.state)); !written.ok()) {
    return Status::Error(ctx.options.paramFile + " could not be written (" + written.message() +
                         "); the file is unchanged");
  }
  return Status::Ok();
}

}  // namespace orv
