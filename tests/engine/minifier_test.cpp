// The worker's runs against a scripted server on 127.0.0.1 standing in for both services:
// what each kind of run sends, what ends its wait, what Result then holds, and that every
// run that is not superseded raises Complete exactly once.
#include "engine/minifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/sck_minify.h"
#include "engine/service_addresses.h"
#include "framework/core/exceptions.h"
#include "framework/seams/testing.h"
#include "support/exchange_cases.h"
#include "support/refusing_port.h"
#include "support/reported_exceptions.h"
#include "support/scripted_server.h"

namespace {

using namespace std::chrono_literals;
// Limit for the waits on the log, the gates and the server. A wait returns as soon as its
// condition holds, so only a failing test takes this long, and it fails instead of hanging.
constexpr auto kDeadline = 10s;
// These names serve twice: RouteServicesTo redirects them to the local server, and the tests
// expect them in the Host header and in failure messages.
constexpr const char* kJSHost = "closure-compiler.appspot.com";
constexpr const char* kCSSHost = "cssminifier.com";

using Fields = std::vector<std::pair<std::string, std::string>>;

// What the runs of one worker did, kept apart from the worker so that it outlives it.
struct RunLog {
  std::mutex mutex;  // guards the fields below: written by the worker's runs, read by tests
  std::condition_variable changed;
  // Raised under the mutex so that a waiter cannot miss the change, and atomic because the tests
  // also read it without the lock.
  std::atomic<int> completes{0};
  std::vector<std::string> results_seen;  // Result, as the Complete handler saw it
  // This flag and the next start true and are only ever cleared, so one bad call of the handler is
  // remembered until Finish looks. Reset leaves them as they are.
  bool sender_was_worker = true;
  bool raised_on_worker_thread = true;
  bool destroyed = false;

  // Returns false when the deadline passes. More completions than asked for also satisfy it, which
  // is why the tests compare the exact count again after Finish.
  bool WaitForCompletes(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kDeadline, [&] { return completes >= count; });
  }
  bool WaitForDestroyed() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kDeadline, [&] { return destroyed; });
  }
  // Forgets the previous worker, which has gone (Finish), before the next one starts.
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex);
    completes = 0;
    results_seen.clear();
    destroyed = false;
  }
  // Hands out a copy made under the lock, so the caller can compare it while a run may still be
  // adding to the original.
  std::vector<std::string> ResultsSeen() {
    std::lock_guard<std::mutex> lock(mutex);
    return results_seen;
  }
};

// A worker that tells its log when it is gone, which is when its last run has ended.
class ProbedMinifier : public Minifier {
 public:
  explicit ProbedMinifier(RunLog& log) : log_(log) {}
  ~ProbedMinifier() override {
    {
      std::lock_guard<std::mutex> lock(log_.mutex);
      log_.destroyed = true;
    }
    log_.changed.notify_all();
  }

 private:
  // Only a reference, so the log has to outlive the worker. The fixture owns the log, and Finish
  // waits for the destructor above before a test moves on.
  RunLog& log_;
};

// The parts of a recorded request that the tests look at.
struct SentRequest {
  // The whole first line: method, path and version.
  std::string request_line;
  std::string host;
  // Decoded pairs in the order they were sent. Comparing them with an expected list therefore also
  // catches a wrong order, a repeated field or an extra one.
  Fields form;
};

// Expects a hexadecimal digit and does not check for one. Letters of either case work: 'f' becomes
// 'F', and 'F' - 'A' + 10 is 15.
int HexDigit(char c) {
  if (std::isdigit(static_cast<unsigned char>(c))) return c - '0';
  return std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

// Undoes form encoding in one pass, so a decoded character is not looked at again: "%2B" gives a
// plus sign, not a space. "%0D" gives 0 * 16 + 13, a carriage return. A percent sign with fewer
// than two characters after it is copied as it stands.
std::string FormDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits the request at the first blank line, picks the request line and Host out of the head, and
// reads the body as form fields. Without a blank line the whole text counts as head and the form
// stays empty.
SentRequest ParseRequest(const std::string& raw) {
  SentRequest sent;
  const size_t head_end = raw.find("\r\n\r\n");
  const std::string head = raw.substr(0, head_end);
  const std::string body = head_end == std::string::npos ? "" : raw.substr(head_end + 4);
  size_t line_start = 0;
  while (line_start <= head.size()) {
    size_t line_end = head.find("\r\n", line_start);
    // The last head line has no line break left, since the head was cut in front of it. It ends at
    // the end of the head, and the next start then lies past the end and stops the loop.
    if (line_end == std::string::npos) line_end = head.size();
    const std::string line = head.substr(line_start, line_end - line_start);
    if (line_start == 0) {
      sent.request_line = line;
    } else if (line.rfind("Host: ", 0) == 0) {
      sent.host = line.substr(6);
    }
    line_start = line_end + 2;
  }
  size_t pair_start = 0;
  // An empty body gives no fields at all, not one empty pair. A trailing '&' does give an empty
  // pair, so a stray separator shows up in the comparison: "input=a&" yields input and a nameless
  // field.
  while (!body.empty() && pair_start <= body.size()) {
    size_t pair_end = body.find('&', pair_start);
    if (pair_end == std::string::npos) pair_end = body.size();
    const std::string pair = body.substr(pair_start, pair_end - pair_start);
    // The pair is split before it is decoded, so an encoded '=' or '&' inside a value does not
    // divide it. A pair without '=' becomes a name with an empty value.
    const size_t equals = pair.find('=');
    sent.form.emplace_back(FormDecode(pair.substr(0, equals)),
                           equals == std::string::npos ? "" : FormDecode(pair.substr(equals + 1)));
    pair_start = pair_end + 1;
  }
  return sent;
}

// A latch a server script waits on until the test opens it.
struct Gate {
  std::mutex mutex;  // guards open: set by the test, read by a script's thread
  std::condition_variable changed;
  bool open = false;
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    changed.notify_all();
  }
  // Also succeeds at once if the gate was opened before the wait began, and the gate stays open.
  // Returns false when the deadline passes.
  bool WaitOpen() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kDeadline, [&] { return open; });
  }
};

// Runs real workers against a local server. A test scripts a server, points both service hosts at
// its port, takes a worker from NewWorker and calls Start. The worker runs on its own thread, and
// its Complete handler writes to log_, on which the test waits. Finish has to come before the
// final counts, because only a worker that is gone can add nothing more.
class MinifierRun : public ::testing::Test {
 protected:
  // Ends the workers that a failed test may have left behind before the seams are reset, so that
  // no run is still using the test's routes when they go.
  void TearDown() override {
    Thread::KillAndJoinAll();
    testing_seams::ResetSeams();
  }

  // Both service hosts go to 127.0.0.1:`port`.
  static void RouteServicesTo(uint16_t port) {
    // The port is captured by value because the resolver is used after this call has returned. The
    // port the worker asks for is ignored, and a host other than the two services gets no
    // endpoint.
    testing_seams::SetResolver(
        [port](const std::string& host, uint16_t) -> std::optional<testing_seams::Endpoint> {
          if (host == kJSHost || host == kCSSHost)
            return testing_seams::Endpoint{"127.0.0.1", port};
          return std::nullopt;
        });
  }

  // A worker whose Complete handler records what it saw.
  std::shared_ptr<ProbedMinifier> NewWorker(bool attachComplete = true) {
    auto worker = std::make_shared<ProbedMinifier>(log_);
    if (!attachComplete) return worker;
    // The handler compares against a raw pointer. A shared pointer captured here would make the
    // worker own itself through its handler, and Finish would wait in vain for its destruction.
    const Minifier* raw = worker.get();
    worker->Complete.Attach([this, raw](const std::shared_ptr<Minifier>& sender) {
      {
        std::lock_guard<std::mutex> lock(log_.mutex);
        // Copies Result at the moment of the call, so a value that is set only after Complete
        // would be noticed. A missing sender is recorded as text instead of being dereferenced.
        log_.results_seen.push_back(sender ? sender->Result.Get() : "(no sender)");
        if (sender.get() != raw) log_.sender_was_worker = false;
        if (std::this_thread::get_id() == main_thread_) log_.raised_on_worker_thread = false;
        // Counted under the same lock as the recorded result, so a test that sees the new count
        // also finds the result that belongs to it.
        ++log_.completes;
      }
      log_.changed.notify_all();
    });
    return worker;
  }

  // Sets the text and the kind before Run, since the run picks them up when it starts. The kind is
  // a plain integer so that tests can pass values outside the two known kinds. Calling this while
  // a run is waiting supersedes that run.
  static void Start(Minifier& worker, std::string text, int32_t kind) {
    worker.InputText = std::move(text);
    worker.MinifyType = kind;
    worker.Run();
  }

  // Lets go of the worker and waits until its last run has ended, so that nothing of it can
  // still happen when the test counts.
  void Finish(std::shared_ptr<ProbedMinifier>& worker) {
    // The parameter is a reference so that the caller's own pointer is cleared. With a copy, the
    // caller would keep the worker alive and the wait below would run into its deadline.
    worker.reset();
    ASSERT_TRUE(log_.WaitForDestroyed());
    std::lock_guard<std::mutex> lock(log_.mutex);
    EXPECT_TRUE(log_.sender_was_worker);
    EXPECT_TRUE(log_.raised_on_worker_thread);
    EXPECT_EQ(reported_.Count(), 0u) << reported_.Describe(0);
  }

  ReportedExceptions reported_;  // unhandled exceptions
  RunLog log_;
  // Taken when the fixture is built, on the thread that runs the test body; the Complete handler
  // compares its own thread with it.
  const std::thread::id main_thread_ = std::this_thread::get_id();
};

// --- runs that send nothing ----------------------------------------------------------------

struct IdleCase {
  const char* text;
  int32_t kind;
  // What Result must hold after a run that began with "the previous result" in it.
  const char* result;
  const char* shows;
};
constexpr IdleCase kIdleCases[] = {
    {"", MinifyTypeJavaScript, "", "empty JavaScript input: an empty result, not an old one"},
    {"", MinifyTypeCSS, "", "empty CSS input: the same"},
    {"a { }", 2, "the previous result", "a kind past the last leaves Result alone"},
    {"a { }", -1, "the previous result", "so does a negative kind"},
};

TEST_F(MinifierRun, NothingToSendCompletesOnceWithoutARequest) {
  // The server would answer if it were asked, so a request sent by mistake shows up both as
  // "unexpected" in Result and in the connection count.
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "unexpected")));
  RouteServicesTo(server.Port());
  for (const IdleCase& c : kIdleCases) {
    log_.Reset();
    auto worker = NewWorker();
    worker->Result = "the previous result";
    Start(*worker, c.text, c.kind);
    ASSERT_TRUE(log_.WaitForCompletes(1)) << c.shows;
    EXPECT_EQ(worker->Result.Get(), c.result) << c.shows;
    Finish(worker);
    EXPECT_EQ(log_.completes, 1) << c.shows;
  }
  // Counted after all the workers are gone, so a late connection cannot slip past.
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

// --- what goes out -------------------------------------------------------------------------

TEST_F(MinifierRun, JavaScriptRunPostsTheFourFieldsToCompile) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "a();")));
  RouteServicesTo(server.Port());
  auto worker = NewWorker();
  // The text holds '+', '&', '=', '%', blanks and a line break, characters that form encoding has
  // to escape or replace. Equality after decoding shows that they arrive unchanged.
  const std::string code = "var a = 1 + 2; // & = %\r\nalert(a);";
  Start(*worker, code, MinifyTypeJavaScript);
  ASSERT_TRUE(log_.WaitForCompletes(1));
  Finish(worker);

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const SentRequest sent = ParseRequest(requests[0]);
  EXPECT_EQ(sent.request_line, "POST /compile HTTP/1.0");
  EXPECT_EQ(sent.host, kJSHost);
  EXPECT_EQ(sent.form, (Fields{{"js_code", code},
                               {"compilation_level", "ADVANCED_OPTIMIZATIONS"},
                               {"output_format", "text"},
                               {"output_info", "compiled_code"}}));
}

TEST_F(MinifierRun, CSSRunPostsOnlyTheInputToRaw) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "a{b:c}")));
  RouteServicesTo(server.Port());
  auto worker = NewWorker();
  // The comment and both kinds of line break must reach the service: the input is sent as it was
  // given, without stripping.
  const std::string css = "a {\r\n  b: c; /* why */\n}";
  Start(*worker, css, MinifyTypeCSS);
  ASSERT_TRUE(log_.WaitForCompletes(1));
  Finish(worker);

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const SentRequest sent = ParseRequest(requests[0]);
  EXPECT_EQ(sent.request_line, "POST /raw HTTP/1.0");
  EXPECT_EQ(sent.host, kCSSHost);
  EXPECT_EQ(sent.form, (Fields{{"input", css}}));
}

// --- what comes back -----------------------------------------------------------------------

struct ReplyCase {
  // One scripted answer and the Result it must lead to, for a run of the given kind.
  int32_t kind;
  std::string reply;  // the server's whole answer
  std::string result;
  const char* shows;
};

TEST_F(MinifierRun, TheReplyBecomesTheResultBeforeComplete) {
  const ReplyCase cases[] = {
      {MinifyTypeJavaScript, HttpReply(200, "/* licence */\nvar a=1;\r\nalert(a);\n"),
       "var a=1;alert(a);", "a JavaScript reply is stripped"},
      {MinifyTypeJavaScript, HttpReply(200, "/* one */\r\n/* two */\n\n"), "",
       "a reply of only comments and line breaks ends the wait and leaves nothing"},
      {MinifyTypeJavaScript, HttpReply(500, "<html>\n<body>/* x */Server Error</body>\r\n</html>"),
       "<html><body>Server Error</body></html>", "an error page is the result, still stripped"},
      {MinifyTypeJavaScript, HttpReply(200, ""), "", "an empty body ends the wait"},
      {MinifyTypeJavaScript, HttpReply(200, "a();", false), "a();",
       "a reply without a length ends when the server closes"},
      {MinifyTypeCSS, HttpReply(200, "a{b:c}\r\n/* keep */\nd{e:f}"),
       "a{b:c}\r\n/* keep */\nd{e:f}",
       "a CSS reply arrives unchanged, comments and line breaks included"},
      {MinifyTypeCSS, HttpReply(503, "<p>busy</p>\n"), "<p>busy</p>\n",
       "a CSS error page arrives unchanged"},
  };
  for (const ReplyCase& c : cases) {
    log_.Reset();
    ScriptedServer server(ScriptedServer::Reply(c.reply));
    // Each case has a server of its own on its own port, so the routes are set anew.
    RouteServicesTo(server.Port());
    auto worker = NewWorker();
    // An old value makes the empty results meaningful: "" must come from this run and not from a
    // worker that was never written to.
    worker->Result = "the previous result";
    Start(*worker, "input", c.kind);
    ASSERT_TRUE(log_.WaitForCompletes(1)) << c.shows;
    EXPECT_EQ(worker->Result.Get(), c.result) << c.shows;
    Finish(worker);
    EXPECT_EQ(log_.completes, 1) << c.shows;
    EXPECT_EQ(log_.ResultsSeen(), std::vector<std::string>{c.result})
        << c.shows << ": the Complete handler sees the final Result";
    EXPECT_EQ(server.Requests().size(), 1u) << c.shows;
  }
}

TEST_F(MinifierRun, ARefusedConnectionEndsTheRunWithTheReason) {
  RefusingPort refusing;
  RouteServicesTo(refusing.Port());
  auto worker = NewWorker();
  Start(*worker, "var a;", MinifyTypeJavaScript);
  ASSERT_TRUE(log_.WaitForCompletes(1));
  // The message names the service's host, not the local address to which the connection was
  // routed.
  const std::string expected = std::string("Could not reach ") + kJSHost + ": Connection refused";
  EXPECT_EQ(worker->Result.Get(), expected) << "a failure message is not stripped or emptied";
  Finish(worker);
  EXPECT_EQ(log_.completes, 1);
  EXPECT_EQ(log_.ResultsSeen(), std::vector<std::string>{expected});
}

// Uses the CSS kind because its replies are not stripped, so the content of an exchange can be
// compared byte for byte. A failure reads as the host, a colon and the cause; a success is the
// content alone.
TEST_F(MinifierRun, EveryExchangeEndsTheRunOnceWithTheReplyOrWhatWentWrong) {
  for (const ExchangeCase& c : ExchangeCases()) {
    log_.Reset();
    ScriptedServer server(c.script);
    RouteServicesTo(server.Port());
    auto worker = NewWorker();
    worker->Result = "the previous result";
    Start(*worker, "a { }", MinifyTypeCSS);
    // Only a stalled exchange needs the clock to move, once the server has sent what it
    // sends; every other ends the run with the clock standing.
    if (c.needs_idle_time_out) {
      ASSERT_TRUE(server.WaitForSends(1, kDeadline)) << c.shows;
    }
    const bool completed =
        c.needs_idle_time_out ? MoveClockUntil([this](std::chrono::milliseconds wait) {
          std::unique_lock<std::mutex> lock(log_.mutex);
          return log_.changed.wait_for(lock, wait, [this] { return log_.completes > 0; });
        })
                              : log_.WaitForCompletes(1);
    ASSERT_TRUE(completed) << c.shows;
    const std::string expected = c.fails ? std::string(kCSSHost) + ": " + c.what : c.content;
    EXPECT_EQ(worker->Result.Get(), expected) << c.shows;
    Finish(worker);
    EXPECT_EQ(log_.completes, 1) << c.shows;
    EXPECT_EQ(log_.ResultsSeen(), std::vector<std::string>{expected}) << c.shows;
  }
}

TEST_F(MinifierRun, AFailureMessageIsNotStripped) {
  ScriptedServer server(ScriptedServer::ReplyThen(
      "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n/* part */", ScriptedServer::Then::Close));
  RouteServicesTo(server.Port());
  auto worker = NewWorker();
  Start(*worker, "var a;", MinifyTypeJavaScript);
  ASSERT_TRUE(log_.WaitForCompletes(1));
  EXPECT_EQ(worker->Result.Get(),
            std::string(kJSHost) + ": closed the connection after 10 of 100 bytes");
  Finish(worker);
}

TEST_F(MinifierRun, ARunWithoutACompleteHandlerEndsNormally) {
  ScriptedServer server(ScriptedServer::Reply(HttpReply(200, "/* c */x();")));
  RouteServicesTo(server.Port());
  auto worker = NewWorker(/*attachComplete=*/false);
  Start(*worker, "x();", MinifyTypeJavaScript);
  // With no handler there is no completion to wait for. The arrived request shows that the run got
  // as far as sending, and Finish then waits for its end.
  ASSERT_TRUE(server.WaitForRequests(1, kDeadline));
  Finish(worker);  // the run ended by itself: the worker has gone
  EXPECT_EQ(log_.completes, 0);
}

// One worker is used twice, with a different kind each time. The server picks its answer by path,
// so the text in Result tells which request was made, and the comment in the JavaScript reply
// shows that the second run strips although the first did not.
TEST_F(MinifierRun, TwoRunsInARowEachSendAndCompleteOnce) {
  ScriptedServer server([](ServerConnection& connection) {
    const std::string request = connection.ReadRequest();
    const bool css = request.rfind("POST /raw ", 0) == 0;
    connection.Send(HttpReply(200, css ? "css reply" : "/* js */js reply"));
    connection.Close();
  });
  RouteServicesTo(server.Port());
  auto worker = NewWorker();
  Start(*worker, "a{}", MinifyTypeCSS);
  ASSERT_TRUE(log_.WaitForCompletes(1));
  // Read before the next Start, because the second run replaces Result.
  EXPECT_EQ(worker->Result.Get(), "css reply");
  Start(*worker, "b();", MinifyTypeJavaScript);
  ASSERT_TRUE(log_.WaitForCompletes(2));
  EXPECT_EQ(worker->Result.Get(), "js reply");
  Finish(worker);

  EXPECT_EQ(log_.completes, 2);
  EXPECT_EQ(log_.ResultsSeen(), (std::vector<std::string>{"css reply", "js reply"}));
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(ParseRequest(requests[0]).form, (Fields{{"input", "a{}"}}));
  EXPECT_EQ(ParseRequest(requests[1]).form.at(0),
            (std::pair<std::string, std::string>{"js_code", "b();"}));
}

TEST_F(MinifierRun, APreviousResultIsGoneOnceANewRequestIsOut) {
  // The server's script refers to the gate and the counter, so both are declared before the server
  // and outlive it.
  Gate second_reply;
  std::atomic<int> connections{0};
  ScriptedServer server([&](ServerConnection& connection) {
    connection.ReadRequest();
    const int number = ++connections;
    // Holds back only the second reply, which gives the test a stretch of time in which the
    // request is out and nothing has come back.
    if (number == 2) second_reply.WaitOpen();
    connection.Send(HttpReply(200, number == 1 ? "first" : "second"));
    connection.Close();
  });
  RouteServicesTo(server.Port());
  auto worker = NewWorker();
  Start(*worker, "a{}", MinifyTypeCSS);
  ASSERT_TRUE(log_.WaitForCompletes(1));
  EXPECT_EQ(worker->Result.Get(), "first");

  Start(*worker, "b{}", MinifyTypeCSS);
  // The server counts requests from its start, so 2 means the first run's request and the new one.
  ASSERT_TRUE(server.WaitForRequests(2, kDeadline));
  EXPECT_EQ(worker->Result.Get(), "") << "the request is out, its reply not yet in";
  second_reply.Open();
  ASSERT_TRUE(log_.WaitForCompletes(2));
  EXPECT_EQ(worker->Result.Get(), "second");
  Finish(worker);
}

// The JavaScript run is left waiting while a CSS run starts on the same worker. The gates fix the
// order: the client closes the first request, the server sends the late reply regardless, and only
// then does the test look at Result again. Without the second gate, that look could come before
// the late reply had been sent.
TEST_F(MinifierRun, ASupersededRunEndsSilentlyAndItsLateReplyNeverLands) {
  Gate first_abandoned;
  Gate late_reply_sent;
  ScriptedServer server([&](ServerConnection& connection) {
    // The path tells the two runs apart, so the script does not depend on which connection is
    // served first.
    const std::string request = connection.ReadRequest();
    if (request.rfind("POST /compile ", 0) == 0) {
      // Holds the JavaScript reply until the client has given the request up, then sends it
      // all the same.
      if (connection.WaitForPeerClose(kDeadline)) first_abandoned.Open();
      connection.Send(HttpReply(200, "late JavaScript"));
      late_reply_sent.Open();
    } else {
      connection.Send(HttpReply(200, "css reply"));
    }
    connection.Close();
  });
  RouteServicesTo(server.Port());
  auto worker = NewWorker();
  Start(*worker, "a();", MinifyTypeJavaScript);
  ASSERT_TRUE(server.WaitForRequests(1, kDeadline));

  Start(*worker, "a{}", MinifyTypeCSS);  // supersedes the waiting JavaScript run
  ASSERT_TRUE(log_.WaitForCompletes(1));
  EXPECT_EQ(worker->Result.Get(), "css reply");
  ASSERT_TRUE(first_abandoned.WaitOpen()) << "the first run closed its request";
  ASSERT_TRUE(late_reply_sent.WaitOpen());
  EXPECT_EQ(worker->Result.Get(), "css reply") << "the late reply did not land";
  Finish(worker);

  // Checked after Finish, when both runs are over, so a Complete from the superseded run would
  // have been counted.
  EXPECT_EQ(log_.completes, 1) << "only the second run completes";
  EXPECT_EQ(log_.ResultsSeen(), std::vector<std::string>{"css reply"});
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(ParseRequest(requests[1]).form, (Fields{{"input", "a{}"}}))
      << "the second run sent the text and kind it found when it started";
}

// --- the socket's side ---------------------------------------------------------------------

TEST(sckMinifyClass, IsAnHTTPSocketNamedAfterItself) {
  EXPECT_EQ(sckMinify::StaticClass().Name(), "sckMinify");
  EXPECT_TRUE(sckMinify::StaticClass().IsA(HTTPSocket::StaticClass()));
  EXPECT_EQ(Minifier::StaticClass().Name(), "Minifier");
  EXPECT_TRUE(Minifier::StaticClass().IsA(Thread::StaticClass()));

  Minifier worker;
  const PropertyDef* kind = Minifier::StaticClass().FindProperty("MinifyType");
  ASSERT_NE(kind, nullptr);
  // Writes through the property record instead of the field. Reading the field afterwards shows
  // that the record reaches the member of the very worker it was given.
  kind->set(worker, PropertyValue(int32_t{1}));
  EXPECT_EQ(worker.MinifyType, 1);
}

TEST(sckMinifyClass, AnEventWithoutAWorkerIsANilObject) {
  sckMinify socket;  // ThreadParent never set
  // The events are called directly, without a connection. Both pass their outcome on to the
  // worker, so with none set they must raise the exception and not drop the outcome silently.
  EXPECT_THROW(socket.Event_PageReceived(JSServiceURL, 200, nullptr, "body"), NilObjectException);
  EXPECT_THROW(socket.Event_Error(111, "Could not reach x: Connection refused"),
               NilObjectException);
}

}  // namespace
