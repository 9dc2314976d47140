#pragma once
// The letter keys of the window's own actions, outside the edit boxes: one place for the
// key filter, the guidance line and the usage text. Each acts in either case. Digits, '-'
// and the brackets and braces are left to other uses.

#include <string>

namespace orv {

inline constexpr char AutoKey = 'a';     // Auto on or off, as its box's click
inline constexpr char StopKey = 's';     // Stop, as its box's click
inline constexpr char AcquireKey = 'f';  // find the satellite: the box on the object that stays put
inline constexpr char NightKey = 'n';    // night vision on or off

// "f" for the guidance line's "press f to ...".
inline std::string KeyName(char key) { return std::string(1, key); }

}  // namespace orv
