// The widget of a Label: a QLabel that reports the pointer entering and leaving it and the
// mouse button going down on it.
#pragma once

#include <QLabel>
#include <functional>

class LabelWidget final : public QLabel {
 public:
  explicit LabelWidget(QWidget* parent) : QLabel(parent) {}

  std::function<void()> entered;
  std::function<void()> left;
  std::function<void(int x, int y)> pressed;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};
