// Buttons and labels: their events reach the handler on the main thread through the runtime's
// guard, so a handler that throws is reported and the application goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/label.h"
#include "framework/controls/push_button.h"
#include "framework/qt/desktop_test_support.h"
#include "framework/qt/runtime/native.h"

namespace {

using desktop_test::AddBuilt;
using desktop_test::DesktopTest;
using desktop_test::ReportedExceptions;
using desktop_test::TestWindow;

using ControlEvents = DesktopTest;

// sendEvent delivers before it returns, so the handlers have run when these helpers come back and
// no event loop has to turn.
void Enter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

// The position is relative to the widget; the global one is derived from it so that the two agree.
void Press(QWidget* widget, QPoint at) {
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST_F(ControlEvents, AClickPushesTheButtonWithItselfAsSender) {
  std::shared_ptr<PushButton> button;
  // The control is built inside the callback and held by a shared pointer outside it, so the test
  // can go on using it once the window stands.
  BuildWindow([&](TestWindow& w) {
    button = AddBuilt<PushButton>(w, "button");
    button->SetCaption("Open");
  });
  // The cast gives null unless the native widget really is a QPushButton, hence the check before
  // it is used.
  auto* widget = qobject_cast<QPushButton*>(NativeWidget(*button));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->text(), "Open");
  std::vector<std::shared_ptr<PushButton>> senders;
  button->Action.Attach([&](const std::shared_ptr<PushButton>& sender) {
    EXPECT_TRUE(IsMainThread());
    senders.push_back(sender);
  });
  widget->click();
  // Pushing from code takes the same way as a click on the widget, so the handler runs twice, with
  // the same button as sender.
  button->Push();
  EXPECT_EQ(senders, (std::vector<std::shared_ptr<PushButton>>{button, button}));
}

TEST_F(ControlEvents, AnExceptionFromAButtonsHandlerIsReportedAndTheAppGoesOn) {
  ReportedExceptions reported;
  std::shared_ptr<PushButton> button;
  BuildWindow([&](TestWindow& w) { button = AddBuilt<PushButton>(w, "button"); });
  int calls = 0;
  button->Action.Attach([&](const std::shared_ptr<PushButton>&) {
    ++calls;
    throw IOException("cannot open \"/tmp/x.js\": Permission denied", 13);
  });
  auto* widget = qobject_cast<QPushButton*>(NativeWidget(*button));
  widget->click();
  ASSERT_EQ(reported.Count(), 1u);
  // The report is made of the class name and the message; the error code 13 does not appear in it.
  EXPECT_EQ(reported.Describe(0), "IOException: cannot open \"/tmp/x.js\": Permission denied");
  // A second click shows that the handler stays attached after throwing and that each exception is
  // reported, not just the first.
  widget->click();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reported.Count(), 2u);
  EXPECT_TRUE(button->IsShown()) << "the window is still there";
}

TEST_F(ControlEvents, AnExceptionOfAnyClassIsReportedToo) {
  ReportedExceptions reported;
  std::shared_ptr<PushButton> button;
  BuildWindow([&](TestWindow& w) { button = AddBuilt<PushButton>(w, "button"); });
  // A standard exception is no class of the framework's own, so its report starts with the plain
  // word "exception".
  button->Action.Attach([](const std::shared_ptr<PushButton>&) { throw std::logic_error("odd"); });
  // Called directly and not through a Qt event, and still the exception is reported without
  // reaching the test.
  button->Push();
  ASSERT_EQ(reported.Count(), 1u);
  EXPECT_EQ(reported.Describe(0), "exception: odd");
}

TEST_F(ControlEvents, ALabelRaisesEnterExitAndPressWithThePosition) {
  std::shared_ptr<Label> label;
  BuildWindow([&](TestWindow& w) {
    label = AddBuilt<Label>(w, "label");
    // The size makes room for both presses below, at 12,7 and 150,3.
    label->SetWidth(200);
    label->SetHeight(20);
    label->SetText("Click here");
  });
  std::vector<std::string> events;
  label->MouseEnter.Attach([&](const std::shared_ptr<Label>& sender) {
    EXPECT_EQ(sender, label);
    events.push_back("enter");
  });
  label->MouseExit.Attach([&](const std::shared_ptr<Label>&) { events.push_back("exit"); });
  label->MouseDown.Attach([&](const std::shared_ptr<Label>&, int32_t x, int32_t y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    // Returning false does not keep later events away: the second press and the exit still arrive.
    return false;
  });
  QWidget* widget = NativeWidget(*label);
  Enter(widget);
  Press(widget, QPoint(12, 7));
  Press(widget, QPoint(150, 3));
  Leave(widget);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "down 12,7", "down 150,3", "exit"}));
}

TEST_F(ControlEvents, AnExceptionFromALabelHandlerIsReported) {
  ReportedExceptions reported;
  std::shared_ptr<Label> label;
  BuildWindow([&](TestWindow& w) { label = AddBuilt<Label>(w, "label"); });
  // The return type has to be spelled out: a body that only throws would be deduced as void, which
  // does not fit a handler that returns bool.
  label->MouseDown.Attach([](const std::shared_ptr<Label>&, int32_t, int32_t) -> bool {
    throw NilObjectException("the window of this event handler no longer exists");
  });
  Press(NativeWidget(*label), QPoint(1, 1));
  ASSERT_EQ(reported.Count(), 1u);
  EXPECT_EQ(reported.Describe(0),
            "NilObjectException: the window of this event handler no longer exists");
}

TEST_F(ControlEvents, ALabelShowsPlainTextOnOneLineAsDesigned) {
  std::shared_ptr<Label> label;
  BuildWindow([&](TestWindow& w) {
    label = AddBuilt<Label>(w, "label");
    // The tags would turn bold if the widget guessed at rich text, and the line break shows what
    // becomes of it on a single line.
    label->SetText("<b>not bold</b>\nsecond line");
    label->SetTextAlign(1);
    label->SetTextColor(Color{0, 0, 255});
    label->SetMultiLine(false);
    label->SetSelectable(false);
    label->SetTransparent(true);
  });
  auto* widget = qobject_cast<QLabel*>(NativeWidget(*label));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->textFormat(), Qt::PlainText);
  // With MultiLine off the line break is shown as a space, while the tags stay as literal
  // characters.
  EXPECT_EQ(widget->text(), "<b>not bold</b> second line");
  EXPECT_FALSE(widget->wordWrap());
  EXPECT_TRUE(widget->alignment().testFlag(Qt::AlignHCenter));
  EXPECT_EQ(widget->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(widget->textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_FALSE(widget->autoFillBackground());
  // Only the widget gets the flattened text. The label keeps its own, which is what lets the line
  // break come back when MultiLine is turned on below.
  EXPECT_EQ(label->Text(), "<b>not bold</b>\nsecond line") << "the text itself is kept";
  EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);

  // Alignment is given as a number: 1 centred the text above, and 2 moves it to the right. The
  // change reaches a widget that already exists.
  label->SetTextAlign(2);
  EXPECT_TRUE(widget->alignment().testFlag(Qt::AlignRight));
  label->SetMultiLine(true);
  EXPECT_TRUE(widget->wordWrap());
  // Setting MultiLine renews the widget's text as well as its word wrap, without another call to
  // SetText.
  EXPECT_EQ(widget->text(), "<b>not bold</b>\nsecond line");
}

TEST_F(ControlEvents, ADisabledOrHiddenControlSaysSo) {
  std::shared_ptr<PushButton> button;
  BuildWindow([&](TestWindow& w) { button = AddBuilt<PushButton>(w, "button"); });
  button->SetEnabled(false);
  // Each setter is checked on the native widget right after the call, so the change must be passed
  // on at once.
  EXPECT_FALSE(NativeWidget(*button)->isEnabled());
  button->SetHelpTag("saves");
  EXPECT_EQ(NativeWidget(*button)->toolTip(), "saves");
  button->SetVisible(false);
  EXPECT_FALSE(button->IsShown());
  button->SetVisible(true);
  // Hiding can be undone: the same control shows again in its window, although it is still
  // disabled.
  EXPECT_TRUE(button->IsShown());
}
