/*
 * Resolves typed text to an index into the element sets, and words the messages around that
 * choice. A query of digits alone is looked up by number and does not fall back to names. Other
 * text is compared in lower case, first with whole names and then as a part of them, and an
 * ambiguous or failed search ends in an error naming the candidates there are. The index is
 * written only on success.
 */
#include "predict/satellite_choice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "predict/sky_time.h"

namespace orv::predict {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, so the character goes through
  // unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Levenshtein distance kept in a single row: while row i is filled, entries not yet reached still
// hold row i - 1, and `diagonal` saves the one just overwritten. "iss" against "isa" costs 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Takes its own copy of the indices, so cutting it to five leaves the caller's list whole.
std::string NameList(const std::vector<Elements>& sets, std::vector<std::size_t> indices) {
  constexpr std::size_t kListed = 5;
  if (indices.size() > kListed) indices.resize(kListed);
  std::string list;
  for (std::size_t k : indices) list += (list.empty() ? "" : ", ") + SatelliteName(sets[k]);
  return list;
}

}  // namespace

std::string SatelliteName(const Elements& elements) {
  return elements.name.empty() ? "NORAD " + std::to_string(elements.catalogNumber) : elements.name;
}

Status ChooseSatellite(const std::vector<Elements>& sets, std::string_view query, std::size_t& index) {
  if (AllDigits(query)) {
    // A string_view need not end in a null, hence the copy for strtol. Leading zeros drop out:
    // 00005 finds 5.
    const long number = std::strtol(std::string(query).c_str(), nullptr, 10);
    for (std::size_t k = 0; k < sets.size(); ++k) {
      if (sets[k].catalogNumber == number) {
        index = k;
        return Status::Ok();
      }
    }
    return Status::Error("no satellite with catalogue number " + std::string(query) + " in the file");
  }
  const std::string wanted = Lower(query);
  std::vector<std::size_t> containing;
  for (std::size_t k = 0; k < sets.size(); ++k) {
    const std::string name = Lower(SatelliteName(sets[k]));
    // A whole match wins at once, even after longer names containing the text have been collected;
    // of two equal names the first is taken.
    if (name == wanted) {
      index = k;
      return Status::Ok();
    }
    // An empty text is found in every string, so without the first test an empty query would match
    // all sets.
    if (!wanted.empty() && name.find(wanted) != std::string::npos) containing.push_back(k);
  }
  if (containing.size() == 1) {
    index = containing.front();
    return Status::Ok();
  }
  if (containing.size() > 1) {
    return Status::Error("'" + std::string(query) + "' matches " + std::to_string(containing.size()) +
                         " satellites: " + NameList(sets, containing) +
                         "; give more of the name or the number");
  }
  std::vector<std::size_t> order(sets.size());
  std::vector<std::size_t> distance(sets.size());
  for (std::size_t k = 0; k < sets.size(); ++k) {
    order[k] = k;
    distance[k] = EditDistance(wanted, Lower(SatelliteName(sets[k])));
  }
  // Stable, so names at equal distance keep the order of the file.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return distance[a] < distance[b]; });
  return Status::Error("no satellite named '" + std::string(query) + "' in the file" +
                       (order.empty() ? std::string() : "; the closest names are " + NameList(sets, order)));
}

std::string ElementAgeWarning(const Elements& elements, double unixSeconds) {
  const double epoch = JulianToUnix(elements.epochJd, elements.epochJdFraction);
  const double days = (unixSeconds - epoch) / 86400.0;
  if (std::fabs(days) <= kStaleElementDays) return {};
  char text[256];
  std::snprintf(text, sizeof text,
                "Warning: the elements of %s are %.0f days %s the predicted time: the satellite will run "
                "early or late along its path, by more the older they are; get fresh elements.",
                SatelliteName(elements).c_str(), std::floor(std::fabs(days)),
                days > 0 ? "older than" : "newer than");
  return text;
}

}  // namespace orv::predict
