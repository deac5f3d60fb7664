// The widget behind a TextArea, seen through the few operations the area needs. MakeTextView
// is the one place that picks the widgets: a read-only area shows its text in a LongTextView
// (fast with one line of many megabytes), an editable one in a QPlainTextEdit.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/shared_string.h"

class TextView {
 public:
  virtual ~TextView() = default;

  // The widget to place and show; null once Qt has deleted it with its window.
  virtual QWidget* Widget() const = 0;
  // The widget that takes the keyboard focus and the Edit menu's commands. SetReadOnly may
  // replace it.
  virtual QWidget* FocusWidget() const = 0;
  // Shows `bytes` decoded as UTF-8, with U+FFFD for bytes that are not. A read-only view
  // keeps the buffer itself; an editable one takes a decoded copy.
  virtual void SetBytes(const SharedText& bytes) = 0;
  // Read-only: the user can select and copy but neither type nor paste. Returns true when the
  // focus widget was replaced; the new one shows nothing until the next SetBytes.
  virtual bool SetReadOnly(bool readOnly) = 0;
  // Whether lines wrap at the view's width (a read-only view always wraps).
  virtual void SetWrapsLines(bool wraps) = 0;
  virtual void SetVerticalScrollBar(bool shown) = 0;
  virtual void SetFrameVisible(bool visible) = 0;
  // Hidden selection: the selection shows only while the view has the focus.
  virtual void SetHideSelection(bool hide) = 0;
  virtual bool HidesSelection() const = 0;
  virtual void SetColors(const QColor& text, const QColor& base) = 0;
  // Accepting tabs: the Tab key types a tab instead of moving the focus on.
  virtual void SetAcceptTabs(bool accept) = 0;
  virtual void SelectAll() = 0;
  virtual void Copy() = 0;
  // The text the view shows now.
  virtual QString ShownText() const = 0;
  // Called with the whole text as UTF-8 after the user changed it (never for SetBytes).
  virtual void SetUserEditHandler(std::function<void(std::string)> handler) = 0;
};

// The view of a new text area, a child of `parent`.
std::unique_ptr<TextView> MakeTextView(QWidget* parent);
