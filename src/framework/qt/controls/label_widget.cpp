/*
 * Runs QLabel's own handling of each event first, then the matching callback if one is set.
 */
#include "framework/qt/controls/label_widget.h"

#include <QEnterEvent>
#include <QMouseEvent>

void LabelWidget::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  // Calls a copy, so the callback may reassign `entered` while it runs.
  if (auto notify = entered) notify();
}

void LabelWidget::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (auto notify = left) notify();
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  if (auto notify = pressed) notify(at.x(), at.y());
}
