// Where the worker's request stands while its run waits for the answer: the states in one
// enum, and every change of state in Handle. The run sends, polls and lets go on its own
// thread; the reply or the failure arrives on the socket's, so each step is taken under a lock.
#pragma once

#include <mutex>
#include <string>

class sckMinify;

class RequestWait {
 public:
  enum class State {
    Idle,     // no request is out
    Waiting,  // a request is out and nothing of it has come back
    Replied,  // its reply is in: the text is the reply's body
    Failed,   // it failed: the text is the one line that says how
  };
  enum class Event {
    Sent,     // the run sends a request
    Reply,    // the reply to a request arrives
    Failure,  // a request fails
    Ended,    // the run lets go of its request, whichever way it leaves (a kill included)
  };

  // The one place the state changes: `event` about `request`, with what a reply or a failure
  // brings in `text`.
  void Handle(Event event, const sckMinify* request, std::string text = std::string());
  State Current() const;
  // The reply's body or the failure's line, moved out.
  std::string TakeText();

 private:
  // Guards the fields below: written by the run (Sent, Ended, TakeText) and by the socket's
  // thread (Reply, Failure); read by the run's poll (Current).
  mutable std::mutex mutex_;
  State state_ = State::Idle;
  const sckMinify* request_ = nullptr;  // the request sent; null when Idle
  std::string text_;
};
