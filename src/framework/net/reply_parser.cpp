#include "framework/net/reply_parser.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/net/http_request.h"
#include "framework/net/internet_headers.h"

namespace {

// The ways a head may end. Replies mostly use CR LF; bare LF and bare CR line ends are
// accepted too.
constexpr std::string_view kHeadEndings[] = {"\r\n\r\n", "\n\n", "\r\r"};
constexpr size_t kLongestHeadEnding = 4;

struct HeadEnd {
  size_t head_size;   // bytes before the empty line
  size_t body_start;  // bytes through the empty line
};

// The head ending that is complete first in `data` (searching from `from`), if any.
bool FindHeadEnd(std::string_view data, size_t from, HeadEnd& found) {
  size_t best_end = std::string_view::npos;
  for (std::string_view ending : kHeadEndings) {
    const size_t at = data.find(ending, from);
    if (at == std::string_view::npos) continue;
    if (at + ending.size() < best_end) {
      best_end = at + ending.size();
      found = {at, best_end};
    }
  }
  return best_end != std::string_view::npos;
}

// The head's lines, split at CR LF, a lone LF or a lone CR.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The second space-separated field of the status line ("HTTP/1.0 200 OK" gives "200").
std::string_view SecondField(std::string_view line) {
  const size_t first_space = line.find(' ');
  if (first_space == std::string_view::npos) return std::string_view();
  line.remove_prefix(first_space + 1);
  return line.substr(0, line.find(' '));
}

}  // namespace

ReplyParser::State ReplyParser::Feed(std::string_view bytes) {
  if (bytes.empty()) return state_;
  switch (state_) {
    case State::Head:
      TakeHead(bytes);
      return state_;
    case State::Body:
      TakeBody(bytes);
      return state_;
    case State::Complete:
    case State::Failed:
      return state_;
  }
  return state_;
}

ReplyParser::State ReplyParser::ConnectionClosed() { return ConnectionEnded(true); }

ReplyParser::State ReplyParser::ConnectionLost() { return ConnectionEnded(false); }

ReplyParser::State ReplyParser::ConnectionEnded(bool in_order) {
  switch (state_) {
    case State::Head:
      return Fail(bytes_taken_ == 0 ? Fault::NoAnswer : Fault::HeadCutOff);
    case State::Body: {
      // An orderly close ends a body without a length. A reset loses nothing only of a reply
      // that said it has no body and sent none.
      const bool whole = in_order ? body_length_ == 0 : named_zero_length_ && content_.empty();
      if (!whole) return Fail(Fault::BodyCutOff);
      state_ = State::Complete;
      return state_;
    }
    case State::Complete:
    case State::Failed:
      return state_;
  }
  return state_;
}

int64_t ReplyParser::BodyBytesMissing() const {
  if (state_ != State::Body || body_length_ <= 0) return 0;
  return body_length_ - static_cast<int64_t>(content_.size());
}

ReplyParser::State ReplyParser::Fail(Fault fault) {
  state_ = State::Failed;
  fault_ = fault;
  return state_;
}

void ReplyParser::TakeHead(std::string_view bytes) {
  // Never more than the longest head is held; bytes past it can only be more head (the
  // reply fails) or the body (taken below).
  const std::string_view taken = bytes.substr(0, kMaxHeadBytes - head_.size());
  const size_t searched =
      head_.size() >= kLongestHeadEnding - 1 ? head_.size() - (kLongestHeadEnding - 1) : 0;
  head_.append(taken);
  bytes_taken_ += static_cast<int64_t>(taken.size());
  constexpr std::string_view kVersionPrefix = "HTTP/";
  const size_t compared = std::min(head_.size(), kVersionPrefix.size());
  if (std::string_view(head_).substr(0, compared) != kVersionPrefix.substr(0, compared)) {
    Fail(Fault::NotHTTP);
    return;
  }
  HeadEnd end;
  if (!FindHeadEnd(head_, searched, end)) {
    if (head_.size() >= kMaxHeadBytes) Fail(Fault::HeadTooLong);
    return;
  }
  ParseHead(std::string_view(head_).substr(0, end.head_size));
  if (state_ == State::Failed) return;
  head_parsed_ = true;
  state_ = State::Body;
  // The bytes after the empty line, in this chunk and in what was held, are the body's.
  const std::string held_body = head_.substr(end.body_start);
  head_.clear();
  head_.shrink_to_fit();
  bytes_taken_ -= static_cast<int64_t>(held_body.size());
  TakeBody(held_body);
  if (state_ == State::Body) TakeBody(bytes.substr(taken.size()));
}

void ReplyParser::ParseHead(std::string_view head) {
  const std::vector<std::string_view> lines = SplitLines(head);
  status_ =
      static_cast<int32_t>(std::min<int64_t>(LeadingDecimal(SecondField(lines[0])), INT32_MAX));
  bool named_length = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    if (SameHeaderName(name, "Content-Length")) {
      const int64_t length = LeadingDecimal(value);
      if (!named_length) {
        named_length = true;
        first_length_ = length;
      } else if (length != first_length_) {
        other_length_ = length;
        Fail(Fault::AmbiguousLength);
        return;
      }
    }
    headers_.AppendHeader(std::move(name), std::move(value));
  }
  body_length_ = first_length_ > 0 ? first_length_ : 0;
  named_zero_length_ = named_length && first_length_ == 0;
  if (body_length_ > 0) {
    // Room for the whole body at once, unless the length is past all reason.
    constexpr int64_t kLongestReservation = int64_t{1} << 30;
    content_.reserve(static_cast<size_t>(std::min(body_length_, kLongestReservation)));
  }
}

void ReplyParser::TakeBody(std::string_view bytes) {
  if (body_length_ > 0) {
    const size_t missing = static_cast<size_t>(BodyBytesMissing());
    bytes = bytes.substr(0, std::min(missing, bytes.size()));
  }
  content_.append(bytes);
  bytes_taken_ += static_cast<int64_t>(bytes.size());
  if (body_length_ > 0 && static_cast<int64_t>(content_.size()) >= body_length_) {
    state_ = State::Complete;
  }
}
