/*
 * Steps through a pass on whole Unix seconds, asking the sky for one position at each; a failed
 * position returns its status and leaves the earlier samples in `out`.
 */
#include "predict/pass_records.h"

#include <cmath>

namespace orv::predict {

Status SamplePass(const SatelliteSky& sky, const Pass& pass, std::vector<SkyPosition>& out) {
  out.clear();
  const double first = std::ceil(pass.rise.unixSeconds);
  const double last = std::floor(pass.set.unixSeconds);
  if (last < first) return Status::Ok();
  out.reserve(static_cast<std::size_t>(last - first) + 1);
  for (double t = first; t <= last; t += 1.0) {
    SkyPosition p;
    if (Status s = sky.Position(t, p); !s.ok()) return s;
    out.push_back(p);
  }
  return Status::Ok();
}

}  // namespace orv::predict
