/*
 * Reserves a loopback port by binding a socket without listening on it, so connection attempts are
 * refused while no other process can take the port.
 */
#include "support/refusing_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

RefusingPort::RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so bind picks a free one and getsockname writes it back into
  // address.
  socklen_t length = sizeof address;
  if (!fd_.IsOpen() || ::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error(std::string("refusing port: cannot bind 127.0.0.1: ") +
                             std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
}
