// The worker that minifies one text per run: it posts InputText to the service for
// MinifyType through a fresh sckMinify, waits for the reply in Result, strips block comments
// and line breaks from a JavaScript result, and raises Complete exactly once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/event.h"
#include "framework/shared_string.h"
#include "framework/thread.h"

class sckMinify;

enum : int32_t { MinifyTypeJavaScript = 0, MinifyTypeCSS = 1 };

class Minifier : public Thread {
 public:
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
  // Removes every block comment ("/*" through the next "*/") from Result, then every line
  // break.
  void KillComments();

  // How long a run waits for a reply before it gives up.
  static constexpr std::chrono::seconds kReplyTimeout{120};

  // The reply handlers of the request socket: each ends the wait of the run that sent
  // `from`, and is ignored when that request is no longer the run's (superseded, timed out).
  void TakeReply(const sckMinify& from, std::string content);
  void TakeFailure(const sckMinify& from, std::string message);

 private:
  enum class Wait { Pending, Landed };
  void Post(const char* address, const std::shared_ptr<class Dictionary>& form);

  void SetMinifyType(int32_t value) { MinifyType = value; }

  std::mutex request_mutex_;                // guards the two fields below
  const sckMinify* current_request_ = nullptr;
  Wait wait_ = Wait::Pending;
};
