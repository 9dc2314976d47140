#pragma once
// A root of a function that changes sign over a bracket, by regula falsi with the Illinois
// correction, which needs far fewer evaluations than bisection on smooth functions.

#include <cmath>

#include "core/status_result.h"

namespace orv::predict {

// `f(t, value)` returns a Status. Requires f(a) and f(b) of opposite signs (fa, fb given);
// answers a time within `tolerance` of the sign change.
template <typename F>
Status FindRoot(F&& f, double a, double fa, double b, double fb, double tolerance, double& root) {
  constexpr int kMaxEvaluations = 100;
  int side = 0;
  for (int n = 0; n < kMaxEvaluations && b - a > tolerance; ++n) {
    // Every third turn halves the bracket, so a stubborn end cannot hold the search.
    double c = n % 3 == 2 ? 0.5 * (a + b) : (a * fb - b * fa) / (fb - fa);
    const double guard = 0.25 * tolerance;
    if (!(c > a + guard && c < b - guard)) c = 0.5 * (a + b);
    double fc = 0;
    if (Status evaluated = f(c, fc); !evaluated.ok()) return evaluated;
    if ((fc < 0) == (fa < 0)) {
      a = c;
      fa = fc;
      if (side == -1) fb *= 0.5;
      side = -1;
    } else {
      b = c;
      fb = fc;
      if (side == 1) fa *= 0.5;
      side = 1;
    }
  }
  root = 0.5 * (a + b);
  return Status::Ok();
}

}  // namespace orv::predict
