#include "engine/minifier.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/comment_stripper.h"
#include "engine/sck_minify.h"
#include "engine/service_addresses.h"
#include "framework/core/dictionary.h"

namespace {

constexpr int32_t kWaitStepMilliseconds = 10;

// Runs `end` on every way out of a scope, unwinding included.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> end) : end_(std::move(end)) {}
  ~ScopeExit() { end_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> end_;
};

}  // namespace

const ClassInfo& Minifier::StaticClass() {
  static const ClassInfo info("Minifier", &Thread::StaticClass(),
                              {Int32Property("MinifyType", &Minifier::SetMinifyType)});
  return info;
}

Minifier::~Minifier() { KillAndJoin(); }

void Minifier::Event_Run() {
  // The run keeps the kind and text it started with, whatever the window writes meanwhile.
  // The text is shared with InputText, not copied, and so is the form's value made of it.
  const SharedText text = InputText.Share();
  const int32_t kind = MinifyType;
  if (text->empty()) {
    // Nothing to send: the result is empty, not whatever an earlier run left behind.
    Result = std::string();
  } else if (kind == MinifyTypeJavaScript) {
    auto form = std::make_shared<Dictionary>();
    form->Value("js_code", text);
    form->Value("compilation_level", "ADVANCED_OPTIMIZATIONS");
    form->Value("output_format", "text");
    form->Value("output_info", "compiled_code");
    // Only compiled code is stripped; a failure message is shown as it is.
    if (Post(JSServiceURL, form) == RequestWait::State::Replied) KillComments();
  } else if (kind == MinifyTypeCSS) {
    auto form = std::make_shared<Dictionary>();
    form->Value("input", text);
    Post(CSSServiceURL, form);
  }
  // A run that has been superseded or killed raises nothing, even at this last step.
  std::shared_ptr<Minifier> self = std::static_pointer_cast<Minifier>(weak_from_this().lock());
  RaiseUnlessKilled([&] { Complete.Raise(self); });
}

RequestWait::State Minifier::Post(const char* address, const std::shared_ptr<Dictionary>& form) {
  Result = std::string();
  auto socket = std::make_shared<sckMinify>();
  socket->ThreadParent = SelfForSocket();
  socket->SetFormData(form);
  request_.Handle(RequestWait::Event::Sent, socket.get());
  // However the run leaves (an answer, a kill unwinding it), the request first stops being the
  // run's, so that a late event is dropped; then the socket is closed, which waits for an event
  // in progress and lets no other start, before the run lets go of it.
  const ScopeExit endRequest([this, &socket] {
    request_.Handle(RequestWait::Event::Ended, socket.get());
    socket->Close();
  });
  // Every way the exchange can end, its failures and its idle time-out included, comes back
  // through the socket's events.
  socket->SendRequest("POST", address);
  return Await();
}

RequestWait::State Minifier::Await() {
  RequestWait::State state;
  while ((state = request_.Current()) == RequestWait::State::Waiting) {
    Sleep(kWaitStepMilliseconds, false);
  }
  Result = request_.TakeText();
  return state;
}

void Minifier::TakeReply(const sckMinify& from, std::string content) {
  request_.Handle(RequestWait::Event::Reply, &from, std::move(content));
}

void Minifier::TakeFailure(const sckMinify& from, std::string message) {
  request_.Handle(RequestWait::Event::Failure, &from, std::move(message));
}

std::shared_ptr<Minifier> Minifier::SelfForSocket() {
  if (std::shared_ptr<Object> owner = weak_from_this().lock()) {
    return std::static_pointer_cast<Minifier>(owner);
  }
  return std::shared_ptr<Minifier>(std::shared_ptr<Minifier>(), this);
}

void Minifier::KillComments() {
  // The text is taken out of Result and put back stripped, so no lock is held across the
  // YieldPoints (a suspended run would keep the window's reader waiting) and a long reply is
  // neither copied nor allocated again: it is moved out, stripped in place and moved back.
  // Only the run writes Result, and nobody reads it before Complete; a run
  // killed in the middle leaves it empty.
  std::string text = Result.Take();
  StripCommentsAndLineBreaks(text);
  Result = std::move(text);
}
