/*
 * Builds the table of reply endings that client tests run through, pairing each server script with
 * the result the client must reach. Good and Failing fill in the rows; the scripts come from
 * ScriptedServer::ReplyThen, except for the slow reply, which Trickled sends byte by byte while
 * moving the clock. A test starts a server with a row's script and compares what the client got
 * with the row. For the two rows that need an idle time-out, MoveClockUntil pushes the clock
 * forward from the test's side.
 */
#include "support/exchange_cases.h"

#include <cerrno>

#include "framework/net/http_socket.h"
#include "framework/seams/testing.h"

namespace {

using Then = ScriptedServer::Then;

// Leaves the failure fields at false, 0 and empty, so a good row is judged by its content alone,
// which may itself be empty.
ExchangeCase Good(const char* shows, ScriptedServer::Script script, std::string content) {
  return {shows, std::move(script), false, false, std::move(content), 0, ""};
}

// Takes the raw reply bytes rather than a script, because every failing row reads the request,
// sends a fixed reply and then ends in one of the three Then ways. Content stays empty: bytes that
// arrived before the failure are not a result.
ExchangeCase Failing(const char* shows, std::string reply, Then then, int code, std::string what,
                     bool needs_idle_time_out = false) {
  return {shows,
          ScriptedServer::ReplyThen(std::move(reply), then),
          needs_idle_time_out,
          true,
          "",
          code,
          std::move(what)};
}

// A reply that comes a byte at a time, the clock moving well past the idle time-out in all
// but never that far between two bytes.
ScriptedServer::Script Trickled(std::string body) {
  // The body is moved into the lambda, so the script owns its text and can run after this function
  // has returned.
  return [body = std::move(body)](ServerConnection& connection) {
    connection.ReadRequest();
    connection.Send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n");
    for (char byte : body) {
      // Each step is a third of the idle time-out, so the six bytes of "a{b:c}" move the clock by
      // two whole time-outs in total. A client that measured the whole reply instead of the gaps
      // would give up here.
      testing_seams::AdvanceClock(HTTPSocket::kIdleTimeout / 3);
      connection.Send(std::string(1, byte));
    }
    // Keeps the connection open after the last byte, so the client has to finish by the length and
    // not by a close.
    connection.Hold();
  };
}

}  // namespace

std::vector<ExchangeCase> ExchangeCases() {
  // Names 100 bytes, while the rows using it send the 11 bytes of "var part=1;", which gives the
  // "11 of 100" in their messages.
  const std::string head100 = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n";
  const std::string head_without_length = "HTTP/1.0 200 OK\r\n\r\n";
  // Grows in 6-byte lines to 204803 bytes, well past the 64 KiB in the expected message, and never
  // gets the empty line that would end the head. No single line is long, so a limit on line length
  // alone would not catch it.
  std::string tiny_header_lines = "HTTP/1.0 200 OK\r\n";
  while (tiny_header_lines.size() < 200 * 1024) tiny_header_lines += "X: y\r\n";
  return {
      Good("the length reached while the server keeps the connection open",
           ScriptedServer::ReplyThen(HttpReply(200, "hello") + "EXTRA", Then::KeepOpen), "hello"),
      Good("no length, then an orderly close",
           ScriptedServer::ReplyThen(HttpReply(200, "until the close", false), Then::Close),
           "until the close"),
      Good("Content-Length 0 is an empty result",
           ScriptedServer::ReplyThen("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", Then::Close),
           ""),
      Good("an error status goes through like any reply",
           ScriptedServer::ReplyThen(HttpReply(503, "<p>busy</p>\n"), Then::Close),
           "<p>busy</p>\n"),
      Good("a slow reply that keeps moving is never given up", Trickled("a{b:c}"), "a{b:c}"),

      Failing("the named length, then fewer bytes and a close", head100 + "var part=1;",
              Then::Close, EPROTO, "closed the connection after 11 of 100 bytes"),
      Failing("a reset before the named length", head100 + "var part=1;", Then::Reset, ECONNRESET,
              "reset the connection after 11 of 100 bytes"),
      Failing("a reset in a body without a length", head_without_length + std::string(5000, 'b'),
              Then::Reset, ECONNRESET, "reset the connection after 5000 bytes of the reply"),
      Failing("a close before any byte", "", Then::Close, EPROTO,
              "closed the connection without answering"),
      Failing("a reset before any byte", "", Then::Reset, ECONNRESET,
              "reset the connection without answering"),
      Failing("part of a head, then a close", "HTTP/1.0 200 OK\r\nContent-Le", Then::Close, EPROTO,
              "sent an incomplete reply head, then closed the connection"),
      Failing("part of a head, then a reset", "HTTP/1.0 200 OK\r\nContent-Le", Then::Reset,
              ECONNRESET, "sent an incomplete reply head, then reset the connection"),
      Failing("bytes that are no HTTP reply", "SSH-2.0-OpenSSH_9.2\r\n\r\n", Then::KeepOpen, EPROTO,
              "sent a reply that is not HTTP"),
      Failing("a head line that never ends",
              "HTTP/1.0 200 OK\r\nX: " + std::string(200 * 1024, 'a'), Then::KeepOpen, EPROTO,
              "sent a reply head longer than 64 KiB"),
      Failing("a head of endless tiny header lines", tiny_header_lines, Then::KeepOpen, EPROTO,
              "sent a reply head longer than 64 KiB"),
      Failing("two Content-Length headers that disagree",
              "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 50\r\n\r\nhello",
              Then::KeepOpen, EPROTO,
              "sent a reply whose length is ambiguous (Content-Length 5 and 50)"),
      Failing("nothing comes back", "", Then::KeepOpen, ETIMEDOUT,
              "did not answer within 120 seconds", true),
      Failing("a reply that stops moving", head100 + "var part=1;", Then::KeepOpen, ETIMEDOUT,
              "the reply stalled for 120 seconds after 11 of 100 bytes", true),
  };
}

bool MoveClockUntil(const std::function<bool(std::chrono::milliseconds)>& happened) {
  // The limit runs on real time, since the platform clock is the one being pushed forward. It is
  // checked between rounds, so the last wait may run past it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // One second more than the time-out, so a single move is enough once the client is idle. If
    // bytes arrive after the move, the client's wait starts afresh and the next round moves the
    // clock again.
    testing_seams::AdvanceClock(HTTPSocket::kIdleTimeout + std::chrono::seconds(1));
    if (happened(std::chrono::milliseconds(250))) return true;
  }
  return false;
}
