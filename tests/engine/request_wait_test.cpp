// The wait of the worker's request, step by step: what ends it, what it keeps, and what it
// drops.
#include "engine/request_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sck_minify.h"

namespace {

using Event = RequestWait::Event;
using State = RequestWait::State;

// A scripted call of Handle. `text` is the body for a Reply and the failure's line for a Failure;
// Sent and Ended carry an empty one.
struct Step {
  Event event;
  int request;  // 1 or 2: which of two requests the event is about
  const char* text;
};

// `state` and `text` are what the wait must show after the last step, not after each one.
struct WaitCase {
  std::vector<Step> steps;
  State state;
  std::string text;
  const char* shows;
};

TEST(RequestWait, EachEventMovesTheWaitAsItShould) {
  const WaitCase cases[] = {
      {{}, State::Idle, "", "nothing is out at first"},
      {{{Event::Sent, 1, ""}}, State::Waiting, "", "a request out is waited for"},
      {{{Event::Sent, 1, ""}, {Event::Reply, 1, "body"}},
       State::Replied,
       "body",
       "its reply ends the wait with the body"},
      {{{Event::Sent, 1, ""}, {Event::Failure, 1, "host: refused"}},
       State::Failed,
       "host: refused",
       "a failure while we wait ends it with the failure's line"},
      {{{Event::Sent, 1, ""}, {Event::Reply, 1, "body"}, {Event::Failure, 1, "late"}},
       State::Replied,
       "body",
       "a failure after the reply is dropped"},
      {{{Event::Sent, 1, ""}, {Event::Failure, 1, "first"}, {Event::Reply, 1, "second"}},
       State::Failed,
       "first",
       "only the first answer counts"},
      {{{Event::Sent, 1, ""}, {Event::Reply, 2, "other"}},
       State::Waiting,
       "",
       "an answer to another request is dropped"},
      {{{Event::Reply, 1, "stray"}}, State::Idle, "", "an answer with nothing out is dropped"},
      {{{Event::Sent, 1, ""}, {Event::Ended, 1, ""}, {Event::Failure, 1, "late"}},
       State::Idle,
       "",
       "an answer to a request let go of is dropped"},
      {{{Event::Sent, 1, ""}, {Event::Reply, 1, "untaken"}, {Event::Ended, 1, ""}},
       State::Idle,
       "",
       "letting go drops an answer not taken"},
      {{{Event::Sent, 1, ""}, {Event::Reply, 1, "old"}, {Event::Sent, 2, ""}},
       State::Waiting,
       "",
       "a new request starts the wait afresh"},
      {{{Event::Sent, 1, ""},
        {Event::Ended, 1, ""},
        {Event::Sent, 2, ""},
        {Event::Reply, 1, "superseded"},
        {Event::Reply, 2, "current"}},
       State::Replied,
       "current",
       "a superseded request's late reply never lands"},
  };
  // Nothing is sent with these. The steps pass only their addresses, so the two stand for two
  // requests simply by being different objects, and both outlive each wait that is handed a
  // pointer to them.
  sckMinify first, second;
  for (const WaitCase& c : cases) {
    // A fresh wait for each case, so an answer left untaken in one cannot show in the next.
    RequestWait wait;
    for (const Step& step : c.steps) {
      wait.Handle(step.event, step.request == 1 ? &first : &second, step.text);
    }
    EXPECT_EQ(wait.Current(), c.state) << c.shows;
    // Checked even where "" is expected: a wait in the right state that still held a dropped body
    // would fail here. In the last case, "superseded" comes while the second request is out and
    // must leave no text, and "current" is then taken.
    EXPECT_EQ(wait.TakeText(), c.text) << c.shows;
  }
}

TEST(RequestWait, TheAnswerIsMovedOutOnceAndTheStateStays) {
  sckMinify request;
  RequestWait wait;
  wait.Handle(Event::Sent, &request);
  wait.Handle(Event::Reply, &request, "body");
  EXPECT_EQ(wait.TakeText(), "body");
  // The first call emptied the text, so "" after a reply does not mean that no reply came; the
  // state still tells.
  EXPECT_EQ(wait.TakeText(), "");
  EXPECT_EQ(wait.Current(), State::Replied);
}

}  // namespace
