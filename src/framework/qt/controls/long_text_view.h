// A read-only view of a text that may be one line of many megabytes. It lays out and paints
// only the rows on screen (LongTextLayout keeps the index of rows), wraps at the viewport's
// width, selects with the mouse and copies exactly the selected characters. It holds the
// text's bytes as they were given, shared with the caller, and decodes only what it shows.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QPoint>
#include <QString>
#include <string>

#include "framework/qt/controls/long_text_layout.h"

class LongTextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit LongTextView(QWidget* parent = nullptr);

  // The text, UTF-8 by convention; bytes that are not UTF-8 show as U+FFFD. The view keeps
  // the buffer it is given, without a copy; null stands for the empty text.
  void setBytes(SharedText bytes);
  void setBytes(std::string bytes);
  // Exactly what was last set.
  const std::string& bytes() const { return layout_.Text(); }

  // Exactly the selected characters: a row's wrap adds no line break.
  QString selectedText() const;
  bool hasSelection() const { return anchor_ != cursor_; }

  // While on, the selection is not drawn when the view lacks focus.
  void setHideSelection(bool hide);
  bool hideSelection() const { return hideSelection_; }
  void setTextColor(const QColor& color);
  void setBaseColor(const QColor& color);  // the background
  void setFrameVisible(bool visible);

 public slots:
  void copy();
  void selectAll();

 signals:
  void selectionChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The tests read the laid-out rows through it.
  friend struct LongTextViewProbe;

  struct Selection;

  qreal LayoutWidth() const;
  int PageRows() const;
  void EnsureLayoutWidth();
  qsizetype TopOffset();
  void KeepOffsetOnTop(qsizetype offset);
  void SetTopFromScrollValue(int value);
  LongTextRowRef RowAtScrollValue(int value);
  void StepRows(int delta);
  void ScrollBy(int rows);
  void ScrollToStart();
  void ScrollToEnd();
  void MoveTopToEnd();
  void ClampTopToEnd();
  void SyncScrollBar();
  void DrawRow(QPainter& painter, const LongTextRow& row, qreal y, const Selection& selection);
  qsizetype OffsetAt(QPoint position);
  void SetSelection(qsizetype anchor, qsizetype cursor);
  void SelectWordAt(qsizetype offset);

  LongTextLayout layout_;
  LongTextRowRef top_;  // the row at the top of the viewport
  int topValue_ = 0;    // the scroll bar's value for top_, as last set
  // Byte offsets: where the selection began, and its moving end.
  qsizetype anchor_ = 0;
  qsizetype cursor_ = 0;
  bool hideSelection_ = false;
  bool syncingScrollBar_ = false;
  bool dragging_ = false;
  QPoint dragPosition_;
  QBasicTimer autoScroll_;
};
