#pragma once
#include <string>
#include <vector>

#include "core/context.h"

namespace orv {

struct CommandLine {
  Options options;
  bool showHelp = false;
  bool showVersion = false;
  std::string error;  // empty when the arguments made sense
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace orv
