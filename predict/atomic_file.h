#pragma once
#include <string>
#include <string_view>

#include "core/status_result.h"

namespace orv::predict {

// Makes `content` the whole of the file at `path`: written first to a temporary file of a
// name no other writer can have (created exclusively, in the same folder), which then takes
// the old file's place in one step. A reader sees the old file or the new one, never half.
Status WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace orv::predict
