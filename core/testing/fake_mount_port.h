#pragma once
// An in-memory serial port: what the program writes is kept as one byte string; replies
// are fed in by the test, at once or when the program sends a given command.

#include <deque>
#include <map>
#include <string>

#include "core/ports/mount_port.h"

namespace orv {

class FakeMountPort : public MountPort {
 public:
  Status OpenPort(const PortSettings& s) override {
    settings = s;
    open = openResult.ok();
    return openResult;
  }
  int WaitingCount() override { return open ? static_cast<int>(input.size()) : 0; }
  int SendRoom() override { return open ? sendRoom : 0; }
  void DiscardInput() override {
    input.clear();
    ++discards;
  }
  char ReadOneChar() override {
    const char c = input.front();
    input.pop_front();
    return c;
  }
  void WriteOneChar(char c) override { written(std::string(1, c)); }
  void WriteText(std::string_view text) override { written(std::string(text)); }
  // A port whose opening failed was never opened.
  int linkGeneration() const override { return open ? 1 : 0; }
  void WriteLatest(std::string_view kind, std::string_view text) override {
    latestKinds += std::string(kind) + ";";
    if (replaceNextLatest > 0) {
      --replaceNextLatest;
      ++replaced;
    }
    written(std::string(text));
  }
  std::int64_t replacedCount() const override { return replaced; }

  void feed(std::string_view bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
  // Whenever `command` has been written, `reply` arrives.
  void replyTo(const std::string& command, const std::string& reply) { replies[command] = reply; }

  Status openResult = Status::Ok();
  PortSettings settings;
  bool open = true;
  int sendRoom = 2048;
  int discards = 0;
  std::int64_t replaced = 0;  // what replacedCount() answers
  int replaceNextLatest = 0;  // how many WriteLatest calls to come count as replacing one
  std::string latestKinds;    // the kind of each WriteLatest, each followed by ';'
  std::string sent;
  std::deque<char> input;
  std::map<std::string, std::string> replies;

 private:
  void written(const std::string& bytes) {
    if (!open) return;
    sent += bytes;
    auto it = replies.find(bytes);
    if (it != replies.end()) feed(it->second);
  }
};

}  // namespace orv
