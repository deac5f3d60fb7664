#include "framework/reply_parser.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/http_request.h"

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
  received_any_ = true;
  switch (state_) {
    case State::Head: {
      const size_t searched =
          head_.size() >= kLongestHeadEnding - 1 ? head_.size() - (kLongestHeadEnding - 1) : 0;
      head_.append(bytes);
      HeadEnd end;
      if (!FindHeadEnd(head_, searched, end)) return state_;
      ParseHead(std::string_view(head_).substr(0, end.head_size));
      state_ = State::Body;
      const std::string rest = head_.substr(end.body_start);
      head_.clear();
      head_.shrink_to_fit();
      TakeBody(rest);
      return state_;
    }
    case State::Body:
      TakeBody(bytes);
      return state_;
    case State::Complete:
    case State::CutOff:
      return state_;
  }
  return state_;
}

ReplyParser::State ReplyParser::ConnectionClosed() {
  switch (state_) {
    case State::Head:
      // Nothing at all is an empty page (status 0, no headers, no body); part of a head is
      // not a page.
      state_ = received_any_ ? State::CutOff : State::Complete;
      return state_;
    case State::Body:
      // Without a length this is the end of the body; with one, the bytes that made it.
      state_ = State::Complete;
      return state_;
    case State::Complete:
    case State::CutOff:
      return state_;
  }
  return state_;
}

int64_t ReplyParser::BodyBytesMissing() const {
  if (state_ != State::Body || body_length_ <= 0) return 0;
  return body_length_ - static_cast<int64_t>(content_.size());
}

void ReplyParser::ParseHead(std::string_view head) {
  const std::vector<std::string_view> lines = SplitLines(head);
  status_ =
      static_cast<int32_t>(std::min<int64_t>(LeadingDecimal(SecondField(lines[0])), INT32_MAX));
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    headers_.AppendHeader(std::string(Trim(line.substr(0, colon))),
                          std::string(Trim(line.substr(colon + 1))));
  }
  const int64_t length = LeadingDecimal(Trim(headers_.Value("Content-Length")));
  body_length_ = length > 0 ? length : 0;
}

void ReplyParser::TakeBody(std::string_view bytes) {
  if (body_length_ > 0) {
    const size_t missing = static_cast<size_t>(BodyBytesMissing());
    content_.append(bytes.substr(0, std::min(missing, bytes.size())));
    if (static_cast<int64_t>(content_.size()) >= body_length_) state_ = State::Complete;
    return;
  }
  content_.append(bytes);
}
