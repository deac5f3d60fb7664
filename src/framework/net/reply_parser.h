// Frames an HTTP reply from the bytes a connection delivers: the head up to its empty line,
// the status and headers in it, then the body up to its Content-Length (or to the end of the
// connection when it names none). It tells a whole reply from one that ended badly, and why.
// Pure: the socket feeds it what it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "framework/net/internet_headers.h"

class ReplyParser {
 public:
  enum class State {
    Head,      // waiting for the empty line that ends the head
    Body,      // head parsed; collecting the body
    Complete,  // the reply is whole: deliver it
    Failed,    // the reply cannot be whole (Fault says why): nothing to deliver
  };

  // Why a reply failed.
  enum class Fault {
    None,
    NoAnswer,         // the connection ended before any byte came
    NotHTTP,          // the first bytes are not those of an HTTP reply head
    HeadCutOff,       // the connection ended inside the head
    HeadTooLong,      // the head went past kMaxHeadBytes without ending
    AmbiguousLength,  // two Content-Length headers name different lengths
    BodyCutOff,       // the connection ended before the named length, or was lost without one
  };

  // The longest head taken, its empty line included; no more of a head is ever held.
  static constexpr size_t kMaxHeadBytes = 64 * 1024;

  // Takes the next bytes of the connection; returns the state after them. Body bytes past
  // the Content-Length are not taken.
  State Feed(std::string_view bytes);
  // The server has closed the connection in order; returns the final state. Without a
  // length, this is how a body ends.
  State ConnectionClosed();
  // The connection was reset or broke; returns the final state. A body without a length is
  // then cut off, never complete.
  State ConnectionLost();

  State CurrentState() const { return state_; }
  Fault FailureReason() const { return fault_; }
  // Whether the whole head has come and been taken apart.
  bool HeadParsed() const { return head_parsed_; }
  // The second field of the status line as a number; 0 when it is not one (or no head).
  int32_t Status() const { return status_; }
  const InternetHeaders& Headers() const { return headers_; }
  // The body bytes exactly as received (of a failed reply: those that came before it failed).
  const std::string& Content() const { return content_; }
  // Moves the body out, leaving it empty.
  std::string TakeContent() { return std::move(content_); }
  // The Content-Length when the reply names one above 0; 0 otherwise.
  int64_t BodyLength() const { return body_length_; }
  // How many body bytes are still missing before the page is complete; 0 unless the reply
  // names a body length and its body is being read.
  int64_t BodyBytesMissing() const;
  // How many bytes of the reply, head and body, have been taken.
  int64_t BytesTaken() const { return bytes_taken_; }
  // For AmbiguousLength: the first two lengths that disagree.
  int64_t FirstLength() const { return first_length_; }
  int64_t OtherLength() const { return other_length_; }

 private:
  State ConnectionEnded(bool in_order);
  State Fail(Fault fault);
  void TakeHead(std::string_view bytes);
  void ParseHead(std::string_view head);
  void TakeBody(std::string_view bytes);

  State state_ = State::Head;
  Fault fault_ = Fault::None;
  bool head_parsed_ = false;
  std::string head_;  // the bytes received while the head is incomplete
  int32_t status_ = 0;
  InternetHeaders headers_;
  bool named_zero_length_ = false;  // the reply said "Content-Length: 0"
  int64_t body_length_ = 0;
  int64_t first_length_ = 0;
  int64_t other_length_ = 0;
  int64_t bytes_taken_ = 0;
  std::string content_;
};
