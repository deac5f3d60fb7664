// The scripted server that socket and worker tests rely on, driven by a plain blocking client.
#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <future>
#include <string>

#include "framework/core/file_descriptor.h"

namespace {

using namespace std::chrono_literals;

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one. A failed connect is therefore recorded, and the caller still gets the
// descriptor.
FileDescriptor ConnectTo(uint16_t port) {
  FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

void SendAll(int fd, std::string_view bytes) {
  // A partial send counts as a failure, and it ends only this helper, not the calling test.
  // MSG_NOSIGNAL makes a write to a closed peer return an error where SIGPIPE would end the whole
  // test process.
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

// Everything the server sends until it closes (or 5 s pass).
std::string ReadToEnd(int fd) {
  std::string all;
  char buffer[4096];
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    // The 5 s start anew with each wait. The marker makes a server that never closes fail the
    // caller's comparison, even when all the expected bytes came.
    if (::poll(&ready, 1, 5000) <= 0) return all + "<timed out>";
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return all;
    all.append(buffer, static_cast<size_t>(got));
  }
}

TEST(ScriptedServer, RepliesAndRecordsARequestWithItsBody) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "hello")));
  FileDescriptor client = ConnectTo(server.Port());
  const std::string request = "POST /x HTTP/1.0\r\nContent-length: 3\r\n\r\nabc";
  // Sent in two pieces: the server must wait for the whole body.
  SendAll(client.Get(), request.substr(0, 20));
  // The first 20 bytes end after the "Co" of the header name, so the length and the body arrive
  // only with this piece.
  SendAll(client.Get(), request.substr(20));
  EXPECT_EQ(ReadToEnd(client.Get()), "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  EXPECT_EQ(server.Requests(), std::vector<std::string>{request});
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST(ScriptedServer, ReadRequestIsEmptyWhenTheClientClosesFirst) {
  // Declared before the server so that it is destroyed after it: the script sets it from the
  // server's side.
  std::promise<std::string> read;
  ScriptedServer server([&](ServerConnection& c) { read.set_value(c.ReadRequest()); });
  {
    FileDescriptor client = ConnectTo(server.Port());
    SendAll(client.Get(), "GET / HTTP/1.0\r\n");
  }
  // Leaving the block has closed the client before the empty line was sent, so the request never
  // became whole and is not recorded either.
  auto result = read.get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(result.get(), "");
  EXPECT_TRUE(server.Requests().empty());
}

TEST(ScriptedServer, SeesThePeerClose) {
  std::promise<bool> closed;
  ScriptedServer server([&](ServerConnection& c) {
    c.ReadRequest();
    c.Send("HTTP/1.0 200 OK\r\n\r\n");
    closed.set_value(c.WaitForPeerClose(5s));
  });
  FileDescriptor client = ConnectTo(server.Port());
  SendAll(client.Get(), "GET / HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  client.Reset();
  auto result = closed.get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(result.get());
}

TEST(ScriptedServer, StoppingEndsHeldConnections) {
  // Both this flag and the client live outside the block, so they can be checked after the server
  // is gone.
  std::atomic<bool> held{false};
  FileDescriptor client;
  {
    ScriptedServer server([&](ServerConnection& c) {
      c.ReadRequest();
      c.Hold();
      // Reached only when Hold returns, which here takes the server's stopping, as the client
      // keeps its end open.
      held = true;
    });
    client = ConnectTo(server.Port());
    SendAll(client.Get(), "GET / HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    EXPECT_FALSE(server.Stopping());
  }  // the destructor returns only once the script has
  EXPECT_TRUE(held);
  EXPECT_EQ(ReadToEnd(client.Get()), "") << "the server closed the held connection";
}

TEST(HttpReply, ComposesStatusLengthExtraHeadersAndBody) {
  EXPECT_EQ(HttpReply(500, "<p>x</p>"),
            "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 8\r\n\r\n<p>x</p>");
  // With false the length line is left out. The extra header brings its own CR LF and goes ahead
  // of the empty line.
  EXPECT_EQ(HttpReply(200, "ab", false, "X-A: 1\r\n"), "HTTP/1.0 200 OK\r\nX-A: 1\r\n\r\nab");
}

}  // namespace
