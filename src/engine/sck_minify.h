// The HTTP client of one service request: it delivers the reply body, or the one-line reason
// the exchange failed, to the worker that sent it.
#pragma once

#include <memory>
#include <string>

#include "framework/net/http_socket.h"

class Minifier;

class sckMinify : public Subclass<sckMinify, HTTPSocket> {
 public:
  static const ClassInfo& StaticClass();

  // The worker that receives this socket's reply; it lives at least as long as the socket.
  std::shared_ptr<Minifier> ThreadParent;

  void Event_PageReceived(const std::string& url, int32_t httpStatus,
                          const std::shared_ptr<InternetHeaders>& headers,
                          std::string content) override;
  void Event_Error(int32_t code, const std::string& message) override;
};
