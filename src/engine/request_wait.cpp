#include "engine/request_wait.h"

#include <utility>

void RequestWait::Handle(Event event, const sckMinify* request, std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  switch (event) {
    case Event::Sent:
      // The run has one request out at a time: a new one starts the wait afresh.
      request_ = request;
      text_ = std::string();
      state_ = State::Waiting;
      return;
    case Event::Reply:
    case Event::Failure:
      // Only the first answer to the request the run waits for ends the wait. A second answer,
      // or one to a request the run has let go of (superseded or killed), is dropped.
      if (state_ != State::Waiting || request != request_) return;
      text_ = std::move(text);
      state_ = event == Event::Reply ? State::Replied : State::Failed;
      return;
    case Event::Ended:
      // Whatever comes for the request from now on is dropped, and an answer the run did not
      // take goes with it.
      request_ = nullptr;
      text_ = std::string();
      state_ = State::Idle;
      return;
  }
}

RequestWait::State RequestWait::Current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::string RequestWait::TakeText() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(text_, std::string());
}
