#pragma once
// The serial component's operations, as the command channel uses them. Implemented on a
// serial device, a TCP link and an in-memory fake.

#include <string>
#include <string_view>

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

struct OpenResult {
  bool ok = false;
  std::string reason;  // what failed and what to do, when !ok
};

class MountPort {
 public:
  virtual ~MountPort() = default;
  virtual OpenResult OpenPort(const PortSettings& settings) = 0;
  virtual int WaitingCount() = 0;  // received bytes not yet read; 0 when not open
  virtual int SendRoom() = 0;      // free bytes in the send buffer; 0 when not open
  virtual void DiscardInput() = 0;
  virtual char ReadOneChar() = 0;  // only when WaitingCount() > 0
  virtual void WriteOneChar(char c) = 0;
  virtual void WriteText(std::string_view text) = 0;
};

}  // namespace orv
