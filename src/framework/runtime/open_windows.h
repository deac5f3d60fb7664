// The runtime's list of open windows: a window joins it when it is built and leaves it when it
// closes. The list holds each window, so an open window lives on without any other holder.
#pragma once

#include <memory>
#include <vector>

class Window;

namespace open_windows {

void Add(std::shared_ptr<Window> window);
// Lets go of `window`; returns the list's reference (null when it was not open), so that the
// caller decides where the window may be destroyed.
std::shared_ptr<Window> Remove(const Window* window);
std::vector<std::shared_ptr<Window>> All();

}  // namespace open_windows
