#pragma once
// The lead kept across runs, in a small file of its own beside the parameter file (whose
// ten lines other tools read as they are):
//   lead 1.500
//   learn on
//   delivery off

#include <string>

#include "core/context.h"
#include "core/status_result.h"

namespace orv {

inline constexpr const char* LeadSettingsName = "Lead10f.txt";

// The settings file that sits beside `paramFile`.
std::string LeadSettingsPath(const std::string& paramFile);

// Sets Lead, LearnLead and AddDelivery from the file beside ctx.options.paramFile: without
// one, 1.5 s, learnt, and no delivery time added. A line that cannot be read leaves its value at the default;
// the error names the file, the line and the text.
Status LoadLeadSettings(Context& ctx);

// Writes Lead, LearnLead and AddDelivery there; on failure the old file stays and the error says why.
Status SaveLeadSettings(const Context& ctx);

}  // namespace orv
