// The main window as it stands once built: its designed state, its controls and accessors,
// how its controls follow a resize, its tabs, and what it refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <string>
#include <thread>
#include <vector>

#include "engine/minifier.h"
#include "framework/controls/pane_child.h"
#include "framework/core/binding.h"
#include "framework/qt/runtime/native.h"
#include "ui/window_fixture.h"

namespace {

// Builds a window and compares it with figures and names written out here, often in tables that a
// loop walks. The tables hold controls through a common base class, so controls of different
// classes go through the same checks of place, visibility or name. The focus test works on the
// native side: it sends key presses to the Qt window and maps Qt's focus widget back to a
// control's name. Two tests do without the fixture and make a bare window, to see what happens
// when its menu bar or the window itself is gone.
struct Rect {
  int32_t left, top, width, height;
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
  }
};

// gtest finds this through the argument's namespace and prints both rectangles in a failed
// comparison instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

Rect RectOf(const std::shared_ptr<RectControl>& control) {
  return {control->Left(), control->Top(), control->Width(), control->Height()};
}

using WindowConstruction = WindowTest;

}  // namespace

TEST_F(WindowConstruction, HasItsDesignedTitleSizeFrameAndMenuBar) {
  EXPECT_EQ(window->Title(), "Pressling");
  EXPECT_EQ(window->Width(), 600);
  EXPECT_EQ(window->Height(), 428);
  EXPECT_EQ(window->MinWidth(), 64);
  EXPECT_EQ(window->MinHeight(), 64);
  EXPECT_EQ(window->MaxWidth(), 32000);
  EXPECT_EQ(window->MaxHeight(), 32000);
  EXPECT_TRUE(window->CloseButton());
  EXPECT_TRUE(window->MinimizeButton());
  EXPECT_TRUE(window->MaximizeButton());
  EXPECT_FALSE(window->FullScreenButton());
  EXPECT_TRUE(window->Resizeable());
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->MenuBar(), MainMenuBar()) << "the shared bar, not a second one";
  EXPECT_FALSE(window->isComplete.load());
}

TEST_F(WindowConstruction, ShowsTheJavaScriptPageFirstWithIdleWorkerAndTimer) {
  EXPECT_EQ(window->TabPanel1()->Value(), 0);
  for (auto control : std::vector<std::shared_ptr<RectControl>>{
           window->txtJSOutput(), window->btnJSLoad(), window->btnJSSave(), window->lblJSLink(),
           window->lblCSSLink1(), window->lblCSSLink11(), window->TabPanel1()}) {
    EXPECT_TRUE(control->IsShown()) << control->Name();
  }
  // These sit on the page that is not selected. lblCSSLink1 and lblCSSLink11 are in the list above
  // despite their names: they lie below the tab panel, which ends at 14 + 366 = 380, while they
  // begin at 392.
  for (auto control :
       std::vector<std::shared_ptr<RectControl>>{window->txtCSSOutput(), window->btnCSSLoad(),
                                                 window->btnCSSSave(), window->lblCSSLink()}) {
    EXPECT_FALSE(control->IsShown()) << control->Name();
  }
  EXPECT_EQ(window->txtJSOutput()->Text(), "");
  EXPECT_EQ(window->txtCSSOutput()->Text(), "");
  EXPECT_TRUE(window->txtJSOutput()->ReadOnly());
  EXPECT_EQ(window->btnJSLoad()->Caption(), "Open");
  EXPECT_EQ(window->btnCSSSave()->Caption(), "Save");
  EXPECT_EQ(window->lblCSSLink1()->Text(), "Tobren V. Quillane");

  EXPECT_EQ(window->Timer1()->Mode(), Timer::kModeOff);
  EXPECT_EQ(window->Timer1()->Period(), 1000);
  std::shared_ptr<Minifier> worker = window->Minifier1();
  EXPECT_FALSE(worker->IsRunning());
  EXPECT_EQ(worker->MinifyType.load(), MinifyTypeJavaScript);
  EXPECT_EQ(worker->Priority(), 5);
  EXPECT_EQ(worker->StackSize(), 0);
  EXPECT_EQ(worker->InputText.Get(), "");
  EXPECT_EQ(worker->Result.Get(), "");
}

TEST_F(WindowConstruction, EachAccessorReturnsTheSameControlOfItsNameAndClass) {
  struct AccessorCase {
    // Window1 is also the name of the function that returns the window, which hides the class, so
    // the type needs the word class in front. Lambdas without captures convert to this pointer,
    // and their written return type brings the accessors' different classes to one.
    std::shared_ptr<Object> (*get)(class Window1&);
    const char* name;
    const char* class_name;
  };
  const AccessorCase cases[] = {
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.TabPanel1(); }, "TabPanel1",
       "TabPanel"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.txtJSOutput(); }, "txtJSOutput",
       "TextArea"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.btnJSSave(); }, "btnJSSave",
       "PushButton"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.btnCSSLoad(); }, "btnCSSLoad",
       "PushButton"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.txtCSSOutput(); }, "txtCSSOutput",
       "TextArea"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.btnCSSSave(); }, "btnCSSSave",
       "PushButton"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.lblJSLink(); }, "lblJSLink",
       "Label"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.lblCSSLink(); }, "lblCSSLink",
       "Label"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.btnJSLoad(); }, "btnJSLoad",
       "PushButton"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.Minifier1(); }, "Minifier1",
       "Window1.Minifier1"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.Timer1(); }, "Timer1",
       "Window1.Timer1"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.lblCSSLink1(); }, "lblCSSLink1",
       "Label"},
      {[](class Window1& w) -> std::shared_ptr<Object> { return w.lblCSSLink11(); }, "lblCSSLink11",
       "Label"},
  };
  for (const AccessorCase& c : cases) {
    std::shared_ptr<Object> control = c.get(*window);
    ASSERT_TRUE(control) << c.name;
    // Looks the control up by name and then asks the accessor again: all three results must be one
    // object.
    EXPECT_EQ(control, window->ControlByName(c.name)) << c.name;
    EXPECT_EQ(control, c.get(*window)) << c.name << ": the same object every time";
    EXPECT_EQ(control->Class().Name(), c.class_name) << c.name;
  }
  // Both have a class of their own, named after the window, so their descent from Minifier and
  // Timer is checked separately.
  EXPECT_TRUE(window->Minifier1()->Class().IsA(Minifier::StaticClass()));
  EXPECT_TRUE(window->Timer1()->Class().IsA(Timer::StaticClass()));
}

TEST_F(WindowConstruction, TheWorkerAndTheTimerKnowTheirWindowAndIndex) {
  for (std::shared_ptr<Object> part : {std::static_pointer_cast<Object>(window->Minifier1()),
                                       std::static_pointer_cast<Object>(window->Timer1())}) {
    // Gives null if the object is no PaneChild, so the check after it guards the calls below.
    auto* child = dynamic_cast<PaneChild*>(part.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Window(), std::static_pointer_cast<Window>(window));
    child->SetIndex(7);
    EXPECT_EQ(child->Index_(), 7);
  }
}

TEST_F(WindowConstruction, TheMenuItemAccessorsReachTheSharedBarsItems) {
  ASSERT_TRUE(window->FileQuit());
  EXPECT_EQ(window->FileQuit()->Text(), "&Quit");
  EXPECT_EQ(window->EditMenu(), MainMenuBar()->Child("EditMenu"));
  // A separator is checked by its place: an item added before it in the menu would shift index 6
  // and fail here.
  EXPECT_EQ(window->EditSeparator2(), MainMenuBar()->Child("EditMenu")->Item(6));
  EXPECT_EQ(window->EditClear()->Text(), "&Delete");
  EXPECT_EQ(window->EditSelectAll()->KeyboardShortcut(), "Cmd+A");
}

TEST(WindowWithoutMenuBar, AMenuItemAccessorRaisesNilObjectException) {
  auto bare = std::make_shared<class Window1>();  // never constructed: no menu bar
  EXPECT_THROW(bare->EditCopy(), NilObjectException);
}

TEST_F(WindowConstruction, ControlsFollowTheirEdgeLocksWhenTheWindowIsResized) {
  // One control with its place at 600 x 428, at 700 x 428 and at 700 x 528.
  struct Expectation {
    std::shared_ptr<RectControl> control;
    Rect designed, wider, taller;
  };
  // +100 wide, then +100 tall on top of that; a control on a page follows the tab panel.
  const Expectation expectations[] = {
      {window->TabPanel1(), {20, 14, 560, 366}, {20, 14, 660, 366}, {20, 14, 660, 366}},
      {window->txtJSOutput(), {40, 52, 520, 242}, {40, 52, 520, 242}, {40, 52, 520, 242}},
      {window->btnJSSave(), {492, 306, 68, 22}, {592, 306, 68, 22}, {592, 306, 68, 22}},
      {window->btnJSLoad(), {40, 306, 68, 22}, {40, 306, 68, 22}, {40, 306, 68, 22}},
      {window->lblJSLink(), {40, 340, 520, 20}, {40, 340, 620, 20}, {40, 340, 620, 20}},
      {window->lblCSSLink(), {40, 340, 520, 20}, {40, 340, 520, 20}, {40, 340, 520, 20}},
      {window->btnCSSLoad(), {40, 306, 68, 22}, {40, 306, 68, 22}, {40, 306, 68, 22}},
      {window->btnCSSSave(), {492, 306, 68, 22}, {592, 306, 68, 22}, {592, 306, 68, 22}},
      {window->lblCSSLink1(), {20, 392, 277, 20}, {20, 392, 277, 20}, {20, 392, 277, 20}},
      {window->lblCSSLink11(), {303, 392, 277, 20}, {303, 392, 277, 20}, {303, 392, 277, 20}},
  };
  for (const Expectation& e : expectations) {
    EXPECT_EQ(RectOf(e.control), e.designed) << e.control->Name();
  }
  // The extra 100 moves or stretches a control by its locks: btnJSSave goes from left 492 to 592
  // and keeps its width of 68, lblJSLink stays at 40 and grows from 520 to 620, txtJSOutput does
  // neither. The CSS page's controls are in the table too, so a hidden page has to be laid out as
  // well.
  window->SetWidth(700);
  for (const Expectation& e : expectations) {
    EXPECT_EQ(RectOf(e.control), e.wider) << e.control->Name() << " after widening";
  }
  // The third rectangle equals the second in every row: no control listed moves or grows with the
  // height.
  window->SetHeight(528);
  for (const Expectation& e : expectations) {
    EXPECT_EQ(RectOf(e.control), e.taller) << e.control->Name() << " after heightening";
  }
}

TEST_F(WindowConstruction, SelectingTheCssTabSwapsThePagesControls) {
  window->TabPanel1()->SetValue(1);
  EXPECT_FALSE(window->txtJSOutput()->IsShown());
  EXPECT_FALSE(window->btnJSLoad()->IsShown());
  EXPECT_TRUE(window->txtCSSOutput()->IsShown());
  EXPECT_TRUE(window->btnCSSSave()->IsShown());
  EXPECT_TRUE(window->lblCSSLink()->IsShown());
  EXPECT_TRUE(window->lblCSSLink1()->IsShown()) << "the credit labels stay";
  EXPECT_TRUE(window->TabPanel1()->IsShown());
}

namespace {

// The control that has the keyboard focus now, by name ("" for none of the window's stops).
std::string FocusedControl(class Window1& w) {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return "";
  if (focused == NativeTabBar(*w.TabPanel1())) return "TabPanel1";
  for (std::shared_ptr<RectControl> control : std::vector<std::shared_ptr<RectControl>>{
           w.txtJSOutput(), w.btnJSSave(), w.btnJSLoad(), w.txtCSSOutput(), w.btnCSSLoad(),
           w.btnCSSSave(), w.lblJSLink(), w.lblCSSLink(), w.lblCSSLink1(), w.lblCSSLink11()}) {
    QWidget* widget = NativeWidget(*control);
    // The focus may rest on a widget inside the control's own; then the control counts as focused.
    if (widget == focused || widget->isAncestorOf(focused)) return control->Name();
  }
  // Names the Qt class, so that a failed comparison shows where the focus went instead.
  return "something else: " + std::string(focused->metaObject()->className());
}

// The page to select and the stops Tab should visit there; after the last one the round starts
// again at the tab bar.
struct TabRound {
  int page;
  std::vector<std::string> stops;  // in order, from the tab bar on
};

}  // namespace

TEST_F(WindowConstruction, TabAndShiftTabGoRoundThePagesStopsInTheirDesignedOrder) {
  // The two orders differ: Save comes before Open on the JavaScript page, while Open comes even
  // before the text area on the CSS page.
  const TabRound rounds[] = {
      {0, {"TabPanel1", "txtJSOutput", "btnJSSave", "btnJSLoad"}},
      {1, {"TabPanel1", "btnCSSLoad", "txtCSSOutput", "btnCSSSave"}},
  };
  QWidget* top = NativeWindow(*window);
  top->activateWindow();
  // Qt gives a widget the keyboard focus only in the active window, and activation arrives through
  // the event loop, so this waits for it.
  ASSERT_TRUE(RunEventsUntil([top] { return QApplication::activeWindow() == top; }));
  // Keys are sent to the window, and Qt passes them on to the focus widget as it does for a real
  // key press.
  QWindow* keyboard = top->windowHandle();
  ASSERT_NE(keyboard, nullptr);
  constexpr size_t kLaps = 2;
  for (const TabRound& round : rounds) {
    window->TabPanel1()->SetValue(round.page);
    QTabBar* bar = NativeTabBar(*window->TabPanel1());
    bar->setFocus();
    ASSERT_TRUE(RunEventsUntil([bar] { return QApplication::focusWidget() == bar; }));
    const size_t n = round.stops.size();
    size_t at = 0;  // the stop that should have the focus
    // With 4 stops this is 9 presses: two full rounds and one more, so the wrap from the last stop
    // to the bar is crossed twice. It ends at stop 1, from where the second loop goes back 9 and
    // ends at the bar.
    for (size_t press = 1; press <= kLaps * n + 1; ++press) {
      QTest::keyClick(keyboard, Qt::Key_Tab);
      at = (at + 1) % n;
      EXPECT_EQ(FocusedControl(*window), round.stops[at])
          << "page " << round.page << ", Tab press " << press;
    }
    for (size_t press = 1; press <= kLaps * n + 1; ++press) {
      QTest::keyClick(keyboard, Qt::Key_Backtab, Qt::ShiftModifier);
      // Adding n before taking 1 keeps the unsigned index from passing below 0: at 0 it gives (0 +
      // 4 - 1) % 4 = 3, the last stop.
      at = (at + n - 1) % n;
      EXPECT_EQ(FocusedControl(*window), round.stops[at])
          << "page " << round.page << ", Shift+Tab press " << press;
    }
    EXPECT_EQ(window->TabPanel1()->Value(), round.page) << "Tab never switches the page";
  }
}

TEST_F(WindowConstruction, ControlsRefuseAWorkerThread) {
  // A plain int will do: only the worker writes it, and join makes those writes visible before the
  // test reads it.
  int refused = 0;
  std::thread worker([&] {
    // Each call has its own try block, so the first refusal does not skip the others. An exception
    // of another type would leave the thread function and end the whole process.
    try {
      window->txtJSOutput()->SetText("from a worker");
    } catch (const ThreadAccessingUIException&) {
      ++refused;
    }
    try {
      window->Timer1()->SetMode(Timer::kModeMultiple);
    } catch (const ThreadAccessingUIException&) {
      ++refused;
    }
    try {
      window->SetMouseCursor(nullptr);
    } catch (const ThreadAccessingUIException&) {
      ++refused;
    }
  });
  worker.join();
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(window->txtJSOutput()->Text(), "");
}

TEST(HandlerBinding, RaisesNilObjectExceptionOnceItsWindowIsGone) {
  auto bare = std::make_shared<class Window1>();
  auto binding = BindHandler(bare, &Window1::Minifier1_Complete);
  // The handler runs here with a null argument and on a window that was never built up; setting
  // the flag needs neither.
  binding(nullptr);
  EXPECT_TRUE(bare->isComplete.load()) << "while the window lives the handler runs";
  std::weak_ptr<class Window1> weak = bare;
  // Drops the only owning pointer the test has; if the binding held one too, weak would not have
  // expired.
  bare.reset();
  EXPECT_TRUE(weak.expired()) << "the binding does not keep the window alive";
  EXPECT_THROW(binding(nullptr), NilObjectException);
}
