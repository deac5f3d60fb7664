// A scripted HTTP server on 127.0.0.1 for tests: it accepts connections on a background
// thread and runs a script for each one, recording every request it reads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class ServerConnection {
 public:
  // Reads one request: the head through its empty line, then as many body bytes as its
  // Content-length names. Records it with the server and returns it ("" when the client
  // closed first or 5 s passed).
  std::string ReadRequest();
  void Send(std::string_view bytes);
  // Closes the connection from the server's side.
  void Close();
  // Waits until the client closes its side; true when it did within `timeout`.
  bool WaitForPeerClose(std::chrono::milliseconds timeout);
  // Keeps the connection open, sending nothing, until the server stops.
  void Hold();

 private:
  friend class ScriptedServer;
  ServerConnection(int fd, class ScriptedServer& server) : fd_(fd), server_(server) {}
  int fd_;
  class ScriptedServer& server_;
};

class ScriptedServer {
 public:
  using Script = std::function<void(ServerConnection&)>;

  // Listens on `address`:`port` (0: a free port) and runs `script` for every connection.
  explicit ScriptedServer(Script script, uint16_t port = 0, std::string address = "127.0.0.1");
  ~ScriptedServer();  // stops accepting, ends held connections, joins every thread

  uint16_t Port() const { return port_; }
  std::vector<std::string> Requests() const;
  // Waits until `count` requests have been read; false after `timeout`.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  size_t ConnectionCount() const;
  bool Stopping() const;

  // The usual script: read the request, send `reply`, close.
  static Script Reply(std::string reply);

 private:
  friend class ServerConnection;
  void Record(std::string request);
  void AcceptLoop();

  Script script_;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> requests_;
  std::vector<std::thread> workers_;
  std::vector<int> open_fds_;
  size_t connections_ = 0;
  bool stopping_ = false;
  std::thread acceptor_;
};

// An HTTP/1.0 reply: status line, a Content-Length header (unless `withLength` is false),
// any `extraHeaders` lines (each ending CR LF), an empty line and the body.
std::string HttpReply(int status, std::string_view body, bool withLength = true,
                      std::string_view extraHeaders = "");
