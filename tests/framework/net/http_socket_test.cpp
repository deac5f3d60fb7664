// The HTTP client against a scripted server on 127.0.0.1: the bytes it sends, how it frames
// and delivers the reply, how it reports every way the exchange can fail, and its lifetime.
#include "framework/net/http_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/dictionary.h"
#include "framework/core/exceptions.h"
#include "framework/seams/testing.h"
#include "support/exchange_cases.h"
#include "support/refusing_port.h"
#include "support/scripted_server.h"

namespace {

using namespace std::chrono_literals;
// An upper bound in real time for waits that should end much sooner. It is reached when something
// has gone wrong, and the wait then reports false.
constexpr auto kDeadline = 10s;

// The arguments of one page event, copied out so that they can be checked after the socket is
// gone. The recording handler fills it by position, so the order of the fields matters.
struct Page {
  std::string url;
  int32_t status;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string content;
};

// What a socket's events delivered. Kept apart from the socket so that it outlives it.
struct Deliveries {
  std::mutex mutex;  // guards the fields below: written by the socket's thread, read by tests
  std::condition_variable changed;
  std::vector<Page> pages;
  std::vector<std::pair<int32_t, std::string>> errors;
  std::thread::id event_thread;
  bool socket_destroyed = false;
  // Run inside Event_PageReceived, on the socket's thread, before the page is recorded.
  std::function<void()> on_page;

  // Pages and errors are added up under one lock, so the sum belongs to a single moment.
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return pages.size() + errors.size();
  }
  // True as soon as at least `count` events are recorded, at once if they already are, and false
  // after the deadline. Pages and errors count alike, so a caller still has to check which kind
  // came.
  bool WaitForEvents(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kDeadline, [&] { return pages.size() + errors.size() >= count; });
  }
};

class RecordingSocket : public HTTPSocket {
 public:
  explicit RecordingSocket(std::shared_ptr<Deliveries> deliveries)
      : deliveries_(std::move(deliveries)) {}
  ~RecordingSocket() override {
    {
      // Setting the flag under the mutex keeps a waiter from missing it between its check and its
      // sleep. This runs before the base class destructor, so true means that destruction has
      // begun, not that it is complete.
      std::lock_guard<std::mutex> lock(deliveries_->mutex);
      deliveries_->socket_destroyed = true;
    }
    deliveries_->changed.notify_all();
  }

 protected:
  void Event_PageReceived(const std::string& url, int32_t httpStatus,
                          const std::shared_ptr<InternetHeaders>& headers,
                          std::string content) override {
    // Called without the mutex, so a handler may block or drop an owner while the test can still
    // read the records. It is read without a lock as well, so tests set it before they send.
    if (deliveries_->on_page) deliveries_->on_page();
    {
      std::lock_guard<std::mutex> lock(deliveries_->mutex);
      // The header lines are copied, because the header object is shared and the record must not
      // depend on it afterwards.
      deliveries_->pages.push_back({url, httpStatus, headers->Lines(), content});
      deliveries_->event_thread = std::this_thread::get_id();
    }
    deliveries_->changed.notify_all();
  }
  // Like the page handler but without a hook: the record is made under the lock, and waiters are
  // woken once it is released.
  void Event_Error(int32_t code, const std::string& message) override {
    {
      std::lock_guard<std::mutex> lock(deliveries_->mutex);
      deliveries_->errors.emplace_back(code, message);
      deliveries_->event_thread = std::this_thread::get_id();
    }
    deliveries_->changed.notify_all();
  }

 private:
  std::shared_ptr<Deliveries> deliveries_;
};

// How many requests' I/O threads have ended, counted through the exchange-end seam, so that a
// test can wait for an exchange to end without cancelling it and check "no event" without
// waiting for a time. Shared with the observer, which a thread let go of may call late.
struct ExchangeEnds {
  std::mutex mutex;  // guards count: written by the requests' threads, read by the test
  std::condition_variable changed;
  size_t count = 0;

  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return count;
  }
  // Takes a total since the start of the test, not a number of further ends. Callers read Count()
  // before sending and wait for that plus one.
  bool WaitFor(size_t total) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kDeadline, [&] { return count >= total; });
  }
};

class HTTPSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The observer captures its own copy of the pointer, not the fixture, so a late call from a
    // request's thread still finds the counter alive after the test object is gone.
    testing_seams::SetExchangeEndObserver([ends = ends] {
      {
        std::lock_guard<std::mutex> lock(ends->mutex);
        ++ends->count;
      }
      ends->changed.notify_all();
    });
  }
  // The seams are set through free functions, not on one socket, so they are reset here to keep
  // this test's observer or resolver out of the next one.
  void TearDown() override { testing_seams::ResetSeams(); }

  // Sends `method` to `address` through `one` and waits until the request's thread has ended.
  void SendAndWait(HTTPSocket& one, const std::string& method, const std::string& address) {
    // Read before sending: a quick exchange could end before a later read, and the wait would then
    // be for one more end that does not come. The counter is common to all sockets, so no other
    // request may be in flight meanwhile.
    const size_t ended = ends->Count();
    one.SendRequest(method, address);
    EXPECT_TRUE(ends->WaitFor(ended + 1)) << "the request to " << address << " ended";
  }
  void Exchange(const std::string& method, const std::string& address) {
    SendAndWait(*socket, method, address);
  }
  std::string Local(const ScriptedServer& server, const std::string& path = "/") {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
  }
  // The single page delivered; fails the test unless exactly one page and no error came.
  Page OnlyPage() {
    std::lock_guard<std::mutex> lock(deliveries->mutex);
    EXPECT_EQ(deliveries->pages.size(), 1u);
    EXPECT_TRUE(deliveries->errors.empty());
    // With no page recorded the checks above have already failed the test, and the empty Page
    // avoids calling front() on an empty vector. The result is a copy made under the lock.
    return deliveries->pages.empty() ? Page{} : deliveries->pages.front();
  }

  std::shared_ptr<ExchangeEnds> ends = std::make_shared<ExchangeEnds>();
  std::shared_ptr<Deliveries> deliveries = std::make_shared<Deliveries>();
  // Declared after `deliveries`, which its initializer uses. Members are destroyed in reverse
  // order, so the socket goes first.
  std::shared_ptr<RecordingSocket> socket = std::make_shared<RecordingSocket>(deliveries);
};

// The order of the entries is the order of the pairs in the body. A repeated key keeps its first
// place and takes the last value.
std::shared_ptr<Dictionary> Form(std::vector<std::pair<std::string, std::string>> entries) {
  auto form = std::make_shared<Dictionary>();
  for (auto& [key, value] : entries) form->Value(key, value);
  return form;
}

TEST_F(HTTPSocketTest, StartsWithPort80ThreeHeadersAndNoBody) {
  EXPECT_EQ(socket->Port(), 80);
  const std::vector<std::pair<std::string, std::string>> defaults = {
      {"Accept", "*/*"}, {"Accept-Language", "en"}, {"Content-length", "0"}};
  EXPECT_EQ(socket->RequestHeaders().Lines(), defaults);
  EXPECT_EQ(socket->RequestBody(), "");
  EXPECT_EQ(socket->ErrorCode(), 0);
  // The body is readable in encoded form before anything is sent, and a null form below clears it
  // again.
  socket->SetFormData(Form({{"a", "1"}}));
  EXPECT_EQ(socket->RequestBody(), "a=1");
  socket->SetFormData(nullptr);
  EXPECT_EQ(socket->RequestBody(), "");
}

TEST_F(HTTPSocketTest, AFormPostSendsExactlyTheseBytes) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "ok")));
  socket->SetFormData(Form({{"js_code", "var a = b+1;"}, {"output_info", "compiled_code"}}));
  Exchange("POST", Local(server, "/compile"));
  // A later request on the same socket needs its own SetFormData, or it goes out without a body.
  EXPECT_EQ(socket->RequestBody(), "") << "the body went with the request";
  // Content-length counts these encoded bytes, not the text given: "b+1;" is 4 bytes in the form
  // and "b%2B1%3B" is 8 bytes on the wire.
  const std::string body = "js%5Fcode=var+a+%3D+b%2B1%3B&output%5Finfo=compiled%5Fcode";
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "POST /compile HTTP/1.0\r\n"
            "Accept: */*\r\n"
            "Accept-Language: en\r\n"
            "Content-length: " +
                std::to_string(body.size()) +
                "\r\n"
                "Host: 127.0.0.1:" +
                std::to_string(server.Port()) +
                "\r\n"
                "Content-type: application/x-www-form-urlencoded\r\n"
                "\r\n" +
                body);
  EXPECT_EQ(OnlyPage().content, "ok");
}

TEST_F(HTTPSocketTest, ContentLengthCountsBytesNotCharacters) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "")));
  socket->SetFormData(Form({{"v", "caf\xc3\xa9\t\xe2\x82\xac"}}));  // 5 characters, 9 bytes
  Exchange("POST", Local(server));
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  // "v=" is 2 bytes and the value 9: three letters, two bytes for the accented one, the tab, and
  // three for the euro sign. Including both CR LF in the search makes it match the whole header
  // line, not the start of a longer number.
  EXPECT_NE(request.find("\r\nContent-length: 11\r\n"), std::string::npos) << request;
  EXPECT_EQ(request.substr(request.size() - 11), "v=caf\xc3\xa9\t\xe2\x82\xac");
}

TEST_F(HTTPSocketTest, ARequestWithoutABodyNamesNoTypeAndNoLength) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "")));
  Exchange("GET", Local(server, "/a?b=c"));
  ASSERT_EQ(server.Requests().size(), 1u);
  // The default "Content-length: 0" must be gone as well, which the comparison of the full request
  // shows.
  EXPECT_EQ(server.Requests()[0],
            "GET /a?b=c HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\n"
            "Host: 127.0.0.1:" +
                std::to_string(server.Port()) + "\r\n\r\n");
}

struct HostCase {
  std::string address;
  // The port the resolver is asked for, which can differ from the Host text: "service.test:0" is
  // sent as Host unchanged, while port 0 falls back to the socket's 80.
  uint16_t resolved_port;
  std::string host, path;
};

TEST_F(HTTPSocketTest, HostCarriesThePortOnlyWhenTheAddressNamesOne) {
  const HostCase cases[] = {
      {"http://service.test", 80, "service.test", "/"},
      {"http://service.test/compile", 80, "service.test", "/compile"},
      {"http://service.test:8080/x", 8080, "service.test:8080", "/x"},
      {"service.test:0/y", 80, "service.test:0", "/y"},
  };
  for (const HostCase& c : cases) {
    ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "")));
    std::vector<std::pair<std::string, uint16_t>> asked;  // written by the socket's thread,
                                                          // read after it has ended
    testing_seams::SetResolver([&](const std::string& host, uint16_t port) {
      asked.emplace_back(host, port);
      // Whatever name and port were asked for, the connection goes to the scripted server, so port
      // 80 can be tested without listening on it.
      return std::optional<testing_seams::Endpoint>({"127.0.0.1", server.Port()});
    });
    auto deliveries_here = std::make_shared<Deliveries>();
    auto one = std::make_shared<RecordingSocket>(deliveries_here);
    // The resolver refers to locals of this loop round. Waiting for the request's thread to end
    // means it is done with them before they go out of scope.
    SendAndWait(*one, "GET", c.address);
    ASSERT_EQ(server.Requests().size(), 1u) << c.address;
    EXPECT_EQ(server.Requests()[0], "GET " + c.path + " HTTP/1.0\r\nAccept: */*\r\n" +
                                        "Accept-Language: en\r\nHost: " + c.host + "\r\n\r\n")
        << c.address;
    // Comparing the whole list also shows that one request resolves its host once.
    EXPECT_EQ(asked,
              (std::vector<std::pair<std::string, uint16_t>>{{"service.test", c.resolved_port}}))
        << c.address;
  }
}

TEST_F(HTTPSocketTest, TheSocketsOwnPortServesAnAddressWithoutOne) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "p")));
  // The address below names no port, so the one set here decides where the connection goes.
  socket->SetPort(server.Port());
  Exchange("GET", "http://127.0.0.1/");
  EXPECT_EQ(OnlyPage().content, "p");
}

TEST_F(HTTPSocketTest, AnErrorStatusIsDeliveredWithItsPage) {
  const std::string html = "<html><body><h1>500 Server Error</h1></body></html>";
  ScriptedServer server(ScriptedServer::Reply(HttpReply(500, html, true, "X-Reason: test\r\n")));
  const std::string address = Local(server, "/compile");
  Exchange("POST", address);
  // An HTTP error status still counts as a successful exchange: OnlyPage() requires one page and
  // no error event.
  const Page page = OnlyPage();
  EXPECT_EQ(page.url, address);
  EXPECT_EQ(page.status, 500);
  EXPECT_EQ(page.content, html);
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Length", std::to_string(html.size())}, {"X-Reason", "test"}};
  EXPECT_EQ(page.headers, headers);
  EXPECT_NE(deliveries->event_thread, std::this_thread::get_id())
      << "events come from the socket's own thread";
}

TEST_F(HTTPSocketTest, ReachingTheLengthDeliversAfterTheClientHasClosed) {
  // Declared before the server, whose script refers to it, so it is destroyed after the server.
  std::promise<bool> peer_closed;
  std::shared_future<bool> closed_first = peer_closed.get_future().share();
  ScriptedServer server([&](ServerConnection& c) {
    c.ReadRequest();
    c.Send(HttpReply(200, "hello"));
    // Reports whether the client closed within the deadline. As the server keeps its end open, the
    // client can know that the page is complete from the length alone.
    peer_closed.set_value(c.WaitForPeerClose(kDeadline));  // the server itself never closes
  });
  // The handler waits for the server's verdict: had the client delivered before closing,
  // the server would not see the close while the handler runs.
  std::atomic<bool> closed_before_delivery{false};
  deliveries->on_page = [&] {
    closed_before_delivery =
        closed_first.wait_for(kDeadline) == std::future_status::ready && closed_first.get();
  };
  socket->SendRequest("GET", Local(server));
  ASSERT_TRUE(deliveries->WaitForEvents(1));
  EXPECT_EQ(OnlyPage().content, "hello");
  // Already decided when the wait above returns, because the handler runs before the page is
  // recorded and announced.
  EXPECT_TRUE(closed_before_delivery);
}

struct FramingCase {
  std::string reply;  // sent after the request is read; then the server closes
  int32_t status;
  std::string content;
  std::string shows;
};

TEST_F(HTTPSocketTest, FramesTheReplyAndDeliversItOnce) {
  std::string every_byte;
  // All 256 values, including NUL, CR and LF, so a body treated as a C string or split into lines
  // would come out changed.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const FramingCase cases[] = {
      {HttpReply(200, "hello") + "EXTRA", 200, "hello", "bytes past the length are not content"},
      {HttpReply(200, "until the close", false), 200, "until the close", "no length: the close"},
      {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 200, "", "length 0: empty at the close"},
      {HttpReply(200, every_byte), 200, every_byte, "a body that is not UTF-8, byte for byte"},
      {HttpReply(302, "moved", true, "Location: http://127.0.0.1:1/\r\n"), 302, "moved",
       "a redirect is delivered, not followed"},
      {HttpReply(401, "who", true, "WWW-Authenticate: Basic realm=\"x\"\r\n"), 401, "who",
       "a challenge is delivered like any page"},
      {"HTTP/1.0 200 OK\n\nbare line feeds", 200, "bare line feeds", "a head ending LF LF"},
  };
  for (const FramingCase& c : cases) {
    ScriptedServer server(ScriptedServer::Reply(c.reply));
    auto deliveries_here = std::make_shared<Deliveries>();
    auto one = std::make_shared<RecordingSocket>(deliveries_here);
    // Waiting for the thread's end, not for the first event, is what lets the size check below
    // rule out a second delivery.
    SendAndWait(*one, "POST", Local(server));
    std::lock_guard<std::mutex> lock(deliveries_here->mutex);
    ASSERT_EQ(deliveries_here->pages.size(), 1u) << c.shows;
    EXPECT_TRUE(deliveries_here->errors.empty()) << c.shows;
    EXPECT_EQ(deliveries_here->pages[0].status, c.status) << c.shows;
    EXPECT_EQ(deliveries_here->pages[0].content, c.content) << c.shows;
  }
}

// Runs the shared table of scripted replies, good and broken, and holds each to the same rule: one
// event of the expected kind and nothing after it.
TEST_F(HTTPSocketTest, EveryExchangeEndsInOnePageOrOneErrorAtOnce) {
  for (const ExchangeCase& c : ExchangeCases()) {
    ScriptedServer server(c.script);
    auto deliveries_here = std::make_shared<Deliveries>();
    auto one = std::make_shared<RecordingSocket>(deliveries_here);
    one->SetFormData(Form({{"input", "a { }"}}));
    // Read before sending, so that the end of this exchange is told apart from those of earlier
    // cases.
    const size_t ended_before = ends->Count();
    one->SendRequest("POST", Local(server));
    // Only a stalled exchange needs the clock to move, once the server has sent what it
    // sends; every other ends with the clock standing.
    if (c.needs_idle_time_out) {
      ASSERT_TRUE(server.WaitForSends(1, kDeadline)) << c.shows;
    }
    // The condition sleeps for no longer than the `wait` it is given and answers whether an event
    // has come, so that MoveClockUntil stays in control of the clock in between.
    const bool ended = c.needs_idle_time_out ? MoveClockUntil([&](std::chrono::milliseconds wait) {
      std::unique_lock<std::mutex> lock(deliveries_here->mutex);
      return deliveries_here->changed.wait_for(lock, wait, [&] {
        return deliveries_here->pages.size() + deliveries_here->errors.size() > 0;
      });
    })
                                             : deliveries_here->WaitForEvents(1);
    ASSERT_TRUE(ended) << c.shows;
    // The event comes before the thread ends. Waiting for the end too makes sure that a second
    // event, if there were one, would already be recorded.
    ASSERT_TRUE(ends->WaitFor(ended_before + 1)) << c.shows;
    std::lock_guard<std::mutex> lock(deliveries_here->mutex);
    if (c.fails) {
      EXPECT_TRUE(deliveries_here->pages.empty()) << c.shows;
      ASSERT_EQ(deliveries_here->errors.size(), 1u) << c.shows;
      EXPECT_EQ(deliveries_here->errors[0].first, c.error_code) << c.shows;
      // The message names the host without its port, although the address had one.
      EXPECT_EQ(deliveries_here->errors[0].second, "127.0.0.1: " + c.what) << c.shows;
      EXPECT_EQ(one->ErrorCode(), c.error_code) << c.shows;
    } else {
      EXPECT_TRUE(deliveries_here->errors.empty()) << c.shows;
      ASSERT_EQ(deliveries_here->pages.size(), 1u) << c.shows;
      EXPECT_EQ(deliveries_here->pages[0].content, c.content) << c.shows;
    }
  }
}

// A request body large enough to fill every buffer between the client and the server:
// "input=" and 32 MiB.
constexpr size_t kLargeBodySize = 6 + (32 << 20);
std::shared_ptr<Dictionary> LargeForm() { return Form({{"input", std::string(32 << 20, 'x')}}); }

TEST_F(HTTPSocketTest, ASlowUploadThatKeepsMovingIsNeverGivenUp) {
  ScriptedServer server([](ServerConnection& c) {
    // Takes the body a megabyte at a time, the clock moving well past the idle time-out in
    // all, but never that far while the client has nothing it can send.
    c.ReadHead();
    // `taken` moves on by what was actually read, which may be less than asked for. The body is 32
    // full steps and 6 bytes, so there are at least 33 rounds, and at a twelfth of the time-out
    // each the clock moves 2.75 time-outs or more. A limit on the whole upload would therefore end
    // it early.
    for (size_t taken = 0; taken < kLargeBodySize;) {
      const size_t step = c.Discard(std::min<size_t>(1 << 20, kLargeBodySize - taken));
      // Nothing more can be read, so the script leaves without a reply and the test fails, where
      // going on would repeat the loop forever.
      if (step == 0) return;
      taken += step;
      testing_seams::AdvanceClock(HTTPSocket::kIdleTimeout / 12);
    }
    c.Send(HttpReply(200, "taken"));
    c.Close();
  });
  socket->SetFormData(LargeForm());
  Exchange("POST", Local(server));
  EXPECT_EQ(OnlyPage().content, "taken");
}

TEST_F(HTTPSocketTest, AServerThatStopsTakingTheRequestIsGivenUpWithTheBytesSent) {
  ScriptedServer server([](ServerConnection& c) { c.Hold(); });  // reads nothing
  socket->SetFormData(LargeForm());
  // Exchange() would not do here: it waits for the request to end, and that takes the clock
  // movement further down.
  socket->SendRequest("POST", Local(server));
  ASSERT_TRUE(MoveClockUntil([&](std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(deliveries->mutex);
    return deliveries->changed.wait_for(lock, wait, [&] { return !deliveries->errors.empty(); });
  }));
  std::lock_guard<std::mutex> lock(deliveries->mutex);
  ASSERT_EQ(deliveries->errors.size(), 1u);
  EXPECT_EQ(deliveries->errors[0].first, ETIMEDOUT);
  const std::string& message = deliveries->errors[0].second;
  // How many bytes went out depends on the buffers of the system, so the text before and after the
  // number is compared and the number itself is left open.
  EXPECT_EQ(message.rfind("127.0.0.1: stopped taking the request after ", 0), 0u) << message;
  EXPECT_NE(message.find(" bytes and did not answer within 120 seconds"), std::string::npos)
      << message;
  EXPECT_TRUE(deliveries->pages.empty());
}

TEST_F(HTTPSocketTest, ARefusedConnectionRaisesErrorNamingTheHostWithoutItsPort) {
  // Stays in scope until the request has ended, so the port is still the refusing one when the
  // client connects.
  const RefusingPort refusing;
  Exchange("POST", "http://" + refusing.HostPart() + "/compile");
  std::lock_guard<std::mutex> lock(deliveries->mutex);
  EXPECT_TRUE(deliveries->pages.empty());
  ASSERT_EQ(deliveries->errors.size(), 1u);
  EXPECT_EQ(deliveries->errors[0].first, ECONNREFUSED);
  // A failed connection has its own wording, "Could not reach" and the host. Failures after
  // connecting start with the host and a colon instead.
  EXPECT_EQ(deliveries->errors[0].second, "Could not reach 127.0.0.1: Connection refused");
  EXPECT_EQ(socket->ErrorCode(), ECONNREFUSED);
  EXPECT_NE(deliveries->event_thread, std::this_thread::get_id());
}

TEST_F(HTTPSocketTest, ANewRequestClearsTheErrorCode) {
  const RefusingPort refusing;
  Exchange("GET", "http://" + refusing.HostPart() + "/");
  // Proves that there is a code to clear. Without it, the 0 expected after the second request
  // would also hold for a socket that records none.
  ASSERT_EQ(socket->ErrorCode(), ECONNREFUSED);

  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "fine")));
  Exchange("GET", Local(server));
  EXPECT_EQ(socket->ErrorCode(), 0);
  std::lock_guard<std::mutex> lock(deliveries->mutex);
  // OnlyPage() cannot be used, since the error of the first request is still in the records.
  ASSERT_EQ(deliveries->pages.size(), 1u);
  EXPECT_EQ(deliveries->pages[0].content, "fine");
}

// A server that reads the request and then keeps the connection open, reporting whether the
// client closed it.
struct HoldingServer {
  // Set once by the script, so one server serves one test and one connection. It stands before
  // `server` because the script uses it through `this`, which also means that the object must stay
  // where it was created.
  std::promise<bool> peer_closed;
  ScriptedServer server{[this](ServerConnection& c) {
    c.ReadRequest();
    // Without a length the body lasts until the connection closes, and the server does not close
    // it. The client therefore has part of a page but no reason to deliver it.
    c.Send("HTTP/1.0 200 OK\r\n\r\npart of a body without a length");
    peer_closed.set_value(c.WaitForPeerClose(kDeadline));
  }};
};

TEST_F(HTTPSocketTest, DestroyingTheSocketMidRequestClosesItAndRaisesNothing) {
  HoldingServer holding;
  auto peer_closed = holding.peer_closed.get_future();
  socket->SendRequest("GET", "http://127.0.0.1:" + std::to_string(holding.server.Port()) + "/");
  // Makes sure the exchange is really under way, so that the destruction below interrupts it and
  // does not merely come before it.
  ASSERT_TRUE(holding.server.WaitForRequests(1, kDeadline));
  socket.reset();  // returns once the socket's thread has ended
  ASSERT_EQ(peer_closed.wait_for(kDeadline), std::future_status::ready);
  EXPECT_TRUE(peer_closed.get()) << "the connection was closed by the destruction";
  // The thread has ended by now, so this count is final: cancelling yields neither the partial
  // page nor an error.
  EXPECT_EQ(deliveries->Count(), 0u);
}

TEST_F(HTTPSocketTest, CloseCancelsTheRequestInFlight) {
  HoldingServer holding;
  auto peer_closed = holding.peer_closed.get_future();
  const size_t ended_before = ends->Count();
  socket->SendRequest("GET", "http://127.0.0.1:" + std::to_string(holding.server.Port()) + "/");
  ASSERT_TRUE(holding.server.WaitForRequests(1, kDeadline));
  // The socket object lives on, unlike in the test above, so the end of the request has to be
  // waited for separately.
  socket->Close();
  ASSERT_EQ(peer_closed.wait_for(kDeadline), std::future_status::ready);
  EXPECT_TRUE(peer_closed.get());
  // Before the thread has ended, a count of 0 could just mean that an event is still on its way.
  ASSERT_TRUE(ends->WaitFor(ended_before + 1));
  EXPECT_EQ(deliveries->Count(), 0u);
}

// A socket whose last owner lets go of it inside its own event, on the socket's thread.
TEST_F(HTTPSocketTest, TheLastOwnerMayDropTheSocketInsideItsEvent) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "bye")));
  // Moves ownership into a local: once the fixture's pointer is reset, `owner` is the one
  // reference the test holds.
  std::shared_ptr<RecordingSocket> owner = socket;
  socket.reset();
  std::mutex owner_mutex;  // guards `owner`: the test thread hands it over, the event drops it
  deliveries->on_page = [&] {
    std::lock_guard<std::mutex> lock(owner_mutex);
    owner.reset();  // not the last reference yet: the delivery holds one until it returns
  };
  {
    // Held across the call, so that a fast reply cannot make the event clear `owner` while
    // SendRequest is still being reached through it. This works because SendRequest returns
    // without waiting for the event.
    std::lock_guard<std::mutex> lock(owner_mutex);
    owner->SendRequest("GET", Local(server));
  }
  std::unique_lock<std::mutex> lock(deliveries->mutex);
  ASSERT_TRUE(
      deliveries->changed.wait_for(lock, kDeadline, [&] { return deliveries->socket_destroyed; }));
  // The page is recorded after the handler has dropped `owner`, so finding it here shows that the
  // socket stayed alive until its event had returned.
  EXPECT_EQ(deliveries->pages.size(), 1u);
  EXPECT_NE(deliveries->event_thread, std::this_thread::get_id());
}

TEST_F(HTTPSocketTest, SendingRequiresASharedOwner) {
  // A unique_ptr gives the socket no shared owner, so a request would have no reference to hold
  // during its delivery. The refusal is thrown to the caller and does not arrive as an error
  // event.
  auto plain = std::make_unique<RecordingSocket>(deliveries);
  EXPECT_THROW(plain->SendRequest("GET", "http://127.0.0.1/"), RuntimeException);
}

}  // namespace
