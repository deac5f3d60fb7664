/*
 * Forwards the outcome of one HTTP exchange to the worker in ThreadParent: a page goes to
 * TakeReply, an error to TakeFailure. Each handler passes the socket itself, which the worker
 * compares with its current request to drop late answers.
 */
#include "engine/sck_minify.h"

#include <utility>

#include "engine/minifier.h"
#include "framework/core/exceptions.h"

const ClassInfo& sckMinify::StaticClass() {
  static const ClassInfo info("sckMinify", &HTTPSocket::StaticClass());
  return info;
}

void sckMinify::Event_PageReceived(const std::string& url, int32_t httpStatus,
                                   const std::shared_ptr<InternetHeaders>& headers,
                                   std::string content) {
  (void)httpStatus, (void)headers;
  if (!ThreadParent) {
    throw NilObjectException("sckMinify.ThreadParent is nil: the reply from " + url +
                             " has no worker to go to");
  }
  // Moved, not copied, because a reply body can be long.
  ThreadParent->TakeReply(*this, std::move(content));
}

void sckMinify::Event_Error(int32_t code, const std::string& message) {
  (void)code;
  if (!ThreadParent) {
    throw NilObjectException("sckMinify.ThreadParent is nil: the failure \"" + message +
                             "\" has no worker to go to");
  }
  ThreadParent->TakeFailure(*this, message);
}
