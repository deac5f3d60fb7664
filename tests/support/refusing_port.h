// A port on 127.0.0.1 that refuses every connection for as long as it exists: a bound socket
// that never listens, held by the test.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/file_descriptor.h"

class RefusingPort {
 public:
  RefusingPort();  // throws std::runtime_error when no port can be bound
  uint16_t Port() const { return port_; }
  // "127.0.0.1:<port>", the host part of an address that names it.
  std::string HostPart() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  FileDescriptor fd_;
  uint16_t port_ = 0;
};
