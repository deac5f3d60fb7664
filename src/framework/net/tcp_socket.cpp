/*
 * Links TCPSocket's class record to SocketCore's, which is built first.
 */
#include "framework/net/tcp_socket.h"

const ClassInfo& TCPSocket::StaticClass() {
  static const ClassInfo info("TCPSocket", &SocketCore::StaticClass());
  return info;
}
