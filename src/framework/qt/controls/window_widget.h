// The top-level widget of a Window: an optional menu bar across the top and the content area
// below it, which is what the window's Width and Height measure and where its controls sit.
#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

class WindowWidget final : public QWidget {
 public:
  WindowWidget();

  QWidget* Content() const { return content_; }
  QMenuBar* MenuBarWidget() const { return menu_bar_; }
  // Takes `bar` as the window's menu bar (null: none); the previous bar is deleted.
  void SetMenuBar(QMenuBar* bar);
  void SetMenuBarShown(bool shown);
  // The height that the menu bar takes from the top of the window (0 without one).
  int MenuHeight() const;
  // Places the menu bar and the content area in the widget's current size.
  void Arrange();
  // Stops every call back into the window (it has closed).
  void Detach();

  // Called after the content area has changed size (the user resized the window).
  std::function<void(QSize)> contentResized;
  // Called when the menu bar's height changed, so that the content keeps its size.
  std::function<void()> menuHeightChanged;
  // Called once the window has been closed (its close button, or close()).
  std::function<void()> closed;
  // The window's tab stops in their order; Tab and Shift+Tab go round those that can take the
  // focus now.
  std::function<std::vector<QWidget*>()> tabStops;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Every Tab and Shift+Tab inside the window ends here (a widget hands the key to its parent
  // in turn). Qt's own walk of its focus chain would also stop at the outer widget of a
  // compound control, a text area's frame say, and so never come round to the first stop.
  bool focusNextPrevChild(bool next) override;

 private:
  QWidget* content_;  // owned by this widget
  QPointer<QMenuBar> menu_bar_;
  bool menu_bar_shown_ = true;
  int arranged_menu_height_ = 0;
};
