/*
 * Flushes Qt's pending deferred deletions on demand; without an application or off the main thread
 * it does nothing.
 */
#include "framework/qt/runtime/delete_later.h"

#include <QCoreApplication>
#include <QEvent>

#include "framework/runtime/runtime.h"

void DeliverDeferredDeletes() {
  if (QCoreApplication::instance() == nullptr || !IsMainThread()) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
