/*
 * Keeps shared references to the open windows in one mutex-guarded list, oldest first. Callers get
 * copies or moved-out references, never access to the list itself.
 */
#include "framework/runtime/open_windows.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

struct OpenWindowList {
  std::mutex mutex;  // guards windows: changed on the main thread, read from any thread
  std::vector<std::shared_ptr<Window>> windows;
};

OpenWindowList& TheOpenWindows() {
  static OpenWindowList list;
  return list;
}

}  // namespace

namespace open_windows {

void Add(std::shared_ptr<Window> window) {
  OpenWindowList& list = TheOpenWindows();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.windows.push_back(std::move(window));
}

std::shared_ptr<Window> Remove(const Window* window) {
  OpenWindowList& list = TheOpenWindows();
  std::lock_guard<std::mutex> lock(list.mutex);
  auto found =
      std::find_if(list.windows.begin(), list.windows.end(),
                   [window](const std::shared_ptr<Window>& w) { return w.get() == window; });
  if (found == list.windows.end()) return nullptr;
  // The reference is moved out before the erase, so the window cannot be destroyed while the mutex
  // is held.
  std::shared_ptr<Window> removed = std::move(*found);
  list.windows.erase(found);
  return removed;
}

std::vector<std::shared_ptr<Window>> All() {
  OpenWindowList& list = TheOpenWindows();
  std::lock_guard<std::mutex> lock(list.mutex);
  // The copy keeps its windows alive and lets a caller close them while looping over it, as
  // ReleaseFrameworkState does.
  return list.windows;
}

}  // namespace open_windows
