// A handler binding: joins a control's event to a method of its window. It holds the window
// weakly, so it never keeps a window alive; once the window is gone, raising the event
// throws NilObjectException instead of calling the method.
#pragma once

#include <memory>

#include "framework/core/exceptions.h"

template <class W, class R, class... Args>
auto BindHandler(const std::shared_ptr<W>& window, R (W::*method)(Args...)) {
  std::weak_ptr<W> weak = window;
  return [weak, method](Args... args) -> R {
    std::shared_ptr<W> target = weak.lock();
    if (!target) throw NilObjectException("the window of this event handler no longer exists");
    return ((*target).*method)(args...);
  };
}
