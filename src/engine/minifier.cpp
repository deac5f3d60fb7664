#include "engine/minifier.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/sck_minify.h"
#include "engine/service_addresses.h"
#include "framework/core/dictionary.h"

namespace {

constexpr int32_t kWaitStepMilliseconds = 10;

// How much of a text the stripper goes through between two looks at whether the run has been
// killed: a long result must not keep the window waiting for the run to end.
constexpr size_t kBytesBetweenKillChecks = 1 << 20;

// Counts the bytes gone through and lets a kill end the run every kBytesBetweenKillChecks.
class KillCheck {
 public:
  void Passed(size_t bytes) {
    since_last_ += bytes;
    if (since_last_ < kBytesBetweenKillChecks) return;
    since_last_ = 0;
    Thread::YieldPoint();
  }

 private:
  size_t since_last_ = 0;
};

// The first `pattern` in `text` at or after `from`, or npos; searched a stretch at a time.
size_t Find(std::string_view text, std::string_view pattern, size_t from, KillCheck& check) {
  while (from < text.size()) {
    const size_t stretch_end = std::min(text.size(), from + kBytesBetweenKillChecks);
    // A match may begin in this stretch and end just past it.
    const std::string_view searched = text.substr(0, stretch_end + pattern.size() - 1);
    const size_t found = searched.find(pattern, from);
    if (found != std::string_view::npos) return found;
    check.Passed(stretch_end - from);
    from = stretch_end;
  }
  return std::string_view::npos;
}

// Moves `piece` down to `out` (at or before it, in the same buffer) without its CR and LF
// bytes, and returns the end of what it wrote. With nothing put in their place, removing
// every line ending (CR LF, a lone CR, a lone LF) is exactly dropping those bytes, and it may
// as well happen piece by piece: neither comment delimiter contains one.
char* MoveWithoutLineBreaks(std::string_view piece, char* out, KillCheck& check) {
  while (!piece.empty()) {
    const size_t stretch = std::min(piece.size(), kBytesBetweenKillChecks);
    const void* lf = std::memchr(piece.data(), '\n', stretch);
    const size_t line_end =
        lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - piece.data()) : stretch;
    std::string_view line = piece.substr(0, line_end);
    while (!line.empty()) {
      const void* cr = std::memchr(line.data(), '\r', line.size());
      const size_t part_end = cr != nullptr
                                  ? static_cast<size_t>(static_cast<const char*>(cr) - line.data())
                                  : line.size();
      std::memmove(out, line.data(), part_end);
      out += part_end;
      line.remove_prefix(cr != nullptr ? part_end + 1 : part_end);
    }
    const size_t passed = lf != nullptr ? line_end + 1 : line_end;
    piece.remove_prefix(passed);
    check.Passed(passed);
  }
  return out;
}

// Rewrites `text` without its block comments and then without its line breaks. A block
// comment runs from "/*" through the first "*/" that begins at or after the opener's own
// position, so the star of "/*/" closes it too. One pass, in place: the kept pieces move down
// to the front, and each search goes on just past the last removed closer, in text that no
// write has reached yet, so an opener made of the characters on both sides of a cut is never
// seen.
void StripCommentsAndLineBreaks(std::string& text) {
  const std::string_view original(text);
  char* const front = text.data();
  char* out = front;  // never past `from`
  size_t from = 0;    // the first character not yet kept or removed
  KillCheck check;
  while (true) {
    const size_t opener = Find(original, "/*", from, check);
    if (opener == std::string_view::npos) break;
    const size_t closer = Find(original, "*/", opener + 1, check);
    if (closer == std::string_view::npos) break;  // this opener and the rest stay
    out = MoveWithoutLineBreaks(original.substr(from, opener - from), out, check);
    from = closer + 2;
    Thread::YieldPoint();
  }
  out = MoveWithoutLineBreaks(original.substr(from), out, check);
  text.resize(static_cast<size_t>(out - front));
}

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
    if (Post(JSServiceURL, form) == RequestState::Replied) KillComments();
  } else if (kind == MinifyTypeCSS) {
    auto form = std::make_shared<Dictionary>();
    form->Value("input", text);
    Post(CSSServiceURL, form);
  }
  // A run that has been superseded or killed raises nothing, even at this last step.
  std::shared_ptr<Minifier> self = std::static_pointer_cast<Minifier>(weak_from_this().lock());
  RaiseUnlessKilled([&] { Complete.Raise(self); });
}

Minifier::RequestState Minifier::Post(const char* address,
                                      const std::shared_ptr<Dictionary>& form) {
  Result = std::string();
  auto socket = std::make_shared<sckMinify>();
  socket->ThreadParent = SelfForSocket();
  socket->SetFormData(form);
  {
    std::lock_guard<std::mutex> lock(request_mutex_);
    current_request_ = socket.get();
    request_state_ = RequestState::Waiting;
  }
  // However the run leaves (a reply, a failure, a kill unwinding it), the request first
  // stops being the run's, so that a late event is dropped; then the socket is closed, which
  // waits for an event in progress and lets no other start, before the run lets go of it.
  const ScopeExit endRequest([this, &socket] {
    {
      std::lock_guard<std::mutex> lock(request_mutex_);
      current_request_ = nullptr;
    }
    socket->Close();
  });
  // Every way the exchange can end, its failures and its idle time-out included, comes back
  // through the socket's events.
  socket->SendRequest("POST", address);
  while (true) {
    {
      std::lock_guard<std::mutex> lock(request_mutex_);
      if (request_state_ != RequestState::Waiting) return request_state_;
    }
    Sleep(kWaitStepMilliseconds, false);
  }
}

void Minifier::TakeReply(const sckMinify& from, std::string content) {
  Land(from, RequestState::Replied, std::move(content));
}

void Minifier::TakeFailure(const sckMinify& from, std::string message) {
  Land(from, RequestState::Failed, std::move(message));
}

void Minifier::Land(const sckMinify& from, RequestState outcome, std::string text) {
  std::lock_guard<std::mutex> lock(request_mutex_);
  if (&from != current_request_ || request_state_ != RequestState::Waiting) return;
  Result = std::move(text);
  request_state_ = outcome;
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
  // Only the run writes Result at this point, and nobody reads it before Complete; a run
  // killed in the middle leaves it empty.
  std::string text = Result.Take();
  StripCommentsAndLineBreaks(text);
  Result = std::move(text);
}
