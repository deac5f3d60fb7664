/*
 * Feeds HTTP replies to a ReplyParser in pieces and checks how it finds the end of the head and of
 * the body. A table covers the framing rules: each row gets a fresh parser, its chunks in order
 * and perhaps a close, then state, status and content are compared. The separate tests cover what
 * the table has no room for: the header list, the count of missing body bytes, and that a finished
 * or cut-off parser ignores further input.
 */
#include "framework/reply_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using State = ReplyParser::State;
using namespace std::string_view_literals;

// One reply and the parser's expected result. The views point at string literals, which live as
// long as the program, so nothing is copied. `shows` is printed when a check fails.
struct ReplyCase {
  std::vector<std::string_view> chunks;  // fed one by one
  bool closed;                           // then the connection ends
  State state;
  int32_t status;
  std::string_view content;
  std::string_view shows;
};

// In the row split into eight pieces, the fifth piece, a lone LF, completes the empty line and
// ends the head; "a" and "bc" then make up the length of 3, and "d" is dropped. A close inside the
// head leaves the status at 0 even when the status line had arrived whole. The last row needs the
// `sv` suffix: its body holds a NUL, at which a view made from a plain literal would end.
const ReplyCase kReplyCases[] = {
    {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"},
     false,
     State::Complete,
     200,
     "hello",
     "the length reached completes the page without waiting for the close"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA"},
     false,
     State::Complete,
     200,
     "hello",
     "bytes beyond the length are not content"},
    {{"HTTP/1.0 200 OK\r\ncontent-length: 2\r\n\r\nab"},
     false,
     State::Complete,
     200,
     "ab",
     "the name is matched without regard to case"},
    {{"HTTP/1.0 200 OK\r\n\r\nhello"},
     false,
     State::Body,
     200,
     "hello",
     "without a length the page waits for the close"},
    {{"HTTP/1.0 200 OK\r\n\r\nhello"},
     true,
     State::Complete,
     200,
     "hello",
     "without a length the close completes the page"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
     false,
     State::Body,
     200,
     "",
     "a length of 0 is no length"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
     true,
     State::Complete,
     200,
     "",
     "a length of 0 is complete at the close, empty"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: abc\r\n\r\nxy"},
     true,
     State::Complete,
     200,
     "xy",
     "a length that is no number is no length"},
    {{}, true, State::Complete, 0, "", "a close before any byte is an empty page"},
    {{"HTTP/1.0 200 OK\r\nContent-"},
     true,
     State::CutOff,
     0,
     "",
     "a close inside the head is no page"},
    {{"HTTP/1.0 200 OK\r\n\r"}, true, State::CutOff, 0, "", "a close inside the empty line"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhalf"},
     true,
     State::Complete,
     200,
     "half",
     "a connection lost mid-body delivers what arrived"},
    {{"HTTP/1.0 500 Internal Server Error\r\nContent-Length: 13\r\n\r\n<h1>oops</h1>"},
     false,
     State::Complete,
     500,
     "<h1>oops</h1>",
     "an error status is a page like any other"},
    {{"HTTP/1.0 200 OK\n\nlf"}, true, State::Complete, 200, "lf", "a head ending LF LF"},
    {{"HTTP/1.0 200 OK\rA: b\r\rcr"}, true, State::Complete, 200, "cr", "a head ending CR CR"},
    {{"HTTP/1.0 200 OK\r\nA: b\n\nmixed"},
     true,
     State::Complete,
     200,
     "mixed",
     "LF LF ends a head whose other lines end CR LF"},
    {{"HTTP/1.0 200 OK\r\n\r\nbody\r\n\r\nmore"},
     true,
     State::Complete,
     200,
     "body\r\n\r\nmore",
     "only the first empty line ends the head"},
    {{"HTTP/1.0 20", "0 OK\r", "\n", "Content-Length: 3\r\n\r", "\n", "a", "bc", "d"},
     false,
     State::Complete,
     200,
     "abc",
     "the head and body in pieces, split anywhere"},
    {{"HTTP/1.0 abc OK\r\n\r\n"}, true, State::Complete, 0, "", "a status that is no number"},
    {{"HTTP/1.0\r\n\r\n"}, true, State::Complete, 0, "", "a status line without a status"},
    {{"HTTP/1.1 404\r\n\r\n"}, true, State::Complete, 404, "", "a status without a phrase"},
    {{"HTTP/1.0  200 OK\r\n\r\n"},
     true,
     State::Complete,
     0,
     "",
     "fields are separated by single spaces: the second is empty"},
    {{"HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 1\r\n\r\nx"},
     false,
     State::Complete,
     302,
     "x",
     "a redirect is delivered, not followed"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n\xff\xfe\0\x80"sv},
     false,
     State::Complete,
     200,
     "\xff\xfe\0\x80"sv,
     "body bytes are kept exactly"},
};

TEST(ReplyParser, FramesTheReplyAsItArrives) {
  for (const auto& c : kReplyCases) {
    ReplyParser parser;
    for (std::string_view chunk : c.chunks) parser.Feed(chunk);
    // Rows without a close show what the bytes alone achieve: a page with a length is Complete,
    // one without stays in Body.
    if (c.closed) parser.ConnectionClosed();
    EXPECT_EQ(parser.CurrentState(), c.state) << c.shows;
    EXPECT_EQ(parser.Status(), c.status) << c.shows;
    EXPECT_EQ(parser.Content(), std::string(c.content)) << c.shows;
  }
}

TEST(ReplyParser, ParsesHeadersInOrderAndKeepsTheBodyLength) {
  ReplyParser parser;
  // The line without a colon is left out of the list, while a header with an empty value stays.
  // Names keep the case they came in, and the spaces around 12 are trimmed.
  EXPECT_EQ(parser.Feed("HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=x\r\n"
                        "X-Empty:\r\nno colon here\r\nCONTENT-LENGTH:  12 \r\n\r\n"),
            State::Body);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Content-Type", "text/plain; charset=x"}, {"X-Empty", ""}, {"CONTENT-LENGTH", "12"}};
  EXPECT_EQ(parser.Headers().Lines(), expected);
  EXPECT_EQ(parser.BodyLength(), 12);
  EXPECT_EQ(parser.BodyBytesMissing(), 12);
  // Ten of the 12 bytes arrive, so 2 are missing; "ab" brings that to 0 and completes the page
  // with no close.
  EXPECT_EQ(parser.Feed("0123456789"), State::Body);
  EXPECT_EQ(parser.BodyBytesMissing(), 2);
  EXPECT_EQ(parser.Feed("ab"), State::Complete);
  EXPECT_EQ(parser.BodyBytesMissing(), 0);
}

TEST(ReplyParser, AnEmptyPageHasNoHeaders) {
  ReplyParser parser;
  EXPECT_EQ(parser.ConnectionClosed(), State::Complete);
  EXPECT_EQ(parser.Headers().Count(), 0u);
  // 0 is also what stands for "no length given", as in the table's rows with Content-Length: 0.
  EXPECT_EQ(parser.BodyLength(), 0);
}

TEST(ReplyParser, NothingChangesOnceThePageIsComplete) {
  ReplyParser parser;
  parser.Feed("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\na");
  // The length of 1 was reached by "a", so these bytes are dropped and Feed just returns the final
  // state.
  EXPECT_EQ(parser.Feed("more"), State::Complete);
  EXPECT_EQ(parser.ConnectionClosed(), State::Complete);
  EXPECT_EQ(parser.Content(), "a");

  ReplyParser cut;
  // No line end has arrived, so the close falls inside the head. The bytes fed afterwards would
  // have completed it, but CutOff is as final as Complete.
  cut.Feed("HTTP/1.0 200");
  EXPECT_EQ(cut.ConnectionClosed(), State::CutOff);
  EXPECT_EQ(cut.Feed("\r\n\r\nlate"), State::CutOff);
  EXPECT_EQ(cut.Content(), "");
}

}  // namespace
