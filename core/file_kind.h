#pragma once
// Names what a path leads to, for messages about files that are not what they should be.

#include <sys/types.h>

#include <string>

namespace orv {

// "a regular file", "a folder", "a named pipe (FIFO)", "a character device", ... for the
// st_mode of a stat.
std::string FileKindName(mode_t mode);

}  // namespace orv
