/*
 * Reaches through the Impl objects of windows, controls and timers to the Qt objects behind them.
 * The pointers handed out are borrowed: the Impl side keeps ownership, so a caller must not delete
 * them or keep them past the life of the window or control. Where a widget or view is absent, the
 * accessors that go through it answer null, false or an empty string.
 */
#include "framework/qt/runtime/native.h"

#include "framework/controls/tab_panel.h"
#include "framework/qt/controls/rect_control.h"
#include "framework/qt/controls/tab_panel_widget.h"
#include "framework/qt/controls/text_area.h"
#include "framework/qt/controls/timer.h"
#include "framework/qt/controls/window.h"

QWidget* NativeWidget(const RectControl& control) { return RectControl::Impl::Of(control).widget; }

namespace {

WindowWidget* WidgetOf(const Window& window) { return Window::Impl::Of(window).widget.get(); }

TextView* ViewOf(const TextArea& area) {
  // The cast is unchecked, so it relies on a TextArea carrying a TextArea::Impl.
  return static_cast<TextArea::Impl&>(RectControl::Impl::Of(area)).view.get();
}

}  // namespace

QWidget* NativeWindow(const Window& window) { return WidgetOf(window); }

QWidget* NativeContent(const Window& window) {
  return WidgetOf(window) ? WidgetOf(window)->Content() : nullptr;
}

QMenuBar* NativeMenuBar(const Window& window) {
  return WidgetOf(window) ? WidgetOf(window)->MenuBarWidget() : nullptr;
}

QTabBar* NativeTabBar(const TabPanel& panel) {
  // A dynamic_cast of null gives null, so a panel without a widget takes the same path as a widget
  // of another type.
  auto* view = dynamic_cast<TabPanelWidget*>(NativeWidget(panel));
  return view != nullptr ? view->Bar() : nullptr;
}

QWidget* NativePage(const TabPanel& panel, int index) {
  auto* view = dynamic_cast<TabPanelWidget*>(NativeWidget(panel));
  return view != nullptr ? view->Page(index) : nullptr;
}

QWidget* NativeTextWidget(const TextArea& area) {
  return ViewOf(area) ? ViewOf(area)->FocusWidget() : nullptr;
}

QString NativeShownText(const TextArea& area) {
  // Without a view this is a null QString, for which isEmpty() is true just as for a view showing
  // no text.
  return ViewOf(area) ? ViewOf(area)->ShownText() : QString();
}

QTimer* NativeTimer(const Timer& timer) { return Timer::Impl::Of(timer).ticker.get(); }

bool NativeHidesSelection(const TextArea& area) {
  return ViewOf(area) && ViewOf(area)->HidesSelection();
}
