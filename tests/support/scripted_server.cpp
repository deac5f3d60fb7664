/*
 * Runs a small TCP server whose behaviour on each connection is a script. The constructor binds
 * the socket and starts an accepting thread, which gives each connection its own thread running
 * Serve; the script then reads, sends and ends the connection through a ServerConnection.
 * Requests, counters, open descriptors and the stopping flag are shared under one mutex, and
 * changed_ announces their changes to waiting tests. A pipe wakes threads blocked in poll when the
 * server is destroyed. The destructor joins every thread, so a script has to return once the
 * server stops.
 */
#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Bounds a whole ReadRequest, ReadHead or Discard call, not each read in it, so a client that
// trickles bytes cannot extend it.
constexpr std::chrono::seconds kReadRequestTimeout{5};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 may have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Where the head of `data` ends (just past its empty line), or npos while it is incomplete.
size_t HeadEnd(const std::string& data) {
  const size_t crlf = data.find("\r\n\r\n");
  const size_t lf = data.find("\n\n");
  if (crlf == std::string::npos && lf == std::string::npos) return std::string::npos;
  // The earlier of the two endings wins, so an empty line inside the body is not taken for the end
  // of the head. For "GET / HTTP/1.0\r\n\r\nabc" crlf is 14 and the result 18, where "abc" begins.
  if (lf == std::string::npos || (crlf != std::string::npos && crlf < lf)) return crlf + 4;
  return lf + 2;
}

// The Content-length a request head names, 0 when it names none.
size_t ContentLength(std::string_view head) {
  const std::string lower = Lower(head);
  const std::string name = "content-length:";
  size_t at = 0;
  while ((at = lower.find(name, at)) != std::string::npos) {
    // The name counts only at the start of a line, so "X-Content-Length: 9" is passed over. The
    // first line that matches decides.
    if (at == 0 || lower[at - 1] == '\n') {
      size_t i = at + name.size();
      while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t')) ++i;
      size_t length = 0;
      // Stops at the first character that is not a digit: "12\r\n" gives 12, and a value without
      // leading digits gives 0.
      while (i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i]))) {
        length = length * 10 + static_cast<size_t>(lower[i] - '0');
        ++i;
      }
      return length;
    }
    at += name.size();
  }
  return 0;
}

int PollTimeout(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Clamped at 0 because poll takes a negative time-out as no limit; a deadline already past
  // becomes a plain check for readiness.
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

std::string ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 407:
      return "Proxy Authentication Required";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

}  // namespace

// --- ServerConnection ------------------------------------------------------------

bool ServerConnection::WaitReadable(std::chrono::steady_clock::time_point deadline) {
  while (true) {
    // The wake-up pipe is watched next to the socket, so the destructor can end this wait before
    // the deadline.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {server_.wake_read_.Get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, PollTimeout(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // Stopping takes precedence even when data is ready too. Otherwise true can also mean a
    // hang-up or an error, which the recv that follows reports.
    if (fds[1].revents != 0) return false;
    return true;
  }
}

// Adds one chunk of whatever size arrives to pending_. False covers the deadline, the server
// stopping, the client's close and a read error alike, so callers cannot tell these apart.
bool ServerConnection::ReadMore(std::chrono::steady_clock::time_point deadline) {
  char buffer[65536];
  while (true) {
    if (!WaitReadable(deadline)) return false;
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(got));
    return true;
  }
}

std::string ServerConnection::ReadRequest() {
  if (closed_) return std::string();
  const auto deadline = std::chrono::steady_clock::now() + kReadRequestTimeout;
  while (true) {
    // The search runs over all of pending_ after every read, since the empty line may be split
    // between two chunks.
    const size_t head_end = HeadEnd(pending_);
    if (head_end != std::string::npos) {
      const size_t total = head_end + ContentLength(std::string_view(pending_).substr(0, head_end));
      if (pending_.size() >= total) {
        // Bytes after this request stay in pending_ for the next read. With a 40-byte head, a
        // length of 5 and 60 bytes pending, 45 are returned and 15 kept.
        std::string request = pending_.substr(0, total);
        pending_.erase(0, total);
        server_.Record(request);
        return request;
      }
    }
    // An incomplete request is not recorded; the caller gets an empty string and the partial bytes
    // remain in pending_.
    if (!ReadMore(deadline)) return std::string();
  }
}

// Unlike ReadRequest, does not wait for the body and records nothing. Body bytes that came along
// with the head stay in pending_, where Discard takes them first.
std::string ServerConnection::ReadHead() {
  if (closed_) return std::string();
  const auto deadline = std::chrono::steady_clock::now() + kReadRequestTimeout;
  while (true) {
    const size_t head_end = HeadEnd(pending_);
    if (head_end != std::string::npos) {
      std::string head = pending_.substr(0, head_end);
      pending_.erase(0, head_end);
      return head;
    }
    if (!ReadMore(deadline)) return std::string();
  }
}

void ServerConnection::Send(std::string_view bytes) {
  // Counted before any byte is sent, and even on a closed connection, so the count shows how far a
  // script has got and not what was delivered.
  server_.CountSend();
  if (closed_) return;
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a departed client into an error return; otherwise SIGPIPE
    // could end the test process. send may take only part of the bytes, hence the loop.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;  // the client has gone; the script's checks will show it
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

// Drops up to count bytes, first from pending_ and then from the socket, and returns how many it
// dropped. The result is smaller than count when the client closes, the time runs out or the
// server stops.
size_t ServerConnection::Discard(size_t count) {
  const size_t from_pending = std::min(count, pending_.size());
  pending_.erase(0, from_pending);
  size_t dropped = from_pending;
  const auto deadline = std::chrono::steady_clock::now() + kReadRequestTimeout;
  char buffer[65536];
  while (!closed_ && dropped < count) {
    if (!WaitReadable(deadline)) break;
    // Never asks for more than is still to be dropped, so later bytes stay in the socket. With
    // count 100 and 30 pending, the first recv asks for at most 70.
    const ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, count - dropped), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    dropped += static_cast<size_t>(got);
  }
  return dropped;
}

void ServerConnection::Close() {
  if (closed_) return;
  closed_ = true;
  // Must come before the close: once closed, the number can be given to a new descriptor, and the
  // destructor would shut down that one if it were still listed.
  server_.Forget(fd_);
  ::close(fd_);
}

void ServerConnection::Reset() {
  if (closed_) return;
  // Lingering switched on with a time of 0 makes close abort the TCP connection, so the client
  // sees a reset and not an orderly end.
  const linger abort_on_close{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
  Close();
}

bool ServerConnection::WaitForPeerClose(std::chrono::milliseconds timeout) {
  if (closed_) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  while (true) {
    if (!WaitReadable(deadline)) return false;
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    // Bytes that arrive before the close are read and thrown away. An orderly close and a reset
    // both count as the client having gone.
    if (got == 0) return true;
    if (got < 0) return errno == ECONNRESET;
  }
}

void ServerConnection::Hold() {
  std::unique_lock<std::mutex> lock(server_.mutex_);
  // Ends when the destructor sets stopping_ and notifies; the connection stays open until the
  // script returns and Serve closes it.
  server_.changed_.wait(lock, [this] { return server_.stopping_; });
}

// --- ScriptedServer -----------------------------------------------------------------

ScriptedServer::ScriptedServer(Script script, uint16_t port, std::string address)
    : script_(std::move(script)) {
  const std::string where = address + ":" + std::to_string(port);
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  // inet_pton takes numeric addresses and does no name lookup, so "localhost" ends in the
  // exception below. The family is set after a successful parse and then selects the socket's
  // type.
  if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof *v4;
  } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof *v6;
  } else {
    throw std::runtime_error("scripted server: \"" + address + "\" is not a numeric address");
  }
  listen_fd_.Reset(::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listen_fd_.IsOpen()) {
    throw std::runtime_error("scripted server: cannot create a socket: " +
                             std::string(std::strerror(errno)));
  }
  // Lets a fixed port be bound again while old connections on it are still in TIME_WAIT.
  const int yes = 1;
  ::setsockopt(listen_fd_.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(listen_fd_.Get(), reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
      ::listen(listen_fd_.Get(), 64) != 0) {
    throw std::runtime_error("scripted server: cannot listen on " + where + ": " +
                             std::string(std::strerror(errno)));
  }
  // With port 0 the system chooses the port, so the real one is read back from the socket.
  sockaddr_storage bound{};
  socklen_t bound_length = sizeof bound;
  ::getsockname(listen_fd_.Get(), reinterpret_cast<sockaddr*>(&bound), &bound_length);
  port_ = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("scripted server: cannot create its wake-up pipe: " +
                             std::string(std::strerror(errno)));
  }
  wake_read_.Reset(pipe_fds[0]);
  wake_write_.Reset(pipe_fds[1]);
  // Started last: the loop uses both the listening socket and the pipe, and a failure above can
  // throw without leaving a running thread behind.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedServer::~ScriptedServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a waiter in Hold cannot miss it between its check and its sleep.
    // The lock is released before the joins, because connection threads need it in Forget to
    // finish.
    stopping_ = true;
    // Ends blocked reads and sends; each connection thread still closes its own descriptor.
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  // One byte wakes every poll, because no thread reads it and the pipe therefore stays readable.
  const char byte = 1;
  while (::write(wake_write_.Get(), &byte, 1) < 0 && errno == EINTR) {
  }
  acceptor_.join();
  // The acceptor has ended, so workers_ no longer changes.
  for (std::thread& worker : workers_) worker.join();
}

void ScriptedServer::AcceptLoop() {
  while (true) {
    pollfd fds[2] = {{listen_fd_.Get(), POLLIN, 0}, {wake_read_.Get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return;
    const int fd = ::accept4(listen_fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Held from the check of stopping_ until the thread is in workers_. Either the destructor
    // finds the new descriptor in open_fds_ and shuts it down, or this loop sees stopping_ and
    // closes it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    open_fds_.push_back(fd);
    ++connections_;
    workers_.emplace_back([this, fd] { Serve(fd); });
    changed_.notify_all();
  }
}

void ScriptedServer::Serve(int fd) {
  ServerConnection connection(fd, *this);
  script_(connection);
  // Covers scripts that return without closing; after Close or Reset it does nothing.
  connection.Close();
}

void ScriptedServer::Record(std::string request) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
  }
  // Notified after the lock is released, so a woken waiter need not block on it at once.
  changed_.notify_all();
}

void ScriptedServer::CountSend() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++sends_;
  }
  changed_.notify_all();
}

bool ScriptedServer::WaitForSends(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The count covers all connections since the start and never goes down, so a number already
  // reached returns true immediately.
  return changed_.wait_for(lock, timeout, [&] { return sends_ >= count; });
}

void ScriptedServer::Forget(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  open_fds_.erase(std::remove(open_fds_.begin(), open_fds_.end(), fd), open_fds_.end());
}

std::vector<std::string> ScriptedServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, as connection threads may add requests as soon as the lock is released.
  return requests_;
}

bool ScriptedServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool ScriptedServer::WaitForConnections(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return connections_ >= count; });
}

size_t ScriptedServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

bool ScriptedServer::Stopping() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopping_;
}

ScriptedServer::Script ScriptedServer::Reply(std::string reply) {
  return [reply = std::move(reply)](ServerConnection& connection) {
    connection.ReadRequest();
    connection.Send(reply);
    connection.Close();
  };
}

// The script ignores whether a request was read, so the reply also goes out after a failed read.
// An empty reply sends no bytes but still counts as a send.
ScriptedServer::Script ScriptedServer::ReplyThen(std::string reply, Then then) {
  return [reply = std::move(reply), then](ServerConnection& connection) {
    connection.ReadRequest();
    connection.Send(reply);
    switch (then) {
      case Then::Close:
        connection.Close();
        break;
      case Then::Reset:
        connection.Reset();
        break;
      case Then::KeepOpen:
        connection.Hold();
        break;
    }
  };
}

// Without a length, the close is what marks the end of the body. extraHeaders is inserted as it
// stands, so each of its lines must bring its own "\r\n". HttpReply(200, "hello") with a length
// gives "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello".
std::string HttpReply(int status, std::string_view body, bool withLength,
                      std::string_view extraHeaders) {
  std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  if (withLength) reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  reply.append(extraHeaders);
  reply += "\r\n";
  reply.append(body);
  return reply;
}
