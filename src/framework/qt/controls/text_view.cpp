// The text areas' view: a frame holding either a LongTextView (read-only) or a QPlainTextEdit
// (editable), with every setting kept so that the one put in place gets them all.
#include "framework/qt/controls/text_view.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QVBoxLayout>

#include "framework/qt/controls/long_text_view.h"

namespace {

// At most one of editor_ and viewer_ is set, and each setter stores its value before passing it to
// the one that exists. A setting that only the other widget knows therefore waits until that
// widget is made. Once Qt has deleted the widgets, the setters only store.
class AreaView final : public TextView {
 public:
  // A new view is editable, so SetReadOnly(false) on it changes nothing and returns false.
  explicit AreaView(QWidget* parent) : frame_(new QWidget(parent)) {
    auto* layout = new QVBoxLayout(frame_);  // owned by frame_
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MakeEditor();
  }

  // The widgets belong to the parent and may outlive this object; the connected lambda holds
  // `this` and must not run after it.
  ~AreaView() override { QObject::disconnect(edited_); }

  QWidget* Widget() const override { return frame_; }

  QWidget* FocusWidget() const override {
    if (viewer_ != nullptr) return viewer_;
    return editor_;
  }

  void SetBytes(const SharedText& bytes) override {
    if (viewer_ != nullptr) {
      viewer_->setBytes(bytes);
      return;
    }
    if (editor_ == nullptr) return;
    // setPlainText emits textChanged before it returns. Without the flag the handler would get the
    // decoded text back as if the user had typed it, and the owner would lose its exact bytes: an
    // invalid byte 0xFF would return as the three bytes of U+FFFD.
    assigning_ = true;
    editor_->setPlainText(QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size())));
    assigning_ = false;
  }

  bool SetReadOnly(bool readOnly) override {
    if (frame_ == nullptr || readOnly == (viewer_ != nullptr)) return false;
    // The widget that goes may be the one whose event is running: it is deleted later.
    QWidget* old = FocusWidget();
    // Read before hide(), which takes the focus away from the widget.
    const bool had_focus = old != nullptr && old->hasFocus();
    // The old editor lives on until the event loop deletes it, and must not report edits
    // meanwhile.
    QObject::disconnect(edited_);
    if (old != nullptr) {
      frame_->layout()->removeWidget(old);
      old->hide();
      old->deleteLater();
    }
    // Both are cleared before the new widget is made, because the setters called by MakeEditor and
    // MakeViewer act on whichever pointer is set.
    editor_ = nullptr;
    viewer_ = nullptr;
    if (readOnly) {
      MakeViewer();
    } else {
      MakeEditor();
    }
    if (had_focus) FocusWidget()->setFocus();
    return true;
  }

  // Concerns the editor only; in read-only mode the value is just kept for the next editor.
  void SetWrapsLines(bool wraps) override {
    wraps_ = wraps;
    if (editor_ == nullptr) return;
    editor_->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines fit the width, so the horizontal bar is needed only without wrapping.
    editor_->setHorizontalScrollBarPolicy(wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  }

  void SetVerticalScrollBar(bool shown) override {
    vertical_ = shown;
    if (viewer_ != nullptr) {
      viewer_->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    if (editor_ != nullptr) {
      editor_->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
  }

  void SetFrameVisible(bool visible) override {
    frame_visible_ = visible;
    if (viewer_ != nullptr) viewer_->setFrameVisible(visible);
    if (editor_ != nullptr) editor_->setFrameShape(visible ? QFrame::StyledPanel : QFrame::NoFrame);
  }

  // The viewer has a setting for this; for the editor it is done with palette colours.
  void SetHideSelection(bool hide) override {
    hide_selection_ = hide;
    if (viewer_ != nullptr) viewer_->setHideSelection(hide);
    if (editor_ != nullptr) ApplyEditorPalette();
  }

  bool HidesSelection() const override { return hide_selection_; }

  void SetColors(const QColor& text, const QColor& base) override {
    text_ = text;
    base_ = base;
    if (viewer_ != nullptr) {
      viewer_->setTextColor(text);
      viewer_->setBaseColor(base);
    }
    if (editor_ != nullptr) ApplyEditorPalette();
  }

  void SetAcceptTabs(bool accept) override {
    accept_tabs_ = accept;
    if (editor_ != nullptr) editor_->setTabChangesFocus(!accept);
  }

  void SelectAll() override {
    if (viewer_ != nullptr) viewer_->selectAll();
    if (editor_ != nullptr) editor_->selectAll();
  }

  void Copy() override {
    if (viewer_ != nullptr) viewer_->copy();
    if (editor_ != nullptr) editor_->copy();
  }

  // Decodes the viewer's bytes on each call, so the cost grows with the text.
  QString ShownText() const override {
    if (viewer_ != nullptr) {
      const std::string& bytes = viewer_->bytes();
      return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return editor_ != nullptr ? editor_->toPlainText() : QString();
  }

  void SetUserEditHandler(std::function<void(std::string)> handler) override {
    user_edit_ = std::move(handler);
  }

 private:
  // Sets editor_ first, then replays the stored settings through the public setters. The text is
  // not among them: after a switch the caller has to call SetBytes.
  void MakeEditor() {
    editor_ = new QPlainTextEdit(frame_);  // owned by frame_
    frame_->layout()->addWidget(editor_);
    editor_->show();  // a layout would show it only later
    frame_->setFocusProxy(editor_);
    // With the editor as context object the connection ends with it; edited_ allows cutting it
    // sooner.
    edited_ = QObject::connect(editor_, &QPlainTextEdit::textChanged, editor_, [this] {
      if (assigning_ || !user_edit_ || editor_ == nullptr) return;
      // Each change converts the whole text to UTF-8, not only the part that was edited.
      user_edit_(editor_->toPlainText().toStdString());
    });
    SetWrapsLines(wraps_);
    SetVerticalScrollBar(vertical_);
    SetFrameVisible(frame_visible_);
    SetAcceptTabs(accept_tabs_);
    ApplyEditorPalette();
  }

  // The counterpart of MakeEditor. Wrapping and tab handling are not replayed, as their setters
  // touch only an editor.
  void MakeViewer() {
    viewer_ = new LongTextView(frame_);  // owned by frame_
    frame_->layout()->addWidget(viewer_);
    viewer_->show();  // a layout would show it only later
    frame_->setFocusProxy(viewer_);
    SetVerticalScrollBar(vertical_);
    SetFrameVisible(frame_visible_);
    SetHideSelection(hide_selection_);
    if (text_.isValid()) viewer_->setTextColor(text_);
    if (base_.isValid()) viewer_->setBaseColor(base_);
  }

  // The text and base colours are set first, since a hidden selection copies them: black text on
  // white gives an unfocused selection of black on white. The active group's highlight is never
  // changed, so turning hiding off can restore the inactive colours from it.
  void ApplyEditorPalette() {
    QPalette palette = editor_->palette();
    if (text_.isValid()) palette.setColor(QPalette::Text, text_);
    if (base_.isValid()) palette.setColor(QPalette::Base, base_);
    if (hide_selection_) {
      // Without the focus the selection is drawn like the text around it.
      palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
      palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       palette.color(QPalette::Text));
    } else {
      palette.setColor(QPalette::Inactive, QPalette::Highlight,
                       palette.color(QPalette::Active, QPalette::Highlight));
      palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       palette.color(QPalette::Active, QPalette::HighlightedText));
    }
    editor_->setPalette(palette);
  }

  // The QPointers turn null when Qt deletes the widgets, which can happen before this object goes.
  QPointer<QWidget> frame_;          // owned by its parent widget
  QPointer<QPlainTextEdit> editor_;  // owned by frame_; null while read-only
  QPointer<LongTextView> viewer_;    // owned by frame_; null while editable
  QMetaObject::Connection edited_;
  bool assigning_ = false;
  bool wraps_ = true;
  bool vertical_ = true;
  bool frame_visible_ = true;
  bool hide_selection_ = false;
  bool accept_tabs_ = false;
  // Invalid until SetColors is called; until then the widgets keep their own colours.
  QColor text_;
  QColor base_;
  std::function<void(std::string)> user_edit_;
};

}  // namespace

// The caller owns the returned object, not its widgets, which belong to `parent`.
std::unique_ptr<TextView> MakeTextView(QWidget* parent) {
  return std::make_unique<AreaView>(parent);
}
