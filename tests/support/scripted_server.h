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

#include "framework/core/file_descriptor.h"

// One accepted connection, handed to the script on the connection's own thread. Only that
// thread uses it.
class ServerConnection {
 public:
  // Reads one request: the head through its empty line, then as many body bytes as its
  // Content-length names. Records it with the server and returns it ("" when the client
  // closed first or 5 s passed).
  std::string ReadRequest();
  // Reads a request's head only, through its empty line ("" when the client closed first or
  // 5 s passed); the body is left to read.
  std::string ReadHead();
  void Send(std::string_view bytes);
  // Reads and drops up to `count` bytes of what the client sends; returns how many came
  // before the client closed or 5 s passed.
  size_t Discard(size_t count);
  // Closes the connection from the server's side.
  void Close();
  // Resets the connection: the client's next read fails with ECONNRESET.
  void Reset();
  // Waits until the client closes its side; true when it did within `timeout`.
  bool WaitForPeerClose(std::chrono::milliseconds timeout);
  // Keeps the connection open, sending nothing, until the server stops.
  void Hold();

 private:
  friend class ScriptedServer;
  ServerConnection(int fd, class ScriptedServer& server) : fd_(fd), server_(server) {}
  // Waits until the connection has bytes (or end of stream) to read; false when the server
  // stops or `deadline` passes first.
  bool WaitReadable(std::chrono::steady_clock::time_point deadline);
  // Appends what one read gives to pending_; false when the client closed or `deadline`
  // passed first.
  bool ReadMore(std::chrono::steady_clock::time_point deadline);

  int fd_;
  class ScriptedServer& server_;
  std::string pending_;  // bytes read past the last request
  bool closed_ = false;
};

class ScriptedServer {
 public:
  using Script = std::function<void(ServerConnection&)>;

  // Listens on `address`:`port` (0: a free port) and runs `script` for every connection.
  explicit ScriptedServer(Script script, uint16_t port = 0, std::string address = "127.0.0.1");
  ~ScriptedServer();  // stops accepting, ends held connections, joins every thread
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  uint16_t Port() const { return port_; }
  std::vector<std::string> Requests() const;
  // Waits until `count` requests have been read; false after `timeout`.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  // Waits until `count` connections have been accepted; false after `timeout`.
  bool WaitForConnections(size_t count, std::chrono::milliseconds timeout) const;
  size_t ConnectionCount() const;
  // Waits until the scripts have called Send `count` times in all; false after `timeout`.
  bool WaitForSends(size_t count, std::chrono::milliseconds timeout) const;
  bool Stopping() const;

  // The usual script: read the request, send `reply`, close.
  static Script Reply(std::string reply);
  // How a script ends the connection after its reply.
  enum class Then {
    Close,     // in order
    Reset,     // abortively
    KeepOpen,  // not at all: it stays open, nothing more read or sent, until the server stops
  };
  // Read the request, send `reply`, then end as `then` says.
  static Script ReplyThen(std::string reply, Then then);

 private:
  friend class ServerConnection;
  void Record(std::string request);
  void CountSend();
  void Forget(int fd);
  void AcceptLoop();
  void Serve(int fd);

  Script script_;
  FileDescriptor listen_fd_;
  // Written once by the destructor; every poll of the server watches the read end, so a
  // single byte wakes them all.
  FileDescriptor wake_read_;
  FileDescriptor wake_write_;
  uint16_t port_ = 0;
  // Guards the fields below: the acceptor adds workers and descriptors, connection threads
  // add requests and drop their descriptors, the destructor sets stopping_, tests read.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> requests_;
  std::vector<std::thread> workers_;
  std::vector<int> open_fds_;
  size_t connections_ = 0;
  size_t sends_ = 0;
  bool stopping_ = false;
  std::thread acceptor_;
};

// An HTTP/1.0 reply: status line, a Content-Length header (unless `withLength` is false),
// any `extraHeaders` lines (each ending CR LF), an empty line and the body.
std::string HttpReply(int status, std::string_view body, bool withLength = true,
                      std::string_view extraHeaders = "");
