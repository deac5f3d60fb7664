// Frames an HTTP reply from the bytes a connection delivers: the head up to its empty line,
// the status and headers in it, then the body up to its Content-Length (or to the end of the
// connection when it names none). Pure: the socket feeds it what it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/internet_headers.h"

class ReplyParser {
 public:
  enum class State {
    Head,      // waiting for the empty line that ends the head
    Body,      // head parsed; collecting the body
    Complete,  // the page is whole: deliver it
    CutOff,    // the connection ended inside the head: nothing to deliver
  };

  // Takes the next bytes of the connection; returns the state after them. Body bytes past
  // the Content-Length are not taken.
  State Feed(std::string_view bytes);
  // The connection has ended (closed by the server or lost); returns the final state.
  State ConnectionClosed();

  State CurrentState() const { return state_; }
  // The second field of the status line as a number; 0 when it is not one (or no head).
  int32_t Status() const { return status_; }
  const InternetHeaders& Headers() const { return headers_; }
  // The body bytes exactly as received.
  const std::string& Content() const { return content_; }
  // The Content-Length when the reply names one above 0; 0 otherwise.
  int64_t BodyLength() const { return body_length_; }
  // How many body bytes are still missing before the page is complete; 0 unless the reply
  // names a body length and its body is being read.
  int64_t BodyBytesMissing() const;

 private:
  void ParseHead(std::string_view head);
  void TakeBody(std::string_view bytes);

  State state_ = State::Head;
  bool received_any_ = false;
  std::string head_;  // the bytes received while the head is incomplete
  int32_t status_ = 0;
  InternetHeaders headers_;
  int64_t body_length_ = 0;
  std::string content_;
};
