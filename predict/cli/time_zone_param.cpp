/*
 * Fetches one number from the parameter file and says in words where it came from. A file that is
 * missing, unreadable or without an allowed value gives the default with the reason in `source`,
 * so the caller needs no error path.
 */
#include "predict/cli/time_zone_param.h"

#include "config/param_file_reader.h"
#include "config/param_limits.h"
#include "config/param_tables.h"
#include "core/text_file.h"

namespace orv::predict {

namespace {
constexpr std::size_t kMaxParamFileBytes = 1 << 20;
// Counted from 0, hence the third value.
constexpr int kTimeZoneIndex = 2;
}  // namespace

TimeZoneParam ReadTimeZoneParam(const std::string& paramFile) {
  const int fallback = DefaultParam(kTimeZoneIndex);
  const TextFileRead file = ReadTextFile(paramFile, kMaxParamFileBytes);
  if (file.outcome == TextFileRead::Outcome::Missing) {
    return {fallback, "the default, as there is no " + paramFile};
  }
  if (file.outcome == TextFileRead::Outcome::Unreadable) {
    return {fallback, "the default, as " + paramFile + " cannot be read (" + file.reason + ")"};
  }
  ParamFileReader reader(file.content);
  ParamFileValue value;
  // The reader goes forward one value at a time, so the first two are read and dropped; after k =
  // 2 `value` holds the third.
  for (int k = 0; k <= kTimeZoneIndex; ++k) value = reader.Next();
  // The kind is tested first, so that `value.value` is judged only when it is a number.
  if (value.kind != ParamFileValue::Kind::Number || !ParamAllowed(kTimeZoneIndex, value.value)) {
    return {fallback, "the default, as " + paramFile + " has no usable TimeZone on its third line"};
  }
  return {value.value, paramFile + " line " + std::to_string(value.line)};
}

}  // namespace orv::predict
