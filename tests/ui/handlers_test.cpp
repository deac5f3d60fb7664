// The whole tool in one process: Open reads a file and the minified reply shows after the next
// tick, Save writes an output area, and the link labels open their pages. The two services are
// a scripted server on 127.0.0.1; dialogs and the browser are answered through the test seams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/minifier.h"
#include "engine/service_addresses.h"
#include "framework/runtime/system.h"
#include "support/scripted_server.h"
#include "ui/window_fixture.h"

namespace {

// Pushes the window's buttons and raises its labels' events, then checks what reached the text
// areas, the disk, the server and the recorders. A test queues its dialog answers first, because
// the push asks for one, and starts its server before a push that could lead to a request. An Open
// hands the file's text to the worker and sets the timer going; the result shows only once ShowsIn
// lets the event loop run. The seams' callbacks fill the fixture's vectors, which the test reads
// afterwards.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct DialogCall {
  testing_seams::DialogKind kind;
  std::string filter;
};

// Gives each test a folder of its own, a queue of dialog answers (nullopt for a cancel, front
// first) and records of what was asked and opened. The seam callbacks capture this object, so they
// must not outlive it; the base TearDown resets them.
class HandlersTest : public WindowTest {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to the literal.
    char pattern[] = "/tmp/pressling-handlers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    WindowTest::SetUp();
    testing_seams::SetDialogAnswerer(
        [this](testing_seams::DialogKind kind, const std::string& filter) {
          dialog_calls_.push_back({kind, filter});
          // An empty queue answers as a cancelled dialog does, so one dialog too many picks no
          // file; dialog_calls_ still shows the extra call.
          if (answers_.empty()) return std::optional<std::string>();
          std::optional<std::string> answer = answers_.front();
          answers_.erase(answers_.begin());
          return answer;
        });
    testing_seams::SetShowURLRecorder([this](const std::string& url) { opened_.push_back(url); });
  }

  void TearDown() override {
    // The base goes first: it kills the worker, closes the window and resets the seams. Then the
    // server can go, which ends held connections and joins its threads.
    WindowTest::TearDown();
    server_.reset();
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  // Starts the services' stand-in and sends both service hosts to it.
  void Serve(ScriptedServer::Script script) {
    server_ = std::make_unique<ScriptedServer>(std::move(script));
    // The port is copied into the resolver, which therefore never reads server_. Both hosts lead
    // to this one port, so tests tell the services apart by the request path, /compile or /raw.
    const uint16_t port = server_->Port();
    testing_seams::SetResolver(
        [port](const std::string& host, uint16_t) -> std::optional<testing_seams::Endpoint> {
          if (host == "closure-compiler.appspot.com" || host == "cssminifier.com") {
            return testing_seams::Endpoint{"127.0.0.1", port};
          }
          return std::nullopt;
        });
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string File(const std::string& name, const std::string& bytes) {
    WriteFile(Path(name), bytes);
    return Path(name);
  }
  void Answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }

  // The condition holds at once when the area already has this text, so a wait proves something
  // only if other text stood there before the push.
  bool ShowsIn(const std::shared_ptr<TextArea>& area, const std::string& text) {
    return RunEventsUntil([&] { return area->Text() == text; });
  }

  std::string dir_;
  std::unique_ptr<ScriptedServer> server_;
  std::vector<std::optional<std::string>> answers_;
  std::vector<DialogCall> dialog_calls_;
  std::vector<std::string> opened_;
  ReportedExceptions reported_;
};

}  // namespace

TEST_F(HandlersTest, OpeningAJavaScriptFileShowsTheStrippedReplyAtTheNextTick) {
  Serve(ScriptedServer::Reply(HttpReply(200, "var a=1;/* kept out */\nvar b=2;\r\n")));
  Answer(File("app.js", "var a = 1;\nvar b = 2;\n"));

  // The push only starts the run: the timer is on and the input is with the worker, while the area
  // waits for the event loop.
  window->btnJSLoad()->Push();
  EXPECT_FALSE(window->isComplete.load());
  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeMultiple);
  EXPECT_EQ(window->Minifier1()->InputText.Get(), "var a = 1;\nvar b = 2;\n");
  EXPECT_EQ(window->Minifier1()->MinifyType.load(), MinifyTypeJavaScript);

  ASSERT_TRUE(ShowsIn(window->txtJSOutput(), "var a=1;var b=2;"));
  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeOff);
  EXPECT_TRUE(window->isComplete.load()) << "the flag stays set until the next Open";
  EXPECT_EQ(window->txtCSSOutput()->Text(), "");
  ASSERT_EQ(dialog_calls_.size(), 1u);
  EXPECT_EQ(dialog_calls_[0].kind, testing_seams::DialogKind::Open);
  EXPECT_EQ(dialog_calls_[0].filter, "JavaScript Files");
  ASSERT_EQ(server_->Requests().size(), 1u);
  // rfind from position 0 can match only at the start, so 0 means that the request begins with
  // this line.
  EXPECT_EQ(server_->Requests()[0].rfind("POST /compile HTTP/1.0\r\n", 0), 0u);
  EXPECT_EQ(reported_.Count(), 0u);
}

TEST_F(HandlersTest, OpeningACssFileShowsTheReplyUnchangedInTheCssArea) {
  // The comment and the line feeds must survive here; a JavaScript result loses both.
  const std::string reply = "a{color:red}\n/* note */\nb{margin:0}";
  Serve(ScriptedServer::Reply(HttpReply(200, reply)));
  window->txtJSOutput()->SetText("an earlier JavaScript result");
  Answer(File("site.css", "a { color: red; }"));

  window->btnCSSLoad()->Push();
  ASSERT_TRUE(ShowsIn(window->txtCSSOutput(), reply));
  EXPECT_EQ(window->txtJSOutput()->Text(), "an earlier JavaScript result");
  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeOff);
  ASSERT_EQ(dialog_calls_.size(), 1u);
  EXPECT_EQ(dialog_calls_[0].filter, "CSS Files;");
  ASSERT_EQ(server_->Requests().size(), 1u);
  EXPECT_EQ(server_->Requests()[0].rfind("POST /raw HTTP/1.0\r\n", 0), 0u);
}

TEST_F(HandlersTest, TheAreaHoldsTheWorkersResultItselfAndSavesItByteForByte) {
  // 12 + 1048576 + 3 bytes, 1048591 in all. The byte 0xff is not valid UTF-8 and the reply ends in
  // CR LF, so a step that converted the text or trimmed line ends would change it.
  const std::string reply = "a{color:red}" + std::string(1 << 20, 'x') + "\xff\r\n";
  Serve(ScriptedServer::Reply(HttpReply(200, reply)));
  Answer(File("big.css", "a { color: red; }"));
  window->btnCSSLoad()->Push();
  ASSERT_TRUE(ShowsIn(window->txtCSSOutput(), reply));
  // Compares addresses: the area's string must be the very object that Result shares, which equal
  // text alone would not show.
  EXPECT_EQ(&window->txtCSSOutput()->Text(), window->Minifier1()->Result.Share().get())
      << "the result is handed over, not copied";

  const std::string target = Path("big-out.css");
  Answer(target);
  window->btnCSSSave()->Push();
  EXPECT_EQ(ReadFile(target), reply);
  EXPECT_EQ(reported_.Count(), 0u);
}

TEST_F(HandlersTest, ACancelledDialogOrAMissingFileChangesNothing) {
  Serve(ScriptedServer::Reply(HttpReply(200, "unused")));
  // The flag is false in a new window, so only a set flag can show that an Open without a file
  // leaves it alone.
  window->Minifier1_Complete(nullptr);  // a result was shown before: the flag is set
  window->Minifier1()->InputText = "earlier input";
  const std::optional<std::string> answers[] = {std::nullopt, Path("does-not-exist.js")};
  for (const auto& answer : answers) {
    Answer(answer);
    window->btnJSLoad()->Push();
    EXPECT_TRUE(window->isComplete.load());
    EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeOff);
    EXPECT_EQ(window->Minifier1()->InputText.Get(), "earlier input");
    EXPECT_FALSE(window->Minifier1()->IsRunning());
  }
  EXPECT_EQ(reported_.Count(), 0u) << "no message for either";
  EXPECT_TRUE(server_->Requests().empty());
}

// Unlike a missing path, a folder is there to be opened, so the failure comes at the read and is
// reported once.
TEST_F(HandlersTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  Serve(ScriptedServer::Reply(HttpReply(200, "unused")));
  const std::string folder = Path("a-folder.js");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);  // it exists, opens, and fails to read
  Answer(folder);
  window->btnJSLoad()->Push();
  ASSERT_EQ(reported_.Count(), 1u);
  EXPECT_NE(reported_.Describe(0).find("IOException"), std::string::npos) << reported_.Describe(0);
  EXPECT_NE(reported_.Describe(0).find(folder), std::string::npos) << reported_.Describe(0);
  EXPECT_FALSE(window->isComplete.load());
  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeOff);
  EXPECT_FALSE(window->Minifier1()->IsRunning());
}

TEST_F(HandlersTest, ANamedPipeIsRefusedAtOnceAndNothingIsSent) {
  Serve(ScriptedServer::Reply(HttpReply(200, "unused")));
  const std::string pipe = Path("pipe.js");
  // Opening a FIFO for reading normally blocks until a writer opens it, so without a check of the
  // file's kind the push could hang here.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);  // no writer will ever come
  Answer(pipe);
  window->btnCSSLoad()->Push();
  ASSERT_EQ(reported_.Count(), 1u);
  EXPECT_NE(reported_.Describe(0).find("\"" + pipe + "\": it is a named pipe"), std::string::npos)
      << reported_.Describe(0);
  EXPECT_FALSE(window->isComplete.load());
  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeOff);
  EXPECT_FALSE(window->Minifier1()->IsRunning());
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(HandlersTest, AnEmptyFileSendsNothingAndShowsAnEmptyResult) {
  Serve(ScriptedServer::Reply(HttpReply(200, "unused")));
  // Without this text the wait below for "" would succeed before the run had done a thing.
  window->txtCSSOutput()->SetText("this tab's earlier result");
  window->Minifier1()->Result = "the other tab's result";
  Answer(File("empty.css", ""));
  window->btnCSSLoad()->Push();
  ASSERT_TRUE(ShowsIn(window->txtCSSOutput(), ""));
  EXPECT_EQ(window->Minifier1()->Result.Get(), "");
  EXPECT_TRUE(server_->Requests().empty());
}

// A 500 reply goes the same way as a good one: its body is stripped as JavaScript output, so the
// comment and both line feeds go.
TEST_F(HandlersTest, AnErrorReplyIsShownAsTheResult) {
  Serve(ScriptedServer::Reply(
      HttpReply(500, "<html>\n<body>/* trace */Server Error</body>\n</html>")));
  Answer(File("app.js", "x"));
  window->btnJSLoad()->Push();
  ASSERT_TRUE(ShowsIn(window->txtJSOutput(), "<html><body>Server Error</body></html>"));
}

TEST_F(HandlersTest, ASecondOpenDuringARunReplacesItAndItsResultLandsInItsOwnTab) {
  // Each connection runs this script on its own thread, so the held first one does not keep the
  // second from its reply.
  Serve([](ServerConnection& connection) {
    const std::string request = connection.ReadRequest();
    if (request.rfind("POST /compile", 0) == 0) {
      connection.Hold();  // the first run never hears back
      return;
    }
    connection.Send(HttpReply(200, "b{}"));
    connection.Close();
  });
  Answer(File("slow.js", "var slow;"));
  window->btnJSLoad()->Push();
  // Makes sure the first request is out before the second Open; otherwise the first run might be
  // replaced before it had reached the server.
  ASSERT_TRUE(server_->WaitForRequests(1, std::chrono::seconds(10)));

  Answer(File("quick.css", "b { }"));
  window->btnCSSLoad()->Push();
  ASSERT_TRUE(ShowsIn(window->txtCSSOutput(), "b{}"));
  EXPECT_EQ(window->txtJSOutput()->Text(), "");
  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeOff);
  EXPECT_EQ(reported_.Count(), 0u);
}

TEST_F(HandlersTest, SaveWritesExactlyTheAreasBytesOverAnyEarlierFile) {
  // 31 bytes that mix CR LF, LF and a lone CR with two bytes that are not valid UTF-8. The blank
  // before "end" also closes the \xfe escape, which would otherwise take in the hex digit e.
  const std::string text = "line one\r\nline two\nthree\r\xff\xfe end";
  window->txtJSOutput()->SetText(text);
  window->txtCSSOutput()->SetText("the CSS area");
  // The old file has 4096 bytes against 31 new ones, so a save that did not truncate would leave
  // 4065 of them behind.
  const std::string target = File("out.js", std::string(4096, 'o'));
  Answer(target);
  window->btnJSSave()->Push();
  EXPECT_EQ(ReadFile(target), text) << "no line ending added, nothing of the old file left";
  ASSERT_EQ(dialog_calls_.size(), 1u);
  EXPECT_EQ(dialog_calls_[0].kind, testing_seams::DialogKind::Save);
  EXPECT_EQ(dialog_calls_[0].filter, "JavaScript Files;");

  const std::string css_target = Path("out.css");
  Answer(css_target);
  window->btnCSSSave()->Push();
  EXPECT_EQ(ReadFile(css_target), "the CSS area");
  EXPECT_EQ(dialog_calls_.back().filter, "CSS Files;");
  EXPECT_EQ(reported_.Count(), 0u);
}

TEST_F(HandlersTest, SaveOfAnEmptyAreaAsksNothingAndACancelWritesNothing) {
  window->btnJSSave()->Push();
  EXPECT_TRUE(dialog_calls_.empty()) << "no dialog for an empty area";

  window->txtCSSOutput()->SetText("something");
  Answer(std::nullopt);
  window->btnCSSSave()->Push();
  EXPECT_EQ(dialog_calls_.size(), 1u);
  // ls -A also lists names that start with a dot, so a leftover hidden file would count too; test
  // -z exits with 0 only when the list is empty.
  std::string command = "test -z \"$(ls -A '" + dir_ + "')\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << "no file was made";
}

TEST_F(HandlersTest, ASaveThatCannotCreateItsFileIsReported) {
  window->txtJSOutput()->SetText("text");
  Answer(Path("missing-folder/out.js"));
  window->btnJSSave()->Push();
  ASSERT_EQ(reported_.Count(), 1u);
  EXPECT_NE(reported_.Describe(0).find("IOException"), std::string::npos) << reported_.Describe(0);
  EXPECT_EQ(window->txtJSOutput()->Text(), "text");
}

TEST_F(HandlersTest, EachLinkLabelPointsAndOpensItsPage) {
  struct LinkCase {
    std::shared_ptr<Label> label;
    const char* url;
  };
  const LinkCase cases[] = {
      {window->lblJSLink(), JSServicePageURL},
      {window->lblCSSLink(), CSSServicePageURL},
      {window->lblCSSLink1(), AuthorPageURL},
      {window->lblCSSLink11(), MakerPageURL},
  };
  const CursorSet& cursors = System().Cursors();
  for (const LinkCase& c : cases) {
    opened_.clear();
    c.label->MouseEnter.Raise(c.label);
    EXPECT_EQ(window->MouseCursor(), cursors.FingerPointer) << c.url;
    // The handler returns false, and the position plays no part: a press at 3, 4 and one at 200, 1
    // both open the page.
    EXPECT_FALSE(c.label->MouseDown.Raise(c.label, 3, 4)) << c.url;
    EXPECT_FALSE(c.label->MouseDown.Raise(c.label, 200, 1)) << c.url;
    EXPECT_EQ(opened_, (std::vector<std::string>{c.url, c.url})) << "every press opens it again";
    EXPECT_EQ(window->MouseCursor(), cursors.FingerPointer) << "a press leaves the pointer";
    c.label->MouseExit.Raise(c.label);
    EXPECT_EQ(window->MouseCursor(), cursors.StandardPointer) << c.url;
  }
}

TEST_F(HandlersTest, APressOnALinkDuringARunLeavesTheRunAlone) {
  Serve([](ServerConnection& connection) {
    connection.ReadRequest();
    // Hold sends no reply, so the run is still under way when the label is pressed.
    connection.Hold();
  });
  Answer(File("app.js", "var a;"));
  window->btnJSLoad()->Push();
  ASSERT_TRUE(server_->WaitForRequests(1, std::chrono::seconds(10)));
  auto label = window->lblJSLink();
  EXPECT_FALSE(label->MouseDown.Raise(label, 1, 1));
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(window->Minifier1()->IsRunning());
  EXPECT_FALSE(window->isComplete.load());
  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeMultiple);
}
