#include "framework/net/http_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/core/clock.h"
#include "framework/core/exceptions.h"
#include "framework/core/file_descriptor.h"
#include "framework/net/form_encoding.h"
#include "framework/net/http_request.h"
#include "framework/net/reply_parser.h"
#include "framework/runtime/runtime.h"
#include "framework/seams/seams.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// The platform clock can be moved forward (testing.h), so a wait never sleeps through a
// deadline on the wall clock: it looks at the platform clock again at least this often.
constexpr int kClockRecheckMilliseconds = 100;

// When a byte of the exchange last moved, either way, by the platform clock.
class IdleTimer {
 public:
  IdleTimer() { Moved(); }
  void Moved() { last_moved_us_ = Microseconds(); }
  // What is left of the idle time-out; 0 or less once it has passed.
  int64_t MillisecondsLeft() const {
    const int64_t limit_us =
        std::chrono::duration_cast<std::chrono::microseconds>(HTTPSocket::kIdleTimeout).count();
    return (last_moved_us_ + limit_us - Microseconds() + 999) / 1000;
  }

 private:
  int64_t last_moved_us_ = 0;
};

enum class Wait { Ready, Woken, Idle };

// Blocks until `fd` is ready for `events` or the wake-up pipe has a byte; Idle when neither
// happens before the idle time-out. A descriptor that is ready counts as movement, however
// late it is seen, so a slow reader of ours never turns into the server's time-out.
Wait WaitFor(int fd, short events, int wake_fd, const IdleTimer& idle) {
  while (true) {
    const int64_t left = idle.MillisecondsLeft();
    pollfd fds[2] = {{wake_fd, POLLIN, 0}, {fd, events, 0}};
    const int ready =
        ::poll(fds, 2, static_cast<int>(std::clamp<int64_t>(left, 0, kClockRecheckMilliseconds)));
    if (ready < 0 && errno == EINTR) continue;
    if (fds[0].revents != 0) return Wait::Woken;
    if (ready > 0) return Wait::Ready;
    if (left <= 0) return Wait::Idle;
  }
}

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

// Connects to the first address that answers. An address that gives no answer for the idle
// time-out fails with ETIMEDOUT.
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
      const Wait wait = WaitFor(fd.Get(), POLLOUT, wake_fd, IdleTimer());
      if (wait == Wait::Woken) {
        result.woken = true;
        return result;
      }
      if (wait == Wait::Idle) {
        result.error = ETIMEDOUT;
        continue;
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

enum class Ending { Done, Woken, Idle };

struct Sending {
  Ending ending = Ending::Done;
  size_t sent = 0;  // bytes of the request that went out
  int error = 0;    // why the server stopped taking them, when it did
};

// Writes the head and then the body, without joining them, as fast as the connection takes
// them. A send that fails means the server has hung up; what it sent before is read next.
Sending SendRequestBytes(int fd, std::string_view head, std::string_view body, int wake_fd,
                         IdleTimer& idle) {
  Sending result;
  const size_t total = head.size() + body.size();
  while (result.sent < total) {
    iovec pieces[2];
    int count = 0;
    if (result.sent < head.size()) {
      pieces[count++] = {const_cast<char*>(head.data() + result.sent), head.size() - result.sent};
      pieces[count++] = {const_cast<char*>(body.data()), body.size()};
    } else {
      const size_t into_body = result.sent - head.size();
      pieces[count++] = {const_cast<char*>(body.data() + into_body), body.size() - into_body};
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = static_cast<size_t>(count);
    const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent > 0) {
      result.sent += static_cast<size_t>(sent);
      idle.Moved();
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Wait wait = WaitFor(fd, POLLOUT, wake_fd, idle);
      if (wait == Wait::Woken) result.ending = Ending::Woken;
      if (wait == Wait::Idle) result.ending = Ending::Idle;
      if (wait != Wait::Ready) return result;
      continue;
    }
    result.error = sent < 0 ? errno : EPIPE;
    return result;
  }
  return result;
}

// Feeds the parser until the reply is complete or has failed. Once the body length is known,
// no byte past it is taken from the connection. `lost_error` is set to the error that ended
// the connection, 0 for an orderly close; `send_error`, why the request could not be sent
// whole, counts as the connection's end when the server then closes.
Ending ReadReply(int fd, ReplyParser& parser, int wake_fd, IdleTimer& idle, int send_error,
                 int& lost_error) {
  std::vector<char> buffer(kReadChunk);
  while (true) {
    const Wait wait = WaitFor(fd, POLLIN, wake_fd, idle);
    if (wait == Wait::Woken) return Ending::Woken;
    if (wait == Wait::Idle) return Ending::Idle;
    size_t wanted = buffer.size();
    const int64_t missing = parser.BodyBytesMissing();
    if (missing > 0 && static_cast<uint64_t>(missing) < wanted)
      wanted = static_cast<size_t>(missing);
    const ssize_t got = ::recv(fd, buffer.data(), wanted, 0);
    ReplyParser::State state;
    if (got > 0) {
      idle.Moved();
      state = parser.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
    } else if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else if (got == 0 && send_error == 0) {
      state = parser.ConnectionClosed();
    } else {
      lost_error = got < 0 ? errno : send_error;
      state = parser.ConnectionLost();
    }
    if (state == ReplyParser::State::Complete || state == ReplyParser::State::Failed) {
      return Ending::Done;
    }
  }
}

// How far a reply had come, in words: "11 of 100 bytes", "5 bytes of the reply".
std::string ReplyProgress(const ReplyParser& parser) {
  if (!parser.HeadParsed()) return std::to_string(parser.BytesTaken()) + " bytes of the reply head";
  const std::string got = std::to_string(parser.Content().size());
  if (parser.BodyLength() > 0) return got + " of " + std::to_string(parser.BodyLength()) + " bytes";
  return got + " bytes of the reply";
}

// Why an exchange failed: the facts its one-line message is made of. The wording of every
// failure is here, so that each message has the same shape.
struct ExchangeFailure {
  enum class Kind {
    Unreachable,  // no connection: `cause` is the system's reason
    Reply,        // the reply failed: the parser's fault, and how the connection ended
    Idle,         // nothing moved either way for the idle time-out
  };
  Kind kind = Kind::Unreachable;
  int32_t code = 0;
  std::string cause;
  const ReplyParser* reply = nullptr;  // Reply and Idle: the reply so far (none before sending)
  int lost_error = 0;                  // Reply: 0 when the server closed the connection in order
  size_t request_sent = 0;             // Idle: how much of the request went out
  size_t request_size = 0;

  std::string Describe(const std::string& host) const {
    switch (kind) {
      case Kind::Unreachable:
        return "Could not reach " + host + ": " + cause;
      case Kind::Reply:
        return host + ": " + DescribeReply();
      case Kind::Idle:
        return host + ": " + DescribeIdle();
    }
    return host + ": failed";
  }

 private:
  std::string DescribeReply() const {
    const std::string ended =
        lost_error == 0 ? "closed the connection"
        : lost_error == ECONNRESET
            ? "reset the connection"
            : "lost the connection (" + std::string(std::strerror(lost_error)) + ")";
    switch (reply->FailureReason()) {
      case ReplyParser::Fault::NoAnswer:
        return ended + " without answering";
      case ReplyParser::Fault::HeadCutOff:
        return "sent an incomplete reply head, then " + ended;
      case ReplyParser::Fault::NotHTTP:
        return "sent a reply that is not HTTP";
      case ReplyParser::Fault::HeadTooLong:
        return "sent a reply head longer than " +
               std::to_string(ReplyParser::kMaxHeadBytes / 1024) + " KiB";
      case ReplyParser::Fault::AmbiguousLength:
        return "sent a reply whose length is ambiguous (Content-Length " +
               std::to_string(reply->FirstLength()) + " and " +
               std::to_string(reply->OtherLength()) + ")";
      case ReplyParser::Fault::BodyCutOff:
        return ended + " after " + ReplyProgress(*reply);
      case ReplyParser::Fault::None:
        break;
    }
    return ended;
  }

  std::string DescribeIdle() const {
    const std::string seconds = std::to_string(HTTPSocket::kIdleTimeout.count()) + " seconds";
    if (reply == nullptr || reply->BytesTaken() == 0) {
      if (request_sent < request_size) {
        return "stopped taking the request after " + std::to_string(request_sent) + " of " +
               std::to_string(request_size) + " bytes and did not answer within " + seconds;
      }
      return "did not answer within " + seconds;
    }
    return "the reply stalled for " + seconds + " after " + ReplyProgress(*reply);
  }
};

}  // namespace

// One request, shared by the socket and the I/O thread that serves it.
struct HTTPSocket::Exchange {
  // Set by SendRequest before the I/O thread starts; from then on used by that thread only.
  std::weak_ptr<HTTPSocket> socket;
  std::string url;
  RequestTarget target;
  int64_t port = 0;
  std::string head;  // the request line and the header lines, composed by SendRequest
  FormBody body;     // let go of once it has been sent
  FileDescriptor wake_read;
  FileDescriptor wake_write;

  // Written by StopExchange (the socket's thread) under delivery_mutex, or on the I/O thread
  // itself; read by the I/O thread.
  std::atomic<bool> cancelled{false};
  // Written by the I/O thread around a name lookup; read by StopExchange.
  std::atomic<bool> resolving{false};
  // Written when the exchange fails (by the I/O thread, or by SendRequest before it starts
  // one); read by ErrorCode().
  std::atomic<int32_t> error_code{0};
  // Held by the I/O thread while it checks `cancelled` and raises an event, and by
  // StopExchange while it sets `cancelled`, so that no event starts after a cancel.
  std::mutex delivery_mutex;
};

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
    body_ = FormBody();
    body_type_.clear();
    return;
  }
  body_ = EncodeForm(*form);
  body_type_ = "application/x-www-form-urlencoded";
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
  exchange->target = SplitAddress(address);
  exchange->port = exchange->target.port > 0 ? exchange->target.port : port_;
  InternetHeaders headers;
  for (const auto& [name, value] : request_headers_.Lines()) headers.AppendHeader(name, value);
  FillInRequestHeaders(headers, exchange->target.host_part, body_type_, body_.size());
  exchange->head = ComposeRequestHead(method, exchange->target.path, headers);
  exchange->body = std::move(body_);
  exchange_ = exchange;

  // Without its wake-up pipe or its thread the request cannot even start; that ends it like
  // any other failure, only at once, here.
  int error = 0;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    exchange->wake_read.Reset(pipe_fds[0]);
    exchange->wake_write.Reset(pipe_fds[1]);
    try {
      io_thread_ = std::thread([exchange = std::move(exchange)]() mutable {
        RunExchange(std::move(exchange));
        if (std::function<void()> observe = seams::ExchangeEndObserver()) observe();
      });
      return;
    } catch (const std::system_error& e) {
      error = e.code().value();
    }
  } else {
    error = errno;
  }
  ExchangeFailure failure;
  failure.code = error;
  failure.cause = std::strerror(error);
  exchange_->error_code = error;
  Event_Error(error, failure.Describe(exchange_->target.host_name));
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
  auto fail = [&ex](const ExchangeFailure& failure) {
    ex.error_code = failure.code;
    const std::string message = failure.Describe(ex.target.host_name);
    Deliver(ex, [&](HTTPSocket& socket) { socket.Event_Error(failure.code, message); });
  };
  auto unreachable = [&fail](int32_t code, std::string cause) {
    ExchangeFailure failure;
    failure.code = code;
    failure.cause = std::move(cause);
    fail(failure);
  };

  if (ex.port < 1 || ex.port > 65535) {
    unreachable(EINVAL, "port " + std::to_string(ex.port) + " is out of range");
    return;
  }
  const Resolution resolution =
      Resolve(ex.target.host_name, static_cast<uint16_t>(ex.port), ex.resolving, ex.cancelled);
  if (resolution.cancelled || ex.cancelled) return;
  if (!resolution.addresses) {
    unreachable(resolution.code, resolution.cause);
    return;
  }
  Connection connection = Connect(resolution.addresses.get(), wake_fd);
  if (connection.woken || ex.cancelled) return;
  if (!connection.fd.IsOpen()) {
    unreachable(connection.error, std::strerror(connection.error));
    return;
  }

  const std::string& head = ex.head;
  IdleTimer idle;
  const Sending sending =
      SendRequestBytes(connection.fd.Get(), head, ex.body.View(), wake_fd, idle);
  if (sending.ending == Ending::Woken) return;
  ExchangeFailure failure;
  failure.request_sent = sending.sent;
  failure.request_size = head.size() + ex.body.size();
  ex.body = FormBody();  // sent, or the server will take no more of it
  ReplyParser parser;
  failure.reply = &parser;
  if (sending.ending == Ending::Done) {
    const Ending reading =
        ReadReply(connection.fd.Get(), parser, wake_fd, idle, sending.error, failure.lost_error);
    if (reading == Ending::Woken) return;
    failure.kind =
        reading == Ending::Idle ? ExchangeFailure::Kind::Idle : ExchangeFailure::Kind::Reply;
  } else {
    failure.kind = ExchangeFailure::Kind::Idle;
  }
  connection.fd.Reset();  // the client closes first, then delivers

  if (parser.CurrentState() != ReplyParser::State::Complete) {
    failure.code = failure.kind == ExchangeFailure::Kind::Idle ? ETIMEDOUT
                   : failure.lost_error != 0                   ? failure.lost_error
                                                               : EPROTO;
    fail(failure);
    return;
  }
  auto headers = std::make_shared<InternetHeaders>();
  for (const auto& [name, value] : parser.Headers().Lines()) headers->AppendHeader(name, value);
  Deliver(ex, [&](HTTPSocket& socket) {
    socket.Event_PageReceived(ex.url, parser.Status(), headers, parser.TakeContent());
  });
}
