#pragma once
// The serial component's operations, as the command channel uses them. Implemented on a
// serial device, a TCP link and an in-memory fake.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/status_result.h"

namespace orv {

struct PortSettings {
  int ComNumber = 1;
  int BaudRate = 9600;
  char Parity = 'N';
  int Stopbits = 1;
  int Databits = 8;
  bool DTR = false;
  bool FlowControl = false;
};

class MountPort {
 public:
  virtual ~MountPort() = default;
  // On failure the reason says what failed and what to do; it may be empty.
  virtual Status OpenPort(const PortSettings& settings) = 0;
  virtual int WaitingCount() = 0;  // received bytes not yet read; 0 when not open
  virtual int SendRoom() = 0;      // free bytes in the send buffer; 0 when not open
  virtual void DiscardInput() = 0;
  virtual char ReadOneChar() = 0;  // only when WaitingCount() > 0
  virtual void WriteOneChar(char c) = 0;
  virtual void WriteText(std::string_view text) = 0;
  // Queues `text` as the latest of its `kind`: one of that kind queued earlier and not yet
  // begun on the line gives up its place to it, so the mount only ever waits for the newest
  // (a goto target). A port with no queue of its own writes it as it is.
  virtual void WriteLatest(std::string_view kind, std::string_view text) {
    static_cast<void>(kind);
    WriteText(text);
  }
  // How many queued texts a newer one of their kind has replaced since the port opened.
  virtual std::int64_t replacedCount() const { return 0; }

  // Link supervision, beyond the serial component's operations: whether the link is up
  // now, and a count that grows each time it is opened (again), so that the program can
  // tell once that the link was lost and redo its checks after it comes back.
  virtual bool linkUp() const { return true; }
  virtual int linkGeneration() const { return 1; }
  virtual std::string linkError() const { return {}; }
  // Closes the link because the device on it is not the mount; it is retried as after a
  // loss.
  virtual void dropLink(const std::string& reason) { static_cast<void>(reason); }
};

}  // namespace orv
