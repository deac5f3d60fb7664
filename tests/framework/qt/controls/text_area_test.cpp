// Text areas: the exact bytes they were given, what they show of them, and what the user can
// and cannot do to a read-only one.
#include "framework/controls/text_area.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaObject>
#include <memory>
#include <string>

#include "framework/qt/controls/long_text_view.h"
#include "framework/qt/controls/standard_edit.h"
#include "framework/qt/desktop_test_support.h"
#include "framework/qt/runtime/native.h"

namespace {

using desktop_test::AddBuilt;
using desktop_test::DesktopTest;
using desktop_test::TestWindow;

// Drives one text area from both sides, through its own methods and through the Qt widget behind
// it, and checks that the two agree. The fixture builds a window with a single area for each test,
// and View finds the widget that shows the text at that moment. Switching read-only on or off
// exchanges that widget, so a pointer taken earlier must not be used after a switch. Most byte
// strings contain something that is not valid UTF-8, because such bytes would be lost if the area
// ever took its text back from the screen.
void Type(QWidget* widget, Qt::Key key, const QString& text,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  // sendEvent delivers the event before it returns and does not take ownership, so an event on the
  // stack is fine and the effect can be checked right after the call.
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

class TextAreaTest : public DesktopTest {
 protected:
  void SetUp() override {
    BuildWindow([this](TestWindow& w) {
      area = AddBuilt<TextArea>(w, "area");
      area->SetWidth(300);
      area->SetHeight(200);
    });
  }
  // Asks again on each call instead of keeping the widget, because SetReadOnly puts another one in
  // its place.
  QWidget* View() const { return NativeTextWidget(*area); }

  std::shared_ptr<TextArea> area;
};

// The bytes assigned, the text expected on screen with line breaks already turned into line feeds,
// and a label for failure messages.
struct BytesCase {
  std::string bytes;
  QString shown;
  const char* what;
};

// What the view shows: line breaks come out as line feeds.
QString Lines(QString text) {
  // The pair has to go first. If single carriage returns were replaced before it, "\r\n" would
  // turn into two line feeds and show an extra empty line.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

TEST_F(TextAreaTest, TextIsExactlyTheBytesGivenAndShowsThemAsUtf8) {
  // The literal "a\xff" "b" is split because a hex escape takes in every hex digit that follows,
  // and b is one. The zero byte case passes its length, 3 + 1 + 4 = 8, since the string would
  // otherwise end after "nul".
  const BytesCase cases[] = {
      {"", "", "empty"},
      {"var a=1;", "var a=1;", "ASCII"},
      {"caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9"), "UTF-8"},
      {"a\xff"
       "b",
       QStringLiteral("a\uFFFD"
                      "b"),
       "a byte that is no UTF-8"},
      {"\xc3", QStringLiteral("\uFFFD"), "a cut sequence"},
      {std::string("nul\0byte", 8), QString::fromUtf8("nul\0byte", 8), "a zero byte"},
      {"one\r\ntwo\rthree\n", "one\ntwo\nthree\n", "line breaks of every kind"},
  };
  // Both passes use the same area and the same cases, since an editable and a read-only area show
  // their text in different widgets.
  for (bool read_only : {false, true}) {
    area->SetReadOnly(read_only);
    for (const BytesCase& c : cases) {
      area->SetText(c.bytes);
      EXPECT_EQ(area->Text(), c.bytes) << c.what << (read_only ? ", read-only" : "");
      EXPECT_EQ(Lines(NativeShownText(*area)), c.shown)
          << c.what << (read_only ? ", read-only" : "");
    }
  }
}

TEST_F(TextAreaTest, ASharedTextIsHeldAsThatBufferByTheAreaAndItsView) {
  const SharedText text = std::make_shared<const std::string>("shared \xff text");
  area->SetReadOnly(true);
  area->SetText(text);
  // Comparing addresses proves that the buffer is shared; a copy with equal content would fail.
  EXPECT_EQ(&area->Text(), text.get());
  EXPECT_EQ(&qobject_cast<LongTextView*>(View())->bytes(), text.get());
  EXPECT_EQ(NativeShownText(*area), QStringLiteral("shared \uFFFD text"));

  area->SetText(SharedText());
  EXPECT_EQ(area->Text(), "") << "no text is the empty text";
  // A count of one leaves just the local variable as owner, so both the area and the view must
  // have let go when the null text came in.
  EXPECT_EQ(text.use_count(), 1) << "neither the area nor its view keeps the old text";
}

TEST_F(TextAreaTest, AReadOnlyAreaRefusesTypingAndPasting) {
  // The byte fe shows as U+FFFD. If an edit caused the text to be read back from the view, it
  // would come back as ef bf bd and the comparison below would fail.
  const std::string bytes = "kept \xfe bytes";
  area->SetReadOnly(true);
  area->SetText(bytes);
  // Gives the paste attempts something to insert; with an empty clipboard they would prove
  // nothing.
  QApplication::clipboard()->setText("pasted");

  Type(View(), Qt::Key_X, "x");
  Type(View(), Qt::Key_Backspace, "");
  Type(View(), Qt::Key_Delete, "");
  Type(View(), Qt::Key_V, "", Qt::ControlModifier);
  // Calls the slot by name, so no cast to a particular widget class is needed.
  QMetaObject::invokeMethod(View(), "paste");
  Edit(View(), EditCommand::Paste);
  // Selects everything first so that Cut and Clear have something they could remove. The selection
  // is also what makes Copy available at the end.
  Edit(View(), EditCommand::SelectAll);
  Edit(View(), EditCommand::Cut);
  Edit(View(), EditCommand::Clear);
  Edit(View(), EditCommand::Undo);

  EXPECT_EQ(area->Text(), bytes);
  EXPECT_EQ(NativeShownText(*area), QString::fromUtf8(bytes.data(), int(bytes.size())));
  EXPECT_FALSE(CanEdit(View(), EditCommand::Paste));
  EXPECT_FALSE(CanEdit(View(), EditCommand::Cut));
  EXPECT_TRUE(CanEdit(View(), EditCommand::Copy)) << "what is selected can still be copied";
}

TEST_F(TextAreaTest, WhatTheUserTypesInAnEditableAreaBecomesItsText) {
  area->SetText("ab");
  // Moves the cursor behind "ab", so that the typed letter lands at the end and gives "abc".
  Type(View(), Qt::Key_End, "");
  Type(View(), Qt::Key_C, "c");
  EXPECT_EQ(area->Text(), "abc");
  area->SetText("\xff");
  EXPECT_EQ(area->Text(), "\xff") << "an assignment is kept exactly again";
}

TEST_F(TextAreaTest, ScrollBarsBorderAndColoursFollowTheirSettings) {
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "editable");
    area->SetReadOnly(read_only);
    auto* scroll = qobject_cast<QAbstractScrollArea*>(View());
    ASSERT_NE(scroll, nullptr);
    area->SetScrollBarVertical(true);
    area->SetScrollBarHorizontal(false);
    // Checked as not being off, because a bar shown when needed and one always shown are both
    // acceptable.
    EXPECT_NE(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "lines wrap";
    area->SetScrollBarVertical(false);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    area->SetBorder(false);
    EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
    area->SetBorder(true);
    EXPECT_NE(scroll->frameShape(), QFrame::NoFrame);

    area->SetTextColor(Color{0, 0, 255});
    area->SetBackColor(Color{250, 240, 230});
    // The colours are read from the viewport because that is the child widget in which a scroll
    // area paints its content.
    EXPECT_EQ(scroll->viewport()->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(scroll->viewport()->palette().color(QPalette::Base), QColor(250, 240, 230));
  }
}

TEST_F(TextAreaTest, AnEditableAreaWithAHorizontalScrollBarDoesNotWrap) {
  area->SetScrollBarHorizontal(true);
  auto* scroll = qobject_cast<QAbstractScrollArea*>(View());
  EXPECT_NE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(TextAreaTest, HideSelectionHidesTheSelectionWithoutTheFocus) {
  area->SetHideSelection(true);
  const QPalette hidden = View()->palette();
  // Without the focus, Qt paints with the Inactive colours. A highlight equal to the background
  // makes the selection invisible there.
  EXPECT_EQ(hidden.color(QPalette::Inactive, QPalette::Highlight),
            hidden.color(QPalette::Inactive, QPalette::Base));
  area->SetHideSelection(false);
  const QPalette shown = View()->palette();
  EXPECT_EQ(shown.color(QPalette::Inactive, QPalette::Highlight),
            shown.color(QPalette::Active, QPalette::Highlight));

  area->SetReadOnly(true);
  // The setting was turned off while the area was editable, and the view created by the switch has
  // to take that over.
  EXPECT_FALSE(qobject_cast<LongTextView*>(View())->hideSelection());
  area->SetHideSelection(true);
  EXPECT_TRUE(qobject_cast<LongTextView*>(View())->hideSelection());
  area->SetReadOnly(false);
  area->SetReadOnly(true);
  EXPECT_TRUE(qobject_cast<LongTextView*>(View())->hideSelection()) << "kept across views";
}

TEST_F(TextAreaTest, AReadOnlyAreaShowsItsTextInTheLongTextViewAndKeepsItsFocusPlace) {
  area->SetText("first \xff");
  area->SetReadOnly(true);
  auto* view = qobject_cast<LongTextView*>(View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->bytes(), "first \xff");
  EXPECT_EQ(View()->focusPolicy(), Qt::StrongFocus);
  // Focus given to the outer widget is passed on to its proxy, which must point at the new view
  // after a switch.
  EXPECT_EQ(NativeWidget(*area)->focusProxy(), View());

  area->SetReadOnly(false);
  EXPECT_EQ(qobject_cast<LongTextView*>(View()), nullptr);
  EXPECT_EQ(Lines(NativeShownText(*area)), QStringLiteral("first \uFFFD"));
  EXPECT_EQ(area->Text(), "first \xff") << "switching views changes no byte";

  // Set while the editable view is in place, so the view that replaces it can only know of it from
  // the area.
  area->SetTabStop(false);
  area->SetReadOnly(true);
  EXPECT_EQ(View()->focusPolicy(), Qt::NoFocus) << "the new view takes no focus either";
}

TEST_F(TextAreaTest, SettingsGivenBeforeTheAreaIsBuiltReachItsView) {
  std::shared_ptr<TextArea> late;
  BuildWindow([&](TestWindow& w) {
    late = w.Make<TextArea>();
    // No view exists before Constructor runs, so the area has to remember these settings and apply
    // them when it builds one.
    late->SetText("before \xff");
    late->SetReadOnly(true);
    late->SetBorder(false);
    late->Constructor();
    w.AddControl("late", late);
  });
  EXPECT_EQ(late->Text(), "before \xff");
  EXPECT_EQ(NativeShownText(*late), QStringLiteral("before \uFFFD"));
  EXPECT_NE(qobject_cast<LongTextView*>(NativeTextWidget(*late)), nullptr);
  EXPECT_FALSE(CanEdit(NativeTextWidget(*late), EditCommand::Paste));
  EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(NativeTextWidget(*late))->frameShape(),
            QFrame::NoFrame);
}
