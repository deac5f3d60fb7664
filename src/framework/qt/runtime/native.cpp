#include "framework/qt/runtime/native.h"

#include "framework/controls/tab_panel.h"
#include "framework/qt/controls/rect_control_impl.h"
#include "framework/qt/controls/tab_panel_widget.h"
#include "framework/qt/controls/text_area_impl.h"
#include "framework/qt/controls/timer_impl.h"
#include "framework/qt/controls/window_impl.h"

QWidget* NativeWidget(const RectControl& control) { return control.impl().widget; }

QWidget* NativeWindow(const Window& window) { return Window::Impl::Of(window).widget.get(); }

QWidget* NativeContent(const Window& window) {
  return Window::Impl::Of(window).widget ? Window::Impl::Of(window).widget->Content() : nullptr;
}

QMenuBar* NativeMenuBar(const Window& window) {
  return Window::Impl::Of(window).widget ? Window::Impl::Of(window).widget->MenuBarWidget() : nullptr;
}

QTabBar* NativeTabBar(const TabPanel& panel) {
  auto* view = dynamic_cast<TabPanelWidget*>(NativeWidget(panel));
  return view != nullptr ? view->Bar() : nullptr;
}

QWidget* NativePage(const TabPanel& panel, int index) {
  auto* view = dynamic_cast<TabPanelWidget*>(NativeWidget(panel));
  return view != nullptr ? view->Page(index) : nullptr;
}

QWidget* NativeTextWidget(const TextArea& area) {
  return area.area().view ? area.area().view->FocusWidget() : nullptr;
}

QString NativeShownText(const TextArea& area) {
  return area.area().view ? area.area().view->ShownText() : QString();
}

QTimer* NativeTimer(const Timer& timer) { return timer.impl().ticker.get(); }

bool NativeHidesSelection(const TextArea& area) {
  return area.area().view && area.area().view->HidesSelection();
}
