// Edge locks: where a control goes when its container (the window's content, or the tab panel
// that holds its page) changes size or place. A locked edge keeps its distance to the same edge
// of the container; a control locked on neither side of an axis keeps its size and its offset
// from the container's left or top.
#pragma once

#include <cstdint>

struct EdgeBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  int32_t right() const { return left + width; }
  int32_t bottom() const { return top + height; }
  friend bool operator==(const EdgeBox& a, const EdgeBox& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
  }
  friend bool operator!=(const EdgeBox& a, const EdgeBox& b) { return !(a == b); }
};

struct EdgeLocks {
  bool left = true;
  bool top = true;
  bool right = false;
  bool bottom = false;
};

// The box of a control that stood at `anchored` while its container stood at `then`, now that
// the container stands at `now`. All three boxes are in the same coordinates. A stretched
// control never gets a negative size.
EdgeBox FollowContainer(const EdgeBox& anchored, const EdgeBox& then, const EdgeBox& now,
                        const EdgeLocks& locks);
