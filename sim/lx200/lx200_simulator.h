#pragma once
// The simulated mount as other threads reach it: commands come in from the line's thread,
// the pointing is read by whoever draws the sky (the synthetic camera). One lock guards
// the model; time comes from the clock given at construction.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "sim/lx200/lx200_responder.h"
#include "sim/lx200/mount_model.h"

namespace orv::sim {

// UTC as seconds since 1970, fractions included.
using SimClock = std::function<double()>;
double SystemUnixSeconds();

class Lx200Simulator {
 public:
  explicit Lx200Simulator(const SimConfig& config, SimClock clock = SystemUnixSeconds);

  // The answer to one framed command.
  Reply execute(std::string_view command);
  // Where the mount points now.
  Pointing current();
  double focusPosition();
  const SimConfig& config() const { return config_; }

 private:
  SimConfig config_;
  SimClock clock_;
  std::mutex mutex_;
  MountModel model_;
};

// One line's conversation with the mount: its own framing of partial commands, the mount
// shared with other lines.
class Lx200Session {
 public:
  explicit Lx200Session(Lx200Simulator& mount) : mount_(mount), framer_(DialectFor(mount.config().dialect)) {}
  // All answers to the commands that `bytes` complete, in order, with their pauses.
  Reply receive(std::string_view bytes);
  // The same as bytes, for a link that answers at once.
  std::string receiveText(std::string_view bytes) { return ReplyText(receive(bytes)); }

 private:
  Lx200Simulator& mount_;
  CommandFramer framer_;
  std::vector<std::string> commands_;
};

}  // namespace orv::sim
