#pragma once
// The LX200 command set as the mount's controller speaks it: commands are ":" + letters +
// arguments + "#"; the lone byte 0x06 (ACK) asks for the alignment mode. Bytes outside a
// command (such as the ";" some programs send after ":Gt#", or a second "#") are ignored.

#include <string>
#include <string_view>
#include <vector>

#include "sim/lx200/mount_model.h"

namespace orv::sim {

inline constexpr char kAck = '\x06';
// Marks the place in an answer where a real controller falls silent for a while (after
// "Updating Planetary Data#", while it recomputes). A line waits there for
// kReplyPauseSeconds; a caller without a line drops the mark.
inline constexpr char kReplyPause = '\x01';
inline constexpr double kReplyPauseSeconds = 1.0;

class CommandFramer {
 public:
  // Appends each command completed by `bytes` to `commands`: the text between ":" and "#",
  // or a one-byte "\x06" for an ACK.
  void feed(std::string_view bytes, std::vector<std::string>& commands);

 private:
  // Longer than any command of the set: a runaway text is dropped.
  static constexpr std::size_t kLongest = 64;
  bool inCommand_ = false;
  std::string partial_;
};

// The mount's answer to one command (as CommandFramer gives it); empty for commands that
// have none and for commands it does not know.
std::string Respond(MountModel& mount, std::string_view command);

}  // namespace orv::sim
