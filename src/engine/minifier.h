// The worker that minifies one text per run: it posts InputText to the service for
// MinifyType through a fresh sckMinify, waits for the reply in Result, strips block comments
// and line breaks from a JavaScript result, and raises Complete exactly once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/event.h"
#include "framework/core/shared_string.h"
#include "framework/thread/thread.h"

class sckMinify;

enum : int32_t { MinifyTypeJavaScript = 0, MinifyTypeCSS = 1 };

class Minifier : public Thread {
 public:
  ~Minifier() override;  // a run still in flight ends before the fields it uses go

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  // Written by the window on the main thread before Run; read by the run when it starts.
  SharedString InputText;
  // Written by the reply handler (socket thread) and by the run; read by the window's timer
  // after Complete.
  SharedString Result;
  // Written by the window on the main thread; read by the run at its start and by the timer.
  std::atomic<int32_t> MinifyType{MinifyTypeJavaScript};

  // Raised on the worker's thread once at the end of every run, after Result is final.
  Event<void(const std::shared_ptr<Minifier>&)> Complete;

  void Event_Run() override;
  // Strips Result (StripCommentsAndLineBreaks): its block comments go, then its line breaks.
  void KillComments();

  // The reply handlers of the request socket: each ends the wait of the run that sent
  // `from`, and is ignored when that request is no longer the run's (superseded).
  void TakeReply(const sckMinify& from, std::string content);
  void TakeFailure(const sckMinify& from, std::string message);

 private:
  // Where the request of the current run stands. Every transition out of Waiting happens
  // under request_mutex_: a reply or a failure from the current socket.
  enum class RequestState { Waiting, Replied, Failed };

  // Sends `form` to `address` through a fresh sckMinify and waits until the request leaves
  // Waiting; Result then holds the reply body or the failure message.
  RequestState Post(const char* address, const std::shared_ptr<class Dictionary>& form);
  // Ends the wait of the request sent through `from`, if that is still the run's request.
  void Land(const sckMinify& from, RequestState outcome, std::string text);
  // The worker as the socket's ThreadParent: shared when a std::shared_ptr owns it, else a
  // non-owning pointer (the owner's destructor joins the run, which outlives its socket).
  std::shared_ptr<Minifier> SelfForSocket();

  void SetMinifyType(int32_t value) { MinifyType = value; }

  // Guards the two fields below: the run sets and clears them, the socket's thread reads
  // current_request_ and moves request_state_ out of Waiting in TakeReply and TakeFailure.
  std::mutex request_mutex_;
  const sckMinify* current_request_ = nullptr;  // null outside a request's wait
  RequestState request_state_ = RequestState::Waiting;
};
