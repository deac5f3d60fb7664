/*
 * Feeds pieces of HTTP replies to a parser and checks how it frames them: when the page is
 * complete, when it still waits, and which fault it names when the reply cannot be whole. Two
 * tables hold the bulk of the cases, and one loop runs each row through a fresh parser: first the
 * chunks, then the fate of the connection, then the checks. The tests after the loop cover what a
 * row cannot express, such as the limit on the head, the header list, the count of missing bytes
 * and calls made after the end.
 */
#include "framework/net/reply_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using State = ReplyParser::State;
using Fault = ReplyParser::Fault;
using namespace std::string_view_literals;

// How the connection goes on after the chunks.
enum class Then { StaysOpen, Closes, IsLost };
// With StaysOpen the loop calls nothing after the chunks, so such a row checks the state that the
// bytes alone lead to.
constexpr Then open = Then::StaysOpen, closed = Then::Closes, lost = Then::IsLost;

// One row: the input, then what the parser must report, with a text printed when a check fails.
struct ReplyCase {
  // An empty list feeds nothing at all, which is how a connection that ends before any byte is
  // written down.
  std::vector<std::string_view> chunks;  // fed one by one
  Then then;
  State state;
  int32_t status;
  // A literal with a zero byte inside needs the sv suffix, as a view made from a plain char
  // pointer would end at that byte.
  std::string_view content;
  std::string_view shows;
  // Comes last with a default, so that rows expecting no fault can leave it out.
  Fault fault = Fault::None;
};

// Replies that end without a fault, either complete or still waiting in Body. An unreadable status
// is not a fault: it is reported as 0 and the page still completes. In the row split into eight
// pieces the length is 3, so "a" and "bc" fill the body, and "d" arrives after completion and is
// left out.
const ReplyCase kReplyCases[] = {
    {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"},
     open,
     State::Complete,
     200,
     "hello",
     "the length reached completes the page without waiting for the close"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA"},
     open,
     State::Complete,
     200,
     "hello",
     "bytes beyond the length are not content"},
    {{"HTTP/1.0 200 OK\r\ncontent-length: 2\r\n\r\nab"},
     open,
     State::Complete,
     200,
     "ab",
     "the name is matched without regard to case"},
    {{"HTTP/1.0 200 OK\r\n\r\nhello"},
     open,
     State::Body,
     200,
     "hello",
     "without a length the page waits for the close"},
    {{"HTTP/1.0 200 OK\r\n\r\nhello"},
     closed,
     State::Complete,
     200,
     "hello",
     "without a length the close completes the page"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
     open,
     State::Body,
     200,
     "",
     "a length of 0 is no length"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
     closed,
     State::Complete,
     200,
     "",
     "a length of 0 is complete at the close, empty"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: abc\r\n\r\nxy"},
     closed,
     State::Complete,
     200,
     "xy",
     "a length that is no number is no length"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
     lost,
     State::Complete,
     200,
     "",
     "a length of 0 and no body lose nothing to a reset"},
    {{"HTTP/1.0 500 Internal Server Error\r\nContent-Length: 13\r\n\r\n<h1>oops</h1>"},
     open,
     State::Complete,
     500,
     "<h1>oops</h1>",
     "an error status is a page like any other"},
    {{"HTTP/1.0 200 OK\n\nlf"}, closed, State::Complete, 200, "lf", "a head ending LF LF"},
    {{"HTTP/1.0 200 OK\rA: b\r\rcr"}, closed, State::Complete, 200, "cr", "a head ending CR CR"},
    {{"HTTP/1.0 200 OK\r\nA: b\n\nmixed"},
     closed,
     State::Complete,
     200,
     "mixed",
     "LF LF ends a head whose other lines end CR LF"},
    {{"HTTP/1.0 200 OK\r\n\r\nbody\r\n\r\nmore"},
     closed,
     State::Complete,
     200,
     "body\r\n\r\nmore",
     "only the first empty line ends the head"},
    {{"HTTP/1.0 20", "0 OK\r", "\n", "Content-Length: 3\r\n\r", "\n", "a", "bc", "d"},
     open,
     State::Complete,
     200,
     "abc",
     "the head and body in pieces, split anywhere"},
    {{"HTTP/1.0 abc OK\r\n\r\n"}, closed, State::Complete, 0, "", "a status that is no number"},
    {{"HTTP/1.0\r\n\r\n"}, closed, State::Complete, 0, "", "a status line without a status"},
    {{"HTTP/1.1 404\r\n\r\n"}, closed, State::Complete, 404, "", "a status without a phrase"},
    {{"HTTP/1.0  200 OK\r\n\r\n"},
     closed,
     State::Complete,
     0,
     "",
     "fields are separated by single spaces: the second is empty"},
    {{"HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 1\r\n\r\nx"},
     open,
     State::Complete,
     302,
     "x",
     "a redirect is delivered, not followed"},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n\xff\xfe\0\x80"sv},
     open,
     State::Complete,
     200,
     "\xff\xfe\0\x80"sv,
     "body bytes are kept exactly"},
};

// Replies that cannot be whole, each for its own reason.
const ReplyCase kFailingCases[] = {
    {{}, closed, State::Failed, 0, "", "a close before any byte", Fault::NoAnswer},
    {{}, lost, State::Failed, 0, "", "a reset before any byte", Fault::NoAnswer},
    {{"HTTP/1.0 200 OK\r\nContent-"},
     closed,
     State::Failed,
     0,
     "",
     "a close inside the head",
     Fault::HeadCutOff},
    {{"HTTP/1.0 200 OK\r\n\r"},
     lost,
     State::Failed,
     0,
     "",
     "a reset inside the empty line",
     Fault::HeadCutOff},
    {{"HTT"}, closed, State::Failed, 0, "", "the start of a status line", Fault::HeadCutOff},
    {{"SSH-2.0-OpenSSH_9.2\r\n"},
     open,
     State::Failed,
     0,
     "",
     "bytes that are no HTTP reply fail at once",
     Fault::NotHTTP},
    {{"HT", "TX/1.0 200 OK\r\n\r\n"},
     open,
     State::Failed,
     0,
     "",
     "nor does a head in pieces get past its first bytes",
     Fault::NotHTTP},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhalf"},
     closed,
     State::Failed,
     200,
     "half",
     "a close before the named length",
     Fault::BodyCutOff},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhalf"},
     lost,
     State::Failed,
     200,
     "half",
     "a reset before the named length",
     Fault::BodyCutOff},
    {{"HTTP/1.0 200 OK\r\n\r\nhello"},
     lost,
     State::Failed,
     200,
     "hello",
     "a reset is never the end of a body without a length",
     Fault::BodyCutOff},
    {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\ncontent-length: 6\r\n\r\nhello"},
     open,
     State::Failed,
     200,
     "",
     "two lengths that disagree",
     Fault::AmbiguousLength},
};

TEST(ReplyParser, FramesTheReplyAsItArrives) {
  // The two arrays differ in length and so in type; copying them into vectors lets one loop walk
  // both.
  for (const auto& cases :
       {std::vector<ReplyCase>(std::begin(kReplyCases), std::end(kReplyCases)),
        std::vector<ReplyCase>(std::begin(kFailingCases), std::end(kFailingCases))}) {
    for (const auto& c : cases) {
      ReplyParser parser;
      // The result of Feed is not looked at, since a row may go on feeding after the parser has
      // completed or failed.
      for (std::string_view chunk : c.chunks) parser.Feed(chunk);
      if (c.then == Then::Closes) parser.ConnectionClosed();
      if (c.then == Then::IsLost) parser.ConnectionLost();
      EXPECT_EQ(parser.CurrentState(), c.state) << c.shows;
      EXPECT_EQ(parser.FailureReason(), c.fault) << c.shows;
      // A head that is cut off leaves the status at 0 even if the whole status line had come; a
      // body that is cut off leaves the 200 readable.
      EXPECT_EQ(parser.Status(), c.status) << c.shows;
      // Failed rows are compared too: a body that breaks off after "half" keeps those 4 bytes.
      EXPECT_EQ(parser.Content(), std::string(c.content)) << c.shows;
    }
  }
}

TEST(ReplyParser, TheSameLengthTwiceIsNoAmbiguity) {
  ReplyParser parser;
  // The lengths are compared as numbers and not as text, so "2" and "02" agree, and the two bytes
  // of "ab" complete the page.
  EXPECT_EQ(parser.Feed("HTTP/1.0 200 OK\r\nContent-Length: 2\r\nContent-Length: 02\r\n\r\nab"),
            State::Complete);
  EXPECT_EQ(parser.Content(), "ab");
}

TEST(ReplyParser, AHeadIsHeldOnlyUpToItsLimit) {
  const std::string status_line = "HTTP/1.0 200 OK\r\n";
  // A head that ends exactly at the limit is taken; one byte more is not.
  const std::string filler(ReplyParser::kMaxHeadBytes - status_line.size() - 7, 'a');
  ReplyParser at_limit;
  // The 7 taken off the filler are the 3 bytes of "X: " and the 4 of the closing CR LF CR LF, so
  // the head fills kMaxHeadBytes exactly. The body bytes in the same chunk do not count towards
  // the limit.
  EXPECT_EQ(at_limit.Feed(status_line + "X: " + filler + "\r\n\r\nbody"), State::Body);
  EXPECT_EQ(at_limit.Content(), "body");
  ReplyParser past_limit;
  // The end of the head is in this very chunk, yet one byte past the limit still fails it.
  EXPECT_EQ(past_limit.Feed(status_line + "X: " + filler + "a\r\n\r\nbody"), State::Failed);
  EXPECT_EQ(past_limit.FailureReason(), Fault::HeadTooLong);

  // Fed line by line, a head of endless tiny header lines fails as soon as it passes the
  // limit, having taken no more than that.
  ReplyParser endless;
  endless.Feed(status_line);
  int64_t lines = 0;
  while (endless.Feed("X: y\r\n") == State::Head) ++lines;
  EXPECT_EQ(endless.FailureReason(), Fault::HeadTooLong);
  // The count stops at the limit itself, even where that falls inside a chunk.
  EXPECT_EQ(endless.BytesTaken(), static_cast<int64_t>(ReplyParser::kMaxHeadBytes));
  // Each line is 6 bytes, so this also bounds the accepted head: 12000 lines would be 72000 bytes.
  EXPECT_LT(lines, 12000);
}

TEST(ReplyParser, ParsesHeadersInOrderAndKeepsTheBodyLength) {
  ReplyParser parser;
  // The line without a colon is dropped without failing the reply. An empty value is kept as a
  // header, and the spaces around 12 are trimmed, so the length is still read as a number.
  EXPECT_EQ(parser.Feed("HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=x\r\n"
                        "X-Empty:\r\nno colon here\r\nCONTENT-LENGTH:  12 \r\n\r\n"),
            State::Body);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Content-Type", "text/plain; charset=x"}, {"X-Empty", ""}, {"CONTENT-LENGTH", "12"}};
  EXPECT_EQ(parser.Headers().Lines(), expected);
  EXPECT_EQ(parser.BodyLength(), 12);
  EXPECT_EQ(parser.BodyBytesMissing(), 12);
  // Ten of the 12 bytes arrive, which leaves 2 missing; "ab" then completes the page with no close
  // needed.
  EXPECT_EQ(parser.Feed("0123456789"), State::Body);
  EXPECT_EQ(parser.BodyBytesMissing(), 2);
  EXPECT_EQ(parser.Feed("ab"), State::Complete);
  EXPECT_EQ(parser.BodyBytesMissing(), 0);
}

TEST(ReplyParser, NothingChangesOnceThePageIsComplete) {
  ReplyParser parser;
  parser.Feed("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\na");
  // Complete is final: later bytes are not added to the content, and a close does not change the
  // state.
  EXPECT_EQ(parser.Feed("more"), State::Complete);
  EXPECT_EQ(parser.ConnectionClosed(), State::Complete);
  EXPECT_EQ(parser.Content(), "a");

  ReplyParser cut;
  cut.Feed("HTTP/1.0 200");
  EXPECT_EQ(cut.ConnectionClosed(), State::Failed);
  // These bytes would have ended the head had they come before the close. Failed is final as well,
  // and the first reason stays: the loss reported next does not replace HeadCutOff.
  EXPECT_EQ(cut.Feed("\r\n\r\nlate"), State::Failed);
  EXPECT_EQ(cut.ConnectionLost(), State::Failed);
  EXPECT_EQ(cut.FailureReason(), Fault::HeadCutOff);
  EXPECT_EQ(cut.Content(), "");
}

}  // namespace
