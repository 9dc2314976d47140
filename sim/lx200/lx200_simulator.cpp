/*
 * Commands and readings alike lock the model, bring it forward to the clock's present and then use
 * it, so motion is worked out on demand and no thread has to tick. A session frames incoming bytes
 * into commands and runs them in order through the shared mount.
 */
#include "sim/lx200/lx200_simulator.h"

#include <chrono>

namespace orv::sim {

double SystemUnixSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Lx200Simulator::Lx200Simulator(const SimConfig& config, SimClock clock)
    : config_(config), clock_(std::move(clock)), model_(config, clock_()) {}

Reply Lx200Simulator::execute(std::string_view command) {
  std::lock_guard lock(mutex_);
  model_.advanceTo(clock_());
  return Respond(model_, command);
}

Pointing Lx200Simulator::current() {
  std::lock_guard lock(mutex_);
  model_.advanceTo(clock_());
  return model_.pointing();
}

double Lx200Simulator::focusPosition() {
  std::lock_guard lock(mutex_);
  model_.advanceTo(clock_());
  return model_.focusPosition();
}

Reply Lx200Session::receive(std::string_view bytes) {
  commands_.clear();
  framer_.feed(bytes, commands_);
  Reply replies;
  for (const auto& command : commands_) {
    // The lock is taken per command, so another line's command can fall between two of one batch.
    Reply reply = mount_.execute(command);
    replies.insert(replies.end(), reply.begin(), reply.end());
  }
  return replies;
}

}  // namespace orv::sim
