/*
 * Routes status texts to the display's TrackStatus control, replacing the last.
 */
#include "core/status.h"

namespace orv {

void ShowStatus(Display& display, std::string_view text) { display.show(Control::TrackStatus, text); }

}  // namespace orv
