#pragma once
// The simulated mount linked in memory, without a line: what the program writes is
// answered at once. For tests that run the whole system on the fake clock.

#include <deque>
#include <string>

#include "core/ports/mount_port.h"
#include "sim/lx200/lx200_responder.h"
#include "sim/lx200/lx200_simulator.h"

namespace orv::sim {

class SimLinkPort : public MountPort {
 public:
  explicit SimLinkPort(Lx200Simulator& mount) : session_(mount) {}

  Status OpenPort(const PortSettings&) override {
    open_ = true;
    return Status::Ok();
  }
  int WaitingCount() override { return open_ ? static_cast<int>(input_.size()) : 0; }
  int SendRoom() override { return open_ ? 2048 : 0; }
  void DiscardInput() override { input_.clear(); }
  char ReadOneChar() override {
    const char c = input_.front();
    input_.pop_front();
    return c;
  }
  void WriteOneChar(char c) override { WriteText(std::string(1, c)); }
  void WriteText(std::string_view text) override {
    if (!open_) return;
    sent += text;
    for (char c : session_.receiveText(text)) input_.push_back(c);
  }

  std::string sent;

 private:
  Lx200Session session_;
  std::deque<char> input_;
  bool open_ = false;
};

}  // namespace orv::sim
