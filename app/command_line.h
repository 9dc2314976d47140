#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/context.h"

namespace orv {

struct CommandLine {
  Options options;
  bool showHelp = false;
  bool showVersion = false;
  bool night = false;  // start in night vision (and keep it for the next runs)
  std::string error;   // empty when the arguments made sense
  // Set: work in this folder; empty: in the user's data folder.
  std::optional<std::string> dataFolder;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace orv
