#include "predict/sgp4.h"

namespace orv::predict {

orv::Status Sgp4::Create(const Elements& elements, Sgp4& out) {
  out.elements_ = elements;
  return orv::Status::Error("propagation is not built yet");
}

orv::Status Sgp4::Propagate(double, TemeState&) const {
  return orv::Status::Error("propagation is not built yet");
}

}  // namespace orv::predict
