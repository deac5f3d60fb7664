#include "framework/qt/controls/long_text_view.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Space between the viewport's edges and the text.
constexpr int kMarginX = 4;
constexpr int kMarginY = 2;
// A scroll bar move of up to this many pages steps row by row from the current top; a longer
// one (a drag of the thumb) is resolved against the estimated row counts.
constexpr int kStepPages = 4;
constexpr int kAutoScrollMs = 50;
// How far a double-click looks either way for the ends of a word.
constexpr qsizetype kMaxWordLength = 4096;

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX)); }

bool IsWordCharacter(char32_t c) {
  return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_';
}

}  // namespace

struct LongTextView::Selection {
  qsizetype start = 0;  // empty when start == end
  qsizetype end = 0;
  QColor highlight;
  QColor highlightedText;
};

LongTextView::LongTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  viewport()->setCursor(Qt::IBeamCursor);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always shown: a bar that came and went would change the width and so the rows.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameVisible(true);
  layout_.SetFont(font());
  layout_.SetWidth(LayoutWidth());
  top_ = layout_.FirstRow();
  SyncScrollBar();
}

void LongTextView::setBytes(std::string bytes) {
  setBytes(std::make_shared<const std::string>(std::move(bytes)));
}

void LongTextView::setBytes(SharedText bytes) {
  const bool hadSelection = hasSelection();
  layout_.SetWidth(LayoutWidth());
  layout_.SetText(std::move(bytes));
  anchor_ = layout_.TextStart();
  cursor_ = anchor_;
  top_ = layout_.FirstRow();
  // A hidden view lays nothing out yet: it gets its real width when it is shown.
  if (isVisible()) ClampTopToEnd();
  SyncScrollBar();
  viewport()->update();
  if (hadSelection) emit selectionChanged();
}

QString LongTextView::selectedText() const {
  return layout_.Decoded(std::min(anchor_, cursor_), std::max(anchor_, cursor_));
}

void LongTextView::setHideSelection(bool hide) {
  hideSelection_ = hide;
  viewport()->update();
}

// The colours go to the viewport alone, so the scroll bar and frame keep the style's.
void LongTextView::setTextColor(const QColor& color) {
  QPalette colors = viewport()->palette();
  colors.setColor(QPalette::Text, color);
  viewport()->setPalette(colors);
  viewport()->update();
}

void LongTextView::setBaseColor(const QColor& color) {
  QPalette colors = viewport()->palette();
  colors.setColor(QPalette::Base, color);
  viewport()->setPalette(colors);
  viewport()->update();
}

void LongTextView::setFrameVisible(bool visible) {
  setFrameShape(visible ? QFrame::StyledPanel : QFrame::NoFrame);
}

void LongTextView::copy() {
  if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void LongTextView::selectAll() { SetSelection(layout_.TextStart(), layout_.TextEnd()); }

// --- geometry and scrolling ----------------------------------------------------------------

qreal LongTextView::LayoutWidth() const { return std::max(1, viewport()->width() - 2 * kMarginX); }

int LongTextView::PageRows() const {
  return std::max(1, static_cast<int>((viewport()->height() - kMarginY) / layout_.RowHeight()));
}

void LongTextView::EnsureLayoutWidth() {
  if (LayoutWidth() == layout_.Width()) return;
  const qsizetype topOffset = TopOffset();
  layout_.SetWidth(LayoutWidth());
  KeepOffsetOnTop(topOffset);
}

// Where the top row begins. The first row needs no layout (a view filled while hidden has
// laid out nothing yet); any other top row's block is laid out already.
qsizetype LongTextView::TopOffset() {
  return top_ == layout_.FirstRow() ? 0 : layout_.Row(top_).start;
}

// After the index was dropped: the row that now holds `offset` goes to the top.
void LongTextView::KeepOffsetOnTop(qsizetype offset) {
  top_ = layout_.RowContaining(offset);
  ClampTopToEnd();
  SyncScrollBar();
  viewport()->update();
}

void LongTextView::SetTopFromScrollValue(int value) {
  QScrollBar* bar = verticalScrollBar();
  if (value <= 0) {
    top_ = layout_.FirstRow();
  } else if (value >= bar->maximum()) {
    MoveTopToEnd();
  } else if (std::abs(value - topValue_) <= kStepPages * PageRows()) {
    StepRows(value - topValue_);
  } else {
    top_ = RowAtScrollValue(value);
  }
  ClampTopToEnd();
  SyncScrollBar();
  viewport()->update();
}

// The row at `value` by the blocks' row counts, laying out the block it falls in; a value
// inside a block counted by estimate lands in proportion inside it.
LongTextRowRef LongTextView::RowAtScrollValue(int value) {
  int64_t before = 0;
  for (int block = 0; block < layout_.BlockCount(); ++block) {
    const int estimated = layout_.EstimatedRowCount(block);
    if (value < before + estimated) {
      int64_t row = value - before;
      const int rows = layout_.RowCount(block);
      if (rows == 0) {
        before += estimated;
        continue;
      }
      if (rows != estimated) row = row * rows / estimated;
      return LongTextRowRef{block, static_cast<int>(std::min<int64_t>(row, rows - 1))};
    }
    before += estimated;
  }
  return layout_.LastRow();
}

void LongTextView::StepRows(int delta) {
  for (; delta > 0; --delta) {
    const auto next = layout_.Next(top_);
    if (!next) return;
    top_ = *next;
  }
  for (; delta < 0; ++delta) {
    const auto previous = layout_.Previous(top_);
    if (!previous) return;
    top_ = *previous;
  }
}

void LongTextView::ScrollBy(int rows) {
  StepRows(rows);
  ClampTopToEnd();
  SyncScrollBar();
  viewport()->update();
}

void LongTextView::ScrollToStart() {
  top_ = layout_.FirstRow();
  ClampTopToEnd();
  SyncScrollBar();
  viewport()->update();
}

void LongTextView::ScrollToEnd() {
  MoveTopToEnd();
  SyncScrollBar();
  viewport()->update();
}

// The last row goes to the bottom of the viewport (or the text's start to the top, when the
// text is shorter than the viewport).
void LongTextView::MoveTopToEnd() {
  LongTextRowRef ref = layout_.LastRow();
  for (int i = 1; i < PageRows(); ++i) {
    const auto previous = layout_.Previous(ref);
    if (!previous) break;
    ref = *previous;
  }
  top_ = ref;
}

// No scrolling past the end: the viewport stays full while the text allows.
void LongTextView::ClampTopToEnd() {
  LongTextRowRef ref = top_;
  for (int i = 1; i < PageRows(); ++i) {
    const auto next = layout_.Next(ref);
    if (!next) {
      MoveTopToEnd();
      return;
    }
    ref = *next;
  }
}

// The scroll bar counts rows: exactly in the blocks laid out, by estimate in the others.
void LongTextView::SyncScrollBar() {
  int64_t before = 0;
  int64_t total = 0;
  for (int block = 0; block < layout_.BlockCount(); ++block) {
    const int rows = layout_.EstimatedRowCount(block);
    if (block < top_.block) before += rows;
    total += rows;
  }
  const int value = ClampToInt(before + top_.row);
  const int maximum = std::max(value, ClampToInt(total - PageRows()));
  QScopedValueRollback<bool> syncing(syncingScrollBar_, true);
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, maximum);
  bar->setPageStep(PageRows());
  bar->setSingleStep(1);
  bar->setValue(value);
  topValue_ = value;
}

void LongTextView::scrollContentsBy(int, int) {
  // The scroll bar moved: the rows are drawn afresh instead of shifting pixels.
  if (!syncingScrollBar_) SetTopFromScrollValue(verticalScrollBar()->value());
}

void LongTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (LayoutWidth() != layout_.Width()) {
    EnsureLayoutWidth();
    return;
  }
  ClampTopToEnd();
  SyncScrollBar();
}

void LongTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    const qsizetype topOffset = TopOffset();
    layout_.SetFont(font());
    KeepOffsetOnTop(topOffset);
  } else if (event->type() == QEvent::PaletteChange) {
    viewport()->update();
  }
}

// --- painting ------------------------------------------------------------------------------

void LongTextView::paintEvent(QPaintEvent* event) {
  EnsureLayoutWidth();
  QPainter painter(viewport());
  const QPalette& colors = viewport()->palette();
  painter.fillRect(event->rect(), colors.color(QPalette::Base));
  painter.setFont(layout_.Font());

  Selection selection;
  if (hasSelection() && (!hideSelection_ || hasFocus())) {
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    selection.start = std::min(anchor_, cursor_);
    selection.end = std::max(anchor_, cursor_);
    selection.highlight = colors.color(group, QPalette::Highlight);
    selection.highlightedText = colors.color(group, QPalette::HighlightedText);
  }

  const qreal rowHeight = layout_.RowHeight();
  const int height = viewport()->height();
  LongTextRowRef ref = top_;
  for (qreal y = kMarginY; y < height; y += rowHeight) {
    DrawRow(painter, layout_.Row(ref), y, selection);
    if (y + rowHeight >= height) break;
    const auto next = layout_.Next(ref);
    if (!next) break;
    ref = *next;
  }
}

// Draws a row in pieces that each run up to a tab or an edge of the selection, each at the x
// the layout measured for it.
void LongTextView::DrawRow(QPainter& painter, const LongTextRow& row, qreal y,
                           const Selection& selection) {
  const std::string& text = layout_.Text();
  const QColor textColor = viewport()->palette().color(QPalette::Text);
  const qreal rowHeight = layout_.RowHeight();
  const qreal baseline = y + layout_.Ascent();
  qreal x = 0;
  qsizetype i = row.start;
  while (i < row.shownEnd) {
    const bool selected = i >= selection.start && i < selection.end;
    qsizetype stop = row.shownEnd;
    if (selected) {
      stop = std::min(stop, selection.end);
    } else if (selection.start > i) {
      stop = std::min(stop, selection.start);
    }
    const bool tab = text[static_cast<size_t>(i)] == '\t';
    if (tab) {
      stop = i + 1;
    } else {
      stop = std::find(text.cbegin() + i, text.cbegin() + stop, '\t') - text.cbegin();
    }
    const qreal width = layout_.Advance(i, stop, x);
    if (selected) painter.fillRect(QRectF(kMarginX + x, y, width, rowHeight), selection.highlight);
    if (!tab) {
      painter.setPen(selected ? selection.highlightedText : textColor);
      painter.drawText(QPointF(kMarginX + x, baseline), layout_.Decoded(i, stop));
    }
    x += width;
    i = stop;
  }
  // A selected line break shows as a narrow highlight after the row's text.
  if (row.shownEnd < row.end && row.shownEnd >= selection.start && row.shownEnd < selection.end) {
    const qreal width = painter.fontMetrics().horizontalAdvance(u' ');
    painter.fillRect(QRectF(kMarginX + x, y, width, rowHeight), selection.highlight);
  }
}

// --- input ---------------------------------------------------------------------------------

bool LongTextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Copy and Select All belong to the view while it has focus, ahead of any menu shortcut.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void LongTextView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    copy();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
      ScrollBy(-1);
      return;
    case Qt::Key_Down:
      ScrollBy(1);
      return;
    case Qt::Key_PageUp:
      ScrollBy(-PageRows());
      return;
    case Qt::Key_PageDown:
      ScrollBy(PageRows());
      return;
    case Qt::Key_Home:
      ScrollToStart();
      return;
    case Qt::Key_End:
      ScrollToEnd();
      return;
    default:
      // Read-only: typing, pasting and cutting change nothing, and the key goes on to the
      // parent as for any widget that does not use it.
      event->ignore();
  }
}

qsizetype LongTextView::OffsetAt(QPoint position) {
  EnsureLayoutWidth();
  const qreal y = position.y() - kMarginY;
  if (y < 0) return layout_.Row(top_).start;
  const auto index = static_cast<int>(y / layout_.RowHeight());
  LongTextRowRef ref = top_;
  for (int i = 0; i < index; ++i) {
    const auto next = layout_.Next(ref);
    if (!next) return layout_.TextEnd();
    ref = *next;
  }
  return layout_.OffsetAt(layout_.Row(ref), position.x() - kMarginX);
}

void LongTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const qsizetype offset = OffsetAt(event->position().toPoint());
  if (event->modifiers() & Qt::ShiftModifier) {
    SetSelection(anchor_, offset);
  } else {
    SetSelection(offset, offset);
  }
  dragging_ = true;
  dragPosition_ = event->position().toPoint();
}

void LongTextView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  dragPosition_ = event->position().toPoint();
  SetSelection(anchor_, OffsetAt(dragPosition_));
  const bool outside = dragPosition_.y() < 0 || dragPosition_.y() >= viewport()->height();
  if (outside && !autoScroll_.isActive()) autoScroll_.start(kAutoScrollMs, this);
  if (!outside) autoScroll_.stop();
}

void LongTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  autoScroll_.stop();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelection() && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
}

void LongTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  SelectWordAt(OffsetAt(event->position().toPoint()));
  dragging_ = true;
  dragPosition_ = event->position().toPoint();
}

void LongTextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != autoScroll_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  // While a drag is held above or below the viewport, the text scrolls under it.
  if (dragPosition_.y() < 0) ScrollBy(-1);
  if (dragPosition_.y() >= viewport()->height()) ScrollBy(1);
  SetSelection(anchor_, OffsetAt(dragPosition_));
}

void LongTextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void LongTextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void LongTextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copyAction = menu.addAction(tr("Copy"));
  copyAction->setShortcut(QKeySequence::Copy);
  copyAction->setEnabled(hasSelection());
  connect(copyAction, &QAction::triggered, this, &LongTextView::copy);
  QAction* selectAllAction = menu.addAction(tr("Select All"));
  selectAllAction->setShortcut(QKeySequence::SelectAll);
  connect(selectAllAction, &QAction::triggered, this, &LongTextView::selectAll);
  menu.exec(event->globalPos());
}

void LongTextView::SetSelection(qsizetype anchor, qsizetype cursor) {
  const qsizetype oldStart = std::min(anchor_, cursor_);
  const qsizetype oldEnd = std::max(anchor_, cursor_);
  anchor_ = anchor;
  cursor_ = cursor;
  const qsizetype start = std::min(anchor_, cursor_);
  const qsizetype end = std::max(anchor_, cursor_);
  if (start == oldStart && end == oldEnd) return;
  viewport()->update();
  if (start != end || oldStart != oldEnd) emit selectionChanged();
}

void LongTextView::SelectWordAt(qsizetype offset) {
  const qsizetype size = layout_.TextEnd();
  qsizetype length = 0;
  const bool inWord = offset < size && IsWordCharacter(layout_.CodePointAt(offset, &length));
  if (!inWord) {
    SetSelection(offset, offset < size ? layout_.ClusterEnd(offset, size) : offset);
    return;
  }
  qsizetype start = offset;
  while (start > layout_.TextStart() && offset - start < kMaxWordLength &&
         IsWordCharacter(layout_.CodePointBefore(start, &length))) {
    start -= length;
  }
  qsizetype end = offset;
  while (end < size && end - offset < kMaxWordLength &&
         IsWordCharacter(layout_.CodePointAt(end, &length))) {
    end += length;
  }
  SetSelection(start, end);
}
