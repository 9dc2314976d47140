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
  bool cutShort = false;  // the file holds more than the bytes asked for (Read)
  std::string reason;     // why it could not be read (Unreadable)
};

// Reads at most `maxBytes` of the regular file at `path`. Opening never waits, so a named
// pipe, a device or a folder in the file's place is refused at once as Unreadable, with a
// reason that names what it is; a runaway file is cut at `maxBytes`.
TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes);

// Makes `content` the whole of the file at `path`. The text goes to a new temporary file
// with a name of its own beside the file first, which then takes the old file's place in
// one step, so a failure at any point leaves the old file as it was, and nothing that
// already stands in the folder can redirect the write. The file keeps its mode; a symbolic
// link keeps leading to the file, which is replaced in its own folder. A read-only file, a
// link that leads nowhere and anything that is not a regular file are refused. The error
// names what failed and why.
Status ReplaceTextFile(const std::string& path, std::string_view content);

}  // namespace orv
