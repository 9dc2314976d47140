#include "pass/pass_tables.h"

#include <string>
#include <vector>

namespace orv {

namespace {

template <typename T>
void Release(std::vector<T>& table) {
  std::vector<T>().swap(table);
}

}  // namespace

void AllocatePassTables(TrackerState& state) {
  if (!state.PassRA.empty()) return;
  state.PassRA.assign(PassTableEntries, 0.0);
  state.PassDec.assign(PassTableEntries, 0.0);
  // Each time text is at most nine characters, short enough that a load fills the
  // table without allocating.
  state.PassTimes.assign(PassTableEntries, std::string());
  state.PassAlt.assign(PassTableEntries, 0.0);
  state.PassAz.assign(PassTableEntries, 0.0);
}

void ReleasePassTables(TrackerState& state) {
  Release(state.PassAz);
  Release(state.PassAlt);
  Release(state.PassTimes);
  Release(state.PassDec);
  Release(state.PassRA);
  state.PassCount = 0;
}

}  // namespace orv
