// An event that a class declares for its instances: it holds at most one handler, attached
// once by the object's owner, and raising it calls that handler synchronously on the raising
// thread. With no handler attached, raising does nothing (and answers R{}).
#pragma once

#include <functional>
#include <utility>

template <class Signature>
class Event;

template <class R, class... Args>
class Event<R(Args...)> {
 public:
  using Handler = std::function<R(Args...)>;

  void Attach(Handler handler) { handler_ = std::move(handler); }
  bool IsAttached() const { return static_cast<bool>(handler_); }
  R Raise(Args... args) const {
    if (!handler_) return R();
    return handler_(std::forward<Args>(args)...);
  }

 private:
  Handler handler_;
};
