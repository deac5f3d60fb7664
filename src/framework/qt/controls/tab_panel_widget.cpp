/*
 * Keeps a tab bar and a stack of page widgets in step. A change of the bar's current tab shows the
 * page of the same index and then calls the selected callback, whether it came from the user or
 * from Select. SetTabs silences the bar while it rebuilds the tabs, so it shows the page itself
 * and the callback is not called.
 */
#include "framework/qt/controls/tab_panel_widget.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <algorithm>

TabPanelWidget::TabPanelWidget(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
  bar_->setDrawBase(true);
  bar_->setExpanding(false);
  setFocusProxy(bar_);
  QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
    ShowPage(index);
    // Calls a copy, so a handler that replaces selected does not destroy the function that is
    // running.
    if (auto notify = selected) notify(index);
  });
}

void TabPanelWidget::SetTabs(const QStringList& captions) {
  const QSignalBlocker quiet(bar_);
  while (bar_->count() > 0) bar_->removeTab(bar_->count() - 1);
  for (const QString& caption : captions) bar_->addTab(caption);
  // Pages are kept when tabs go, so controls on them keep their parent; they just never show.
  while (pages_.size() < static_cast<size_t>(captions.size())) {
    auto* page = new QWidget(this);  // owned by this widget
    // Names count from 1: the page at index 0 is "page1".
    page->setObjectName(QStringLiteral("page%1").arg(pages_.size() + 1));
    pages_.push_back(page);
  }
  bar_->setCurrentIndex(captions.isEmpty() ? -1 : 0);
  ShowPage(bar_->currentIndex());
  Arrange();
}

void TabPanelWidget::Select(int index) { bar_->setCurrentIndex(index); }

QWidget* TabPanelWidget::Page(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return nullptr;
  return pages_[static_cast<size_t>(index)];
}

int TabPanelWidget::BarHeight() const { return bar_->sizeHint().height(); }

void TabPanelWidget::Arrange() {
  const int bar_height = BarHeight();
  bar_->setGeometry(0, 0, width(), bar_height);
  for (QWidget* page : pages_)
    page->setGeometry(0, bar_height, width(), std::max(0, height() - bar_height));
}

void TabPanelWidget::ShowPage(int index) {
  // Index -1 hides every page, and pages left over from a longer tab list match no tab and stay
  // hidden.
  for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(static_cast<int>(i) == index);
}

void TabPanelWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void TabPanelWidget::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  const int bar_height = BarHeight();
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  // The frame starts a little above the bar's lower edge so that the two join. In a panel 100 high
  // with a bar of 30 and an overlap of 2, it starts at 28 and is 72 high, which still ends at the
  // bottom.
  frame.rect =
      QRect(0, bar_height - overlap, width(), std::max(0, height() - bar_height + overlap));
  frame.shape = bar_->shape();
  frame.tabBarSize = bar_->sizeHint();
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}
