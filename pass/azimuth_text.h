#pragma once
#include <string_view>

namespace orv {

// Reads the path file's azimuth field as degrees, 0 up to but not including 360: either
// decimal with any number of whole digits ("8.73667", "240.20493") or degrees, minutes
// and seconds joined by colons ("240:12:17"). Like the coordinate readers it never
// fails: reading stops at the first character that does not belong, and an empty text
// is 0.
double ParseAzimuth(std::string_view text);

}  // namespace orv
