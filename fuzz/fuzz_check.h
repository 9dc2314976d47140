#pragma once
// A harness's invariant: libFuzzer reports an abort as a crash and keeps the input that
// caused it.

#include <cstdlib>

namespace orv::fuzz {

inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace orv::fuzz
