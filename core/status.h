#pragma once
#include <string_view>

#include "core/ports/display.h"

namespace orv {

// Makes `text` the status line; an empty text empties it.
void ShowStatus(Display& display, std::string_view text);

}  // namespace orv
