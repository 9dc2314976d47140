/*
 * Default write and close for transports whose descriptor needs no special handling.
 */
#include "mount/port/byte_transport.h"

#include <unistd.h>

namespace orv {

ssize_t ByteTransport::writeSome(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}

void ByteTransport::release(int fd) { ::close(fd); }

}  // namespace orv
