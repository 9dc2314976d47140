/*
 * Turns each reply into texts with absolute due times that never decrease along the queue, so
 * looking at the front is enough to know what may leave.
 */
#include "sim/lx200/reply_queue.h"

#include <algorithm>
#include <limits>

namespace orv::sim {

void ReplyQueue::push(double nowSeconds, const Reply& reply, double extraDelaySeconds) {
  double at = nowSeconds + extraDelaySeconds;
  for (const ReplyPart& part : reply) {
    at += part.delaySeconds;
    // An empty part still adds its delay to the parts after it.
    if (part.text.empty()) continue;
    lastDue_ = std::max(at, lastDue_);
    parts_.emplace_back(lastDue_, part.text);
  }
}

std::string ReplyQueue::takeDue(double nowSeconds) {
  std::string due;
  while (!parts_.empty() && parts_.front().first <= nowSeconds) {
    due += parts_.front().second;
    parts_.pop_front();
  }
  return due;
}

double ReplyQueue::nextDue() const {
  return parts_.empty() ? std::numeric_limits<double>::infinity() : parts_.front().first;
}

}  // namespace orv::sim
