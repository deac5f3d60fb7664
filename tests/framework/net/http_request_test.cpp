/*
 * Checks the text side of an HTTP request without opening a connection. An address is split into
 * the parts that name the server and the page, the header list is completed from the host part,
 * body type and body size, and the request head is then composed from method, path and headers.
 * The tests are mostly tables of input and exact result, compared including order and letter case,
 * because the bytes sent follow from both.
 */
#include "framework/net/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The host part keeps whatever port text the address had, while the host name ends before the
// first colon. A port of 0 covers a missing, empty, non-numeric or literal zero port alike, so a
// caller cannot tell these apart by the number.
struct SplitCase {
  std::string_view address, host_part, host_name;
  int64_t port;
  std::string_view path, shows;
};

constexpr SplitCase kSplitCases[] = {
    {"http://example.com/compile", "example.com", "example.com", 0, "/compile", "no port"},
    {"http://example.com:8080/a/b?c=d", "example.com:8080", "example.com", 8080, "/a/b?c=d",
     "a port, and the path keeps its query"},
    {"http://example.com", "example.com", "example.com", 0, "/", "nothing after the host"},
    {"http://example.com/", "example.com", "example.com", 0, "/", "only a slash after it"},
    {"example.com:81/x", "example.com:81", "example.com", 81, "/x", "no scheme"},
    {"https://example.com:0/x", "example.com:0", "example.com", 0, "/x",
     "port 0 leaves the socket's port; the scheme is not looked at"},
    {"http://example.com:/x", "example.com:", "example.com", 0, "/x", "an empty port"},
    {"http://example.com:abc/x", "example.com:abc", "example.com", 0, "/x",
     "a port that is no number"},
    {"http://a:1:2/x", "a:1:2", "a", 1, "/x", "the first colon names the port"},
    {"a://b://c/d", "b:", "b", 0, "//c/d", "only the first :// is dropped"},
    {"http://example.com/p:8080", "example.com", "example.com", 0, "/p:8080",
     "a colon in the path is no port"},
    {"", "", "", 0, "/", "an empty address"},
};

TEST(AddressSplitting, GivesHostPartHostNamePortAndPath) {
  for (const auto& c : kSplitCases) {
    const RequestTarget target = SplitAddress(c.address);
    EXPECT_EQ(target.host_part, c.host_part) << c.shows;
    EXPECT_EQ(target.host_name, c.host_name) << c.shows;
    EXPECT_EQ(target.port, c.port) << c.shows;
    EXPECT_EQ(target.path, c.path) << c.shows;
  }
}

using Lines = std::vector<std::pair<std::string, std::string>>;

struct FillCase {
  // Headers as set by the caller, in order. A replaced header keeps its place and the spelling of
  // its name, while a missing one is added at the end.
  Lines before;
  std::string_view host_part, body_type;
  size_t body_size;
  Lines after;
  std::string_view shows;
};

TEST(RequestHeaders, HostTypeAndLengthAreFilledInFromTheRequest) {
  // The same three headers a new HTTPSocket starts with. The length of 0 is a placeholder: it
  // becomes the body's size, or goes away when there is no body.
  const Lines defaults = {{"Accept", "*/*"}, {"Accept-Language", "en"}, {"Content-length", "0"}};
  const FillCase cases[] = {
      {defaults,
       "example.com:8080",
       "application/x-www-form-urlencoded",
       11,
       {{"Accept", "*/*"},
        {"Accept-Language", "en"},
        {"Content-length", "11"},
        {"Host", "example.com:8080"},
        {"Content-type", "application/x-www-form-urlencoded"}},
       "a form post: the length takes the set one's place, Host and the type come last"},
      {defaults,
       "example.com",
       "",
       0,
       {{"Accept", "*/*"}, {"Accept-Language", "en"}, {"Host", "example.com"}},
       "no body: no length and no type"},
      {defaults,
       "example.com",
       " 	",
       3,
       {{"Accept", "*/*"},
        {"Accept-Language", "en"},
        {"Content-length", "3"},
        {"Host", "example.com"}},
       "a blank type names none; the body still has its length"},
      {{{"Content-type", "text/plain"}, {"Accept", "*/*"}},
       "h",
       "",
       0,
       {{"Accept", "*/*"}, {"Host", "h"}},
       "a type set by hand goes when the request has none"},
      {{{"Accept", "*/*"}, {"host", "other"}, {"X", "y"}},
       "h:81",
       "",
       0,
       {{"Accept", "*/*"}, {"host", "h:81"}, {"X", "y"}},
       "a Host set by hand is replaced in its place, whatever its case"},
      {{{"content-length", "5"}, {"A", "b"}, {"Content-Length", "7"}},
       "h",
       "t",
       2,
       {{"content-length", "2"}, {"A", "b"}, {"Host", "h"}, {"Content-type", "t"}},
       "one length is left, in the first one's place"},
      {{}, "h", "", 0, {{"Host", "h"}}, "nothing set: Host alone"},
  };
  for (const FillCase& c : cases) {
    // Filling in changes the list in place, so every case starts from a fresh one.
    InternetHeaders headers;
    for (const auto& [name, value] : c.before) headers.AppendHeader(name, value);
    FillInRequestHeaders(headers, c.host_part, c.body_type, c.body_size);
    // Comparing whole lists also catches a leftover duplicate, a moved line or a name whose case
    // has changed.
    EXPECT_EQ(headers.Lines(), c.after) << c.shows;
  }
}

TEST(RequestComposition, LinesAreJoinedByCrLfAndTheHeadEndsWithTwoMore) {
  InternetHeaders headers;
  headers.AppendHeader("Accept", "*/*");
  headers.AppendHeader("Host", "example.com:8080");
  // One CR LF follows the request line and one stands between headers. The last header has none of
  // its own, so the two closing ones end its line and give the blank line.
  EXPECT_EQ(ComposeRequestHead("POST", "/compile", headers),
            "POST /compile HTTP/1.0\r\n"
            "Accept: */*\r\n"
            "Host: example.com:8080\r\n\r\n");
}

TEST(RequestComposition, WithoutHeadersTheRequestLineIsFollowedByTheBlankLines) {
  // Three CR LF in a row: one after the request line, an empty join of no headers, and the closing
  // two.
  EXPECT_EQ(ComposeRequestHead("GET", "/", InternetHeaders()), "GET / HTTP/1.0\r\n\r\n\r\n");
}

TEST(LeadingDecimal, ReadsTheDigitsAtTheStart) {
  EXPECT_EQ(LeadingDecimal("8080"), 8080);
  EXPECT_EQ(LeadingDecimal("8080x"), 8080);
  EXPECT_EQ(LeadingDecimal("x1"), 0);
  EXPECT_EQ(LeadingDecimal(""), 0);
  // A minus sign is not a digit, so reading stops before it and the result is 0, not a negative
  // port.
  EXPECT_EQ(LeadingDecimal("-5"), 0);
  // The digits are far beyond what 64 bits hold. Just the sign is pinned, so callers must not
  // count on a particular value here.
  EXPECT_GT(LeadingDecimal("99999999999999999999999999"), 0) << "does not overflow";
}

}  // namespace
