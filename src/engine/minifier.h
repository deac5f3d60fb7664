// The worker that minifies one text per run: it posts InputText to the service for
// MinifyType through a fresh sckMinify, waits for the reply in Result, strips block comments
// and line breaks from a JavaScript result, and raises Complete exactly once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/request_wait.h"
#include "framework/core/event.h"
#include "framework/core/shared_string.h"
#include "framework/thread/thread.h"

class sckMinify;

enum : int32_t { MinifyTypeJavaScript = 0, MinifyTypeCSS = 1 };

class Minifier : public Subclass<Minifier, Thread> {
 public:
  ~Minifier() override;  // a run still in flight ends before the fields it uses go

  static const ClassInfo& StaticClass();

  // Written by the window on the main thread before Run; read by the run when it starts.
  SharedString InputText;
  // Written by the run; read by the window's timer after Complete.
  SharedString Result;
  // Written by the window on the main thread; read by the run at its start and by the timer.
  std::atomic<int32_t> MinifyType{MinifyTypeJavaScript};

  // Raised on the worker's thread once at the end of every run, after Result is final.
  Event<void(const std::shared_ptr<Minifier>&)> Complete;

  void Event_Run() override;
  // Strips Result (StripCommentsAndLineBreaks): its block comments go, then its line breaks.
  void KillComments();

  // The reply handlers of the request socket (on its thread): each ends the wait of the run
  // that sent `from`, and is dropped when that request is no longer the run's (superseded).
  void TakeReply(const sckMinify& from, std::string content);
  void TakeFailure(const sckMinify& from, std::string message);

 private:
  // Sends `form` to `address` through a fresh sckMinify and waits for its answer, which
  // becomes Result: the reply's body or the failure's line.
  RequestWait::State Post(const char* address, const std::shared_ptr<class Dictionary>& form);
  // Polls until the request has its answer, and moves the answer to Result.
  RequestWait::State Await();
  // The worker as the socket's ThreadParent: shared when a std::shared_ptr owns it, else a
  // non-owning pointer (the owner's destructor joins the run, which outlives its socket).
  std::shared_ptr<Minifier> SelfForSocket();

  void SetMinifyType(int32_t value) { MinifyType = value; }

  RequestWait request_;  // the current run's request
};
