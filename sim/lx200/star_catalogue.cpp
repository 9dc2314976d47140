/*
 * Holds a fixed table of stars, converted at compile time from sexagesimal figures to the decimal
 * hours and degrees that a goto target uses, and looks them up by number.
 */
#include "sim/lx200/star_catalogue.h"

#include <array>

namespace orv::sim {
namespace {

constexpr double Hours(int h, int m, double s) { return h + m / 60.0 + s / 3600.0; }
// The sign is separate so that it covers the whole sum: (-1, 16, 42, 58) is -(16 + 0.7 + 0.0161) =
// -16.7161. A negative `d` would let the minutes pull the value back toward zero, and an integer 0
// could not carry a minus sign at all.
constexpr double Degrees(int sign, int d, int m, double s) { return sign * (d + m / 60.0 + s / 3600.0); }

// The number is the key, not the place in the array, so entries may be reordered, but a repeated
// number would hide the later star.
constexpr std::array kStars = {
    CatalogueStar{1, "Sirius", Hours(6, 45, 8.9), Degrees(-1, 16, 42, 58)},
    CatalogueStar{2, "Canopus", Hours(6, 23, 57.1), Degrees(-1, 52, 41, 44)},
    CatalogueStar{3, "Arcturus", Hours(14, 15, 39.7), Degrees(+1, 19, 10, 57)},
    CatalogueStar{4, "Vega", Hours(18, 36, 56.3), Degrees(+1, 38, 47, 1)},
    CatalogueStar{5, "Capella", Hours(5, 16, 41.4), Degrees(+1, 45, 59, 53)},
    CatalogueStar{6, "Rigel", Hours(5, 14, 32.3), Degrees(-1, 8, 12, 6)},
    CatalogueStar{7, "Procyon", Hours(7, 39, 18.1), Degrees(+1, 5, 13, 30)},
    CatalogueStar{8, "Betelgeuse", Hours(5, 55, 10.3), Degrees(+1, 7, 24, 25)},
    CatalogueStar{9, "Altair", Hours(19, 50, 47.0), Degrees(+1, 8, 52, 6)},
    CatalogueStar{10, "Aldebaran", Hours(4, 35, 55.2), Degrees(+1, 16, 30, 33)},
    CatalogueStar{11, "Antares", Hours(16, 29, 24.5), Degrees(-1, 26, 25, 55)},
    CatalogueStar{12, "Spica", Hours(13, 25, 11.6), Degrees(-1, 11, 9, 41)},
    CatalogueStar{13, "Pollux", Hours(7, 45, 18.9), Degrees(+1, 28, 1, 34)},
    CatalogueStar{14, "Fomalhaut", Hours(22, 57, 39.0), Degrees(-1, 29, 37, 20)},
    CatalogueStar{15, "Deneb", Hours(20, 41, 25.9), Degrees(+1, 45, 16, 49)},
    CatalogueStar{16, "Regulus", Hours(10, 8, 22.3), Degrees(+1, 11, 58, 2)},
    CatalogueStar{17, "Castor", Hours(7, 34, 36.0), Degrees(+1, 31, 53, 18)},
    CatalogueStar{18, "Polaris", Hours(2, 31, 49.1), Degrees(+1, 89, 15, 51)},
    CatalogueStar{19, "Achernar", Hours(1, 37, 42.8), Degrees(-1, 57, 14, 12)},
    CatalogueStar{20, "Dubhe", Hours(11, 3, 43.7), Degrees(+1, 61, 45, 3)},
    CatalogueStar{21, "Alkaid", Hours(13, 47, 32.4), Degrees(+1, 49, 18, 48)},
    CatalogueStar{22, "Mirfak", Hours(3, 24, 19.4), Degrees(+1, 49, 51, 40)},
    CatalogueStar{23, "Alphecca", Hours(15, 34, 41.3), Degrees(+1, 26, 42, 53)},
    CatalogueStar{24, "Hamal", Hours(2, 7, 10.4), Degrees(+1, 23, 27, 45)},
};

}  // namespace

// Returns a copy, whose name still points at a string literal; a number not in the table, such as
// 0, gives nullopt.
std::optional<CatalogueStar> FindStar(int number) {
  for (const auto& star : kStars)
    if (star.number == number) return star;
  return std::nullopt;
}

}  // namespace orv::sim
