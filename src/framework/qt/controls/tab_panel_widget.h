// A tab panel on screen: a tab bar across the top and one page per tab below it, of which only
// the selected one shows. The pages sit at a fixed place under the bar, so a control on a page
// can be put there from its window coordinates before the panel has ever been shown.
#pragma once

#include <QPoint>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <functional>
#include <vector>

class TabPanelWidget final : public QWidget {
 public:
  explicit TabPanelWidget(QWidget* parent);

  QTabBar* Bar() const { return bar_; }
  void SetTabs(const QStringList& captions);
  void Select(int index);
  int Selected() const { return bar_->currentIndex(); }
  // The page of tab `index` (0-based), or null.
  QWidget* Page(int index) const;
  // Where the pages start, in the panel's coordinates.
  QPoint PageOrigin() const { return QPoint(0, BarHeight()); }
  // Places the bar and the pages in the panel's current size.
  void Arrange();

  // Called when the user (or Select) picks another tab.
  std::function<void(int)> selected;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int BarHeight() const;
  void ShowPage(int index);

  QTabBar* bar_;                 // owned by this widget
  std::vector<QWidget*> pages_;  // owned by this widget
};
