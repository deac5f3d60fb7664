/*
 * Keeps an optional menu bar above a content area and passes resizing, closing and Tab moves on to
 * the window through callbacks. Each change of the bar or its visibility records the height it
 * takes; resizeEvent compares the present height with that record to tell a bar that changed
 * height from a window that was resized. Callbacks are copied before they are called, because the
 * call may clear the members through Detach.
 */
#include "framework/qt/controls/window_widget.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <iterator>
#include <vector>

WindowWidget::WindowWidget() : QWidget(nullptr, Qt::Window), content_(new QWidget(this)) {
  content_->setObjectName(QStringLiteral("content"));
}

void WindowWidget::SetMenuBar(QMenuBar* bar) {
  if (menu_bar_ != nullptr && menu_bar_ != bar) {
    // Later: the old bar may be the one whose action is running.
    menu_bar_->hide();
    menu_bar_->deleteLater();
  }
  menu_bar_ = bar;
  if (menu_bar_ != nullptr) {
    menu_bar_->setParent(this);
    menu_bar_->setVisible(menu_bar_shown_);
  }
  // Recorded now, so that the next resizeEvent doesn't take this change for one of the bar's own
  // and report it.
  arranged_menu_height_ = MenuHeight();
  Arrange();
}

void WindowWidget::SetMenuBarShown(bool shown) {
  menu_bar_shown_ = shown;
  if (menu_bar_ != nullptr) menu_bar_->setVisible(shown);
  arranged_menu_height_ = MenuHeight();
  Arrange();
}

int WindowWidget::MenuHeight() const {
  if (menu_bar_ == nullptr || !menu_bar_shown_) return 0;
  return menu_bar_->sizeHint().height();
}

void WindowWidget::Arrange() {
  const int menu_height = MenuHeight();
  if (menu_bar_ != nullptr) menu_bar_->setGeometry(0, 0, width(), menu_height);
  // A widget of 300 by 322 with a bar of 22 gives a content area of 300 by 300 at y 22.
  content_->setGeometry(0, menu_height, width(), std::max(0, height() - menu_height));
}

void WindowWidget::Detach() {
  contentResized = nullptr;
  menuHeightChanged = nullptr;
  closed = nullptr;
  tabStops = nullptr;
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (MenuHeight() != arranged_menu_height_) {
    // The bar's height settled (its style was applied on show): the window grows or shrinks
    // by the difference, the content keeps its size.
    arranged_menu_height_ = MenuHeight();
    // The content has the wrong height until the window is resized; returning without
    // contentResized keeps that height out of the window's settings.
    Arrange();
    if (auto changed = menuHeightChanged) changed();
    return;
  }
  Arrange();
  if (auto resized = contentResized) resized(content_->size());
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  event->accept();
  // A copy: the call detaches this widget, which clears the member.
  if (auto notify = closed) notify();
}

bool WindowWidget::focusNextPrevChild(bool next) {
  std::vector<QWidget*> stops;
  if (auto list = tabStops) stops = list();
  stops.erase(std::remove_if(stops.begin(), stops.end(),
                             [this](QWidget* stop) {
                               return !stop->isVisibleTo(this) || !stop->isEnabled() ||
                                      (stop->focusPolicy() & Qt::TabFocus) == 0;
                             }),
              stops.end());
  if (stops.empty()) return QWidget::focusNextPrevChild(next);

  QWidget* focused = focusWidget();
  // Focus may sit on an inner widget of a compound control, which counts as being at that
  // control's stop.
  auto at = std::find_if(stops.begin(), stops.end(), [focused](QWidget* stop) {
    return focused != nullptr && (stop == focused || stop->isAncestorOf(focused));
  });
  QWidget* target = nullptr;
  if (at == stops.end()) {
    target = next ? stops.front() : stops.back();
  } else if (next) {
    // Goes round at both ends: with stops A, B and C, Tab on C leads to A and Shift+Tab on A leads
    // to C.
    target = std::next(at) == stops.end() ? stops.front() : *std::next(at);
  } else {
    target = at == stops.begin() ? stops.back() : *std::prev(at);
  }
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}
