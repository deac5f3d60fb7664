// A socket that speaks over a TCP connection; the base of HTTPSocket, adding nothing of its own.
#pragma once

#include "framework/net/socket_core.h"

class TCPSocket : public Subclass<TCPSocket, SocketCore> {
 public:
  static const ClassInfo& StaticClass();
};
