// Owning Qt objects from C++: the object is handed to Qt's deferred deletion instead of being
// deleted on the spot, so a widget can be let go of from inside one of its own event handlers
// (a close button, a menu action) and from any thread. RuntimeShutdown and
// ReleaseFrameworkState deliver what is still pending.
#pragma once

#include <QObject>
#include <memory>
#include <utility>

struct DeleteLater {
  void operator()(QObject* object) const {
    if (object != nullptr) object->deleteLater();
  }
};

template <class T>
using LaterPtr = std::unique_ptr<T, DeleteLater>;

// A new Qt object that nothing but the returned pointer owns (a top-level widget, a timer).
template <class T, class... Args>
LaterPtr<T> MakeLater(Args&&... args) {
  return LaterPtr<T>(new T(std::forward<Args>(args)...));
}

// Deletes every object handed to deferred deletion so far (main thread only).
void DeliverDeferredDeletes();
