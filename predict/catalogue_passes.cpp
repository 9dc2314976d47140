/*
 * Searches each element set for passes on several threads that share one atomic counter. A thread
 * takes the next index, runs SearchOne on that set and stores the answer in the slot of the same
 * index, so the slots need no lock and the output keeps the input order whichever satellite
 * finishes first.
 */
#include "predict/catalogue_passes.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace orv::predict {

namespace {

SatellitePasses SearchOne(const Elements& elements, std::size_t index, const Observer& observer,
                          const SkyClock& clock, const PassSearch& search, bool refraction) {
  SatellitePasses result;
  result.setIndex = index;
  Sgp4 satellite;
  result.status = Sgp4::Create(elements, satellite);
  // A set the propagator refuses still fills its slot, with the reason in status and no passes.
  if (!result.status.ok()) return result;
  const SatelliteSky sky(satellite, observer, clock, refraction);
  result.status = FindPasses(sky, search, result.passes);
  return result;
}

}  // namespace

std::vector<SatellitePasses> FindCataloguePasses(const std::vector<Elements>& sets, const Observer& observer,
                                                 const SkyClock& clock, const PassSearch& search,
                                                 bool refraction, unsigned threads) {
  std::vector<SatellitePasses> results(sets.size());
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // No more threads than sets: 8 threads for 3 sets become 3, and an empty catalogue still gives
  // 1, whose loop ends at once.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, sets.size())));
  // Satellites differ in cost (a low orbit takes many more steps than a high one), so each
  // thread takes the next satellite as it finishes one.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k = next++; k < sets.size(); k = next++) {
      results[k] = SearchOne(sets[k], k, observer, clock, search, refraction);
    }
  };
  std::vector<std::jthread> pool;
  // Counts from 1 because the calling thread is a worker too.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  return results;
}

}  // namespace orv::predict
