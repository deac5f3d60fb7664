// An HTTP/1.0 client for one request at a time. SendRequest returns at once; connecting,
// writing and reading run on a background thread of the socket's own, which raises
// PageReceived when the whole reply is in, or Error for every way the exchange can fail.
// Destroying the socket closes its connection, and once its destructor has started no event
// of it runs any more.
//
// A socket must be owned by a std::shared_ptr when SendRequest is called.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "framework/core/dictionary.h"
#include "framework/net/form_encoding.h"
#include "framework/net/internet_headers.h"
#include "framework/net/tcp_socket.h"

class HTTPSocket : public Subclass<HTTPSocket, TCPSocket> {
 public:
  // No body, port 80, and the request headers Accept "*/*", Accept-Language "en",
  // Content-length "0".
  HTTPSocket();
  ~HTTPSocket() override;

  static const ClassInfo& StaticClass();

  // An exchange in which no byte has moved either way for this long (by the platform clock,
  // clock.h) is given up with Error.
  static constexpr std::chrono::seconds kIdleTimeout{120};

  // The form becomes the body, URL-encoded, with the type application/x-www-form-urlencoded;
  // a null form clears both.
  void SetFormData(const std::shared_ptr<Dictionary>& form);
  // Sends `method` to `address` in the background; returns at once. The body goes with the
  // request (it is moved, not copied), so the socket holds none afterwards.
  void SendRequest(const std::string& method, const std::string& address);

  int32_t Port() const { return port_; }
  void SetPort(int32_t port) { port_ = port; }
  int32_t ErrorCode() const;
  const InternetHeaders& RequestHeaders() const { return request_headers_; }
  std::string_view RequestBody() const { return body_.View(); }
  // Closes the connection; no event is raised for the request in flight.
  void Close();

 protected:
  // Raised at most once per request, whatever the status, when the whole reply is in: the
  // length it names has arrived, or it names none and the server has closed the connection
  // in order after the head. The content is handed over, not copied.
  virtual void Event_PageReceived(const std::string& url, int32_t httpStatus,
                                  const std::shared_ptr<InternetHeaders>& headers,
                                  std::string content) {
    (void)url, (void)httpStatus, (void)headers, (void)content;
  }
  // Raised instead, at most once per request and as soon as it is known, when the exchange
  // fails: no connection can be made, the connection ends or breaks before the reply is
  // whole, the reply is no proper HTTP reply, or nothing moves for kIdleTimeout. `code` is
  // the system's error number (ECONNRESET, ETIMEDOUT...; EPROTO for a reply that breaks the
  // protocol); `message` is one line naming the host, without its port, and what happened:
  // "Could not reach example.com: Connection refused", "example.com: closed the connection
  // after 11 of 100 bytes".
  virtual void Event_Error(int32_t code, const std::string& message) { (void)code, (void)message; }

 private:
  struct Exchange;
  // The body of the I/O thread of one request.
  static void RunExchange(std::shared_ptr<Exchange> exchange);
  // Raises one event of `exchange` on its socket, unless the request has been cancelled or
  // the socket's destructor has started.
  template <class Raise>
  static void Deliver(Exchange& exchange, const Raise& raise);
  // Cancels the request in flight (no event of it runs after this returns) and joins its
  // thread, or lets it go where joining is impossible (on that thread itself, or while it
  // resolves a name).
  void StopExchange();

  // The fields below belong to the thread that calls the socket's methods (one at a time).
  // SendRequest composes the request's head into the Exchange and moves the body there; the
  // I/O thread works on the Exchange only.
  int32_t port_ = 80;
  InternetHeaders request_headers_;
  FormBody body_;
  std::string body_type_;
  std::shared_ptr<Exchange> exchange_;  // the request in flight, shared with its I/O thread
  std::thread io_thread_;               // connects, writes and reads for exchange_
};
