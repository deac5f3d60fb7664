/*
 * Computes a control's new box one axis at a time: FollowContainer splits the boxes into
 * horizontal and vertical spans, and FollowAxis shifts or stretches each.
 */
#include "framework/controls/edge_layout.h"

#include <algorithm>

namespace {

struct Span {
  int32_t start;
  int32_t length;
};

// One axis: the control's span inside the container's span, before and after.
Span FollowAxis(Span control, Span then, Span now, bool lockStart, bool lockEnd) {
  // For a control at 10 with length 20 in a container 0 to 100, the distances are 10 and 70. If
  // the container grows to 150, both locks give 10 to 80, and an end lock alone gives start 60.
  const int32_t from_start = control.start - then.start;
  const int32_t from_end = (then.start + then.length) - (control.start + control.length);
  if (lockStart && lockEnd) {
    const int32_t start = now.start + from_start;
    const int32_t end = now.start + now.length - from_end;
    return {start, std::max(0, end - start)};
  }
  if (lockEnd) return {now.start + now.length - from_end - control.length, control.length};
  return {now.start + from_start, control.length};
}

}  // namespace

EdgeBox FollowContainer(const EdgeBox& anchored, const EdgeBox& then, const EdgeBox& now,
                        const EdgeLocks& locks) {
  const Span x = FollowAxis({anchored.left, anchored.width}, {then.left, then.width},
                            {now.left, now.width}, locks.left, locks.right);
  const Span y = FollowAxis({anchored.top, anchored.height}, {then.top, then.height},
                            {now.top, now.height}, locks.top, locks.bottom);
  return {x.start, y.start, x.length, y.length};
}
