#pragma once
// Answers waiting to leave on a line, each at its own time: a controller that pauses inside
// an answer, or answers ACK late, holds back everything after it, as one UART would.

#include <deque>
#include <string>
#include <utility>

#include "sim/lx200/lx200_responder.h"

namespace orv::sim {

class ReplyQueue {
 public:
  // Queues `reply` given at `nowSeconds`, its first part `extraDelaySeconds` late.
  void push(double nowSeconds, const Reply& reply, double extraDelaySeconds = 0);
  // The bytes due by `nowSeconds`, in order; a part never leaves before the one before it.
  std::string takeDue(double nowSeconds);
  // When the next part falls due; infinity when nothing waits.
  double nextDue() const;
  bool empty() const { return parts_.empty(); }

 private:
  std::deque<std::pair<double, std::string>> parts_;
  double lastDue_ = 0;
};

}  // namespace orv::sim
