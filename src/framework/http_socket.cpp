#include "framework/http_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/exceptions.h"
#include "framework/file_descriptor.h"
#include "framework/form_encoding.h"
#include "framework/http_request.h"
#include "framework/reply_parser.h"
#include "framework/runtime.h"
#include "framework/seams.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;

enum class Wait { Ready, Woken };

// Blocks until `fd` is ready for `events` or the wake-up pipe has a byte.
Wait WaitFor(int fd, short events, int wake_fd) {
  while (true) {
    pollfd fds[2] = {{wake_fd, POLLIN, 0}, {fd, events, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (fds[0].revents != 0) return Wait::Woken;
    return Wait::Ready;
  }
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

using AddressList = std::unique_ptr<addrinfo, void (*)(addrinfo*)>;

struct Resolution {
  AddressList addresses{nullptr, ::freeaddrinfo};
  int code = 0;  // the EAI code (or errno for EAI_SYSTEM) when resolution failed
  std::string cause;
  bool cancelled = false;
};

// The addresses to try for `host`:`port`. A test's resolver may send the request elsewhere;
// numeric addresses never wait for a name server. Only a real name lookup, which nothing
// can interrupt, is flagged in `resolving`.
Resolution Resolve(const std::string& host, uint16_t port, std::atomic<bool>& resolving,
                   const std::atomic<bool>& cancelled) {
  std::string node = host;
  uint16_t service_port = port;
  if (testing_seams::Resolver resolver = seams::Resolver()) {
    if (std::optional<testing_seams::Endpoint> endpoint = resolver(host, port)) {
      node = endpoint->address;
      service_port = endpoint->port;
    }
  }
  const std::string service = std::to_string(service_port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
  addrinfo* list = nullptr;
  int rc = ::getaddrinfo(node.c_str(), service.c_str(), &hints, &list);
  if (rc == EAI_NONAME) {
    hints.ai_flags = AI_NUMERICSERV;
    // Paired with StopExchange: it sets `cancelled` and then reads `resolving`, so either we
    // see the cancel here or it sees us resolving and does not wait for us.
    resolving = true;
    if (cancelled) {
      resolving = false;
      Resolution result;
      result.cancelled = true;
      return result;
    }
    rc = ::getaddrinfo(node.c_str(), service.c_str(), &hints, &list);
    resolving = false;
  }
  Resolution result;
  if (rc == 0) {
    result.addresses.reset(list);
    return result;
  }
  if (rc == EAI_SYSTEM) {
    result.code = errno;
    result.cause = std::strerror(errno);
    return result;
  }
  result.code = rc;
  result.cause = ::gai_strerror(rc);
  return result;
}

struct Connection {
  FileDescriptor fd;
  int error = ECONNREFUSED;  // why the last address failed, when fd is not open
  bool woken = false;
};

// Connects to the first address that answers; the OS's own connect time-out applies.
Connection Connect(const addrinfo* addresses, int wake_fd) {
  Connection result;
  for (const addrinfo* at = addresses; at != nullptr; at = at->ai_next) {
    FileDescriptor fd(
        ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
    if (!fd.IsOpen()) {
      result.error = errno;
      continue;
    }
    if (::connect(fd.Get(), at->ai_addr, at->ai_addrlen) != 0) {
      if (errno != EINPROGRESS && errno != EINTR) {
        result.error = errno;
        continue;
      }
      if (WaitFor(fd.Get(), POLLOUT, wake_fd) == Wait::Woken) {
        result.woken = true;
        return result;
      }
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      if (error != 0) {
        result.error = error;
        continue;
      }
    }
    result.fd = std::move(fd);
    return result;
  }
  return result;
}

enum class Written { All, Failed, Woken };

// Writes the whole request with one send, looping only when the kernel takes part of it.
Written WriteAll(int fd, std::string_view bytes, int wake_fd) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitFor(fd, POLLOUT, wake_fd) == Wait::Woken) return Written::Woken;
      continue;
    }
    return Written::Failed;
  }
  return Written::All;
}

// Feeds the parser until the page is complete or cut off; false when woken first. Once the
// body length is known, no byte past it is taken from the connection.
bool ReadReply(int fd, ReplyParser& parser, int wake_fd) {
  std::vector<char> buffer(kReadChunk);
  while (true) {
    if (WaitFor(fd, POLLIN, wake_fd) == Wait::Woken) return false;
    size_t wanted = buffer.size();
    const int64_t missing = parser.BodyBytesMissing();
    if (missing > 0 && static_cast<uint64_t>(missing) < wanted)
      wanted = static_cast<size_t>(missing);
    const ssize_t got = ::recv(fd, buffer.data(), wanted, 0);
    ReplyParser::State state;
    if (got > 0) {
      state = parser.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
    } else if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else {
      state = parser.ConnectionClosed();  // closed by the server (0) or lost (an error)
    }
    if (state == ReplyParser::State::Complete || state == ReplyParser::State::CutOff) return true;
  }
}

}  // namespace

// One request, shared by the socket and the I/O thread that serves it.
struct HTTPSocket::Exchange {
  // Set by SendRequest before the I/O thread starts; from then on used by that thread only.
  std::weak_ptr<HTTPSocket> socket;
  std::string url;
  std::string method;
  RequestTarget target;
  int64_t port = 0;
  InternetHeaders headers;
  std::string body;
  std::string body_type;
  FileDescriptor wake_read;
  FileDescriptor wake_write;

  // Written by StopExchange (the socket's thread) under delivery_mutex, or on the I/O thread
  // itself; read by the I/O thread.
  std::atomic<bool> cancelled{false};
  // Written by the I/O thread around a name lookup; read by StopExchange.
  std::atomic<bool> resolving{false};
  // Written by the I/O thread when no connection can be made; read by ErrorCode().
  std::atomic<int32_t> error_code{0};
  // Held by the I/O thread while it checks `cancelled` and raises an event, and by
  // StopExchange while it sets `cancelled`, so that no event starts after a cancel.
  std::mutex delivery_mutex;
};

const ClassInfo& SocketCore::StaticClass() {
  static const ClassInfo info("SocketCore", &Object::StaticClass());
  return info;
}

const ClassInfo& TCPSocket::StaticClass() {
  static const ClassInfo info("TCPSocket", &SocketCore::StaticClass());
  return info;
}

const ClassInfo& HTTPSocket::StaticClass() {
  static const ClassInfo info("HTTPSocket", &TCPSocket::StaticClass());
  return info;
}

HTTPSocket::HTTPSocket() {
  request_headers_.SetHeader("Accept", "*/*");
  request_headers_.SetHeader("Accept-Language", "en");
  request_headers_.SetHeader("Content-length", "0");
}

HTTPSocket::~HTTPSocket() { StopExchange(); }

void HTTPSocket::SetFormData(const std::shared_ptr<Dictionary>& form) {
  if (!form) {
    body_.clear();
    body_type_.clear();
    return;
  }
  body_ = EncodeForm(*form);
  body_type_ = "application/x-www-form-urlencoded";
}

void HTTPSocket::SetRequestHeader(const std::string& name, const std::string& value) {
  request_headers_.SetHeader(name, value);
}

int32_t HTTPSocket::ErrorCode() const { return exchange_ ? exchange_->error_code.load() : 0; }

void HTTPSocket::Close() { StopExchange(); }

void HTTPSocket::SendRequest(const std::string& method, const std::string& address) {
  const std::shared_ptr<Object> owner = weak_from_this().lock();
  if (!owner) {
    throw RuntimeException("cannot send a request to \"" + address +
                           "\": the socket is not owned by a std::shared_ptr");
  }
  StopExchange();
  exchange_.reset();

  auto exchange = std::make_shared<Exchange>();
  exchange->socket = std::static_pointer_cast<HTTPSocket>(owner);
  exchange->url = address;
  exchange->method = method;
  exchange->target = SplitAddress(address);
  exchange->port = exchange->target.port > 0 ? exchange->target.port : port_;
  for (const auto& [name, value] : request_headers_.Lines()) {
    exchange->headers.AppendHeader(name, value);
  }
  exchange->body = body_;
  exchange->body_type = body_type_;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    throw IOException("cannot send a request to \"" + address + "\": " + std::strerror(error),
                      error);
  }
  exchange->wake_read.Reset(pipe_fds[0]);
  exchange->wake_write.Reset(pipe_fds[1]);

  exchange_ = exchange;
  io_thread_ = std::thread(&HTTPSocket::RunExchange, std::move(exchange));
}

void HTTPSocket::StopExchange() {
  if (!exchange_) return;
  const bool on_io_thread = io_thread_.get_id() == std::this_thread::get_id();
  if (on_io_thread) {
    // Called from one of this request's own events, which holds delivery_mutex already.
    exchange_->cancelled = true;
  } else {
    std::lock_guard<std::mutex> lock(exchange_->delivery_mutex);
    exchange_->cancelled = true;
  }
  const char byte = 1;
  // The pipe is non-blocking; when it is full the thread has been woken already.
  const ssize_t ignored = ::write(exchange_->wake_write.Get(), &byte, 1);
  (void)ignored;
  if (!io_thread_.joinable()) return;
  if (on_io_thread || exchange_->resolving) {
    // The thread cannot be joined from itself, and a name lookup cannot be interrupted. It
    // raises nothing more (cancelled), touches only the shared Exchange and ends by itself.
    io_thread_.detach();
    return;
  }
  io_thread_.join();
}

template <class Raise>
void HTTPSocket::Deliver(Exchange& exchange, const Raise& raise) {
  std::shared_ptr<HTTPSocket> socket;  // released after the lock below, so that a destructor
                                       // it starts finds delivery_mutex free
  std::lock_guard<std::mutex> lock(exchange.delivery_mutex);
  if (exchange.cancelled) return;
  socket = exchange.socket.lock();
  if (!socket) return;  // its destructor has started
  CallProgramCode([&] { raise(*socket); });
}

void HTTPSocket::RunExchange(std::shared_ptr<Exchange> exchange) {
  Exchange& ex = *exchange;
  const int wake_fd = ex.wake_read.Get();
  auto fail = [&ex](int32_t code, const std::string& cause) {
    ex.error_code = code;
    const std::string message = "Could not reach " + ex.target.host_part + ": " + cause;
    Deliver(ex, [&](HTTPSocket& socket) { socket.Event_Error(code, message); });
  };

  if (ex.port < 1 || ex.port > 65535) {
    fail(EINVAL, "port " + std::to_string(ex.port) + " is out of range");
    return;
  }
  const Resolution resolution =
      Resolve(ex.target.host_name, static_cast<uint16_t>(ex.port), ex.resolving, ex.cancelled);
  if (resolution.cancelled || ex.cancelled) return;
  if (!resolution.addresses) {
    fail(resolution.code, resolution.cause);
    return;
  }
  Connection connection = Connect(resolution.addresses.get(), wake_fd);
  if (connection.woken || ex.cancelled) return;
  if (!connection.fd.IsOpen()) {
    fail(connection.error, std::strerror(connection.error));
    return;
  }

  ex.headers.SetHeader("Host", ex.target.host_part);
  if (IsBlank(ex.body_type)) {
    ex.headers.Delete("Content-type");
  } else {
    ex.headers.SetHeader("Content-type", ex.body_type);
  }
  if (ex.body.empty()) {
    ex.headers.Delete("Content-length");
  } else {
    ex.headers.SetHeader("Content-length", std::to_string(ex.body.size()));
  }
  const std::string request = ComposeRequest(ex.method, ex.target.path, ex.headers, ex.body);
  // A failed write means the server has hung up; reading then shows what it sent before.
  if (WriteAll(connection.fd.Get(), request, wake_fd) == Written::Woken) return;

  ReplyParser parser;
  if (!ReadReply(connection.fd.Get(), parser, wake_fd)) return;
  connection.fd.Reset();  // the client closes first, then delivers
  if (parser.CurrentState() != ReplyParser::State::Complete) return;

  auto headers = std::make_shared<InternetHeaders>();
  for (const auto& [name, value] : parser.Headers().Lines()) headers->AppendHeader(name, value);
  Deliver(ex, [&](HTTPSocket& socket) {
    socket.Event_PageReceived(ex.url, parser.Status(), headers, parser.Content());
  });
}
