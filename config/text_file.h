#pragma once
// Whole-file reads and writes for the program's small text files.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/status_result.h"

namespace orv {

struct TextFileRead {
  enum class Outcome { Read, Missing, Unreadable };
  Outcome outcome = Outcome::Missing;
  std::string content;
  std::string reason;  // why it could not be read (Unreadable)
};

// Reads at most `maxBytes` of the file at `path`, so that a device or a runaway file
// cannot stall the program.
TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes);

// Makes `content` the whole of the file at `path`. The text goes to a temporary file
// beside it first, which then takes the old file's place in one step, so a failure at
// any point leaves the old file as it was. The error names what failed and why.
Status ReplaceTextFile(const std::string& path, std::string_view content);

}  // namespace orv
