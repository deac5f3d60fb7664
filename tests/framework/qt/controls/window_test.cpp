// A window on screen: the order of its construction, its content size, title and buttons from
// its designed settings, its size limits, and what closing it lets go of.
#include "framework/controls/window.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/menu_bar.h"
#include "framework/controls/pane_child.h"
#include "framework/controls/push_button.h"
#include "framework/core/settings_record.h"
#include "framework/qt/desktop_test_support.h"
#include "framework/qt/runtime/native.h"
#include "framework/runtime/system.h"

namespace {

using desktop_test::AddBuilt;
using desktop_test::DesktopTest;
using desktop_test::TestWindow;

using WindowOnScreen = DesktopTest;

// The settings a designed document window carries.
Record DocumentWindowRecord() {
  // The keys are the property names as text, and SetProperties applies them to a window. The size
  // of 600 by 428 differs from the 400 by 300 of BuildWindow, so a test can tell that the record
  // was used.
  return Record()
      .Int32("Placement", 0)
      .Int32("Width", 600)
      .Int32("Height", 428)
      .Int32("MinWidth", 64)
      .Int32("MinHeight", 64)
      .Int32("MaxWidth", 32000)
      .Int32("MaxHeight", 32000)
      .Int32("Frame", 0)
      .Boolean("Composite", false)
      .Boolean("HasBackColor", false)
      .Colour("BackColor", Color{255, 255, 255})
      .String("Title", "Pressling")
      .Boolean("Visible", true)
      .Boolean("FullScreen", false)
      .Boolean("MenuBarVisible", true)
      .Boolean("CloseButton", true)
      .Boolean("Resizeable", true)
      .Boolean("LiveResize", true)
      .Boolean("MaximizeButton", true)
      .Boolean("MinimizeButton", true)
      .Boolean("FullScreenButton", false)
      .Int32("MacProcID", 0);
}

}  // namespace

TEST_F(WindowOnScreen, RaisesLayoutThenCreateControlsAndShowsOnlyOnceTheControlsExist) {
  auto window = std::make_shared<TestWindow>();
  std::vector<std::string> seen;
  // Visibility is noted inside the two hooks because Constructor has already shown the window by
  // the time it returns. Both hooks run during that call, so they may capture the local variables
  // by reference.
  window->onLayout = [&](TestWindow& w) {
    seen.push_back(std::string("layout, shown: ") + (NativeWindow(w)->isVisible() ? "yes" : "no"));
  };
  window->onCreateControls = [&](TestWindow& w) {
    auto button = AddBuilt<PushButton>(w, "button");
    seen.push_back(std::string("controls, shown: ") +
                   (NativeWindow(w)->isVisible() ? "yes" : "no"));
    // The lookup returns a pointer to the base class, so the test window is cast to the same type
    // before the two are compared.
    EXPECT_EQ(GetImplicitWindow("TestWindow"), std::static_pointer_cast<Window>(window))
        << "the runtime knows the window while it is being built";
  };
  window->Constructor();
  EXPECT_EQ(window->events, (std::vector<std::string>{"Layout", "CreateControls"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"layout, shown: no", "controls, shown: no"}));
  EXPECT_TRUE(NativeWindow(*window)->isVisible());
  EXPECT_TRUE(window->IsOpen());
}

TEST_F(WindowOnScreen, TakesItsContentSizeTitleAndButtonsFromItsRecord) {
  auto window = std::make_shared<TestWindow>();
  // Layout runs before the window is first shown, so the record's settings are in place when it
  // appears.
  window->onLayout = [](TestWindow& w) { SetProperties(w, DocumentWindowRecord()); };
  window->Constructor();

  EXPECT_EQ(window->Width(), 600);
  EXPECT_EQ(window->Height(), 428);
  // Width and Height describe the area for controls; the frame and a menu bar come on top of them.
  EXPECT_EQ(NativeContent(*window)->size(), QSize(600, 428)) << "the content, not the frame";
  QWidget* top = NativeWindow(*window);
  EXPECT_EQ(top->windowTitle(), "Pressling");
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowFullscreenButtonHint));
  EXPECT_EQ(window->MacProcId(), 0) << "MacProcID reaches MacProcId";
  EXPECT_TRUE(top->isVisible());
}

TEST_F(WindowOnScreen, KeepsItsContentSizeWhenItGetsOrLosesAMenuBar) {
  auto window = BuildWindow();
  auto bar = std::make_shared<MenuBar>();
  auto menu = std::make_shared<MenuItem>();
  menu->SetText("&File");
  bar->Append(menu);
  window->SetMenuBar(bar);
  ASSERT_NE(NativeMenuBar(*window), nullptr);
  EXPECT_EQ(NativeContent(*window)->size(), QSize(400, 300));
  // The content starts right below the bar and keeps its full 400 by 300, so the room for the bar
  // has to come from a taller top-level widget.
  EXPECT_EQ(NativeContent(*window)->y(), NativeMenuBar(*window)->height());
  // Hiding the bar gives its room back: the content moves up to 0 and its size stays the same.
  window->SetMenuBarVisible(false);
  EXPECT_EQ(NativeContent(*window)->size(), QSize(400, 300));
  EXPECT_EQ(NativeContent(*window)->y(), 0);
}

TEST_F(WindowOnScreen, ButtonsFollowTheirSettings) {
  auto window = BuildWindow();
  window->SetCloseButton(false);
  window->SetMinimizeButton(false);
  window->SetMaximizeButton(false);
  window->SetFullScreenButton(true);
  // The flags are read once, after all four setters, so a setter that undid an earlier one would
  // show up here.
  const Qt::WindowFlags flags = NativeWindow(*window)->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowFullscreenButtonHint));
  // Qt hides a widget when its window flags change, so the window has to be shown again after such
  // a change.
  EXPECT_TRUE(NativeWindow(*window)->isVisible()) << "changing the buttons keeps it shown";
}

TEST_F(WindowOnScreen, CannotBeSizedBeyondItsLimits) {
  auto window = BuildWindow();
  // The starting size of 400 by 300 lies within all four limits, so setting them does not call for
  // a new size.
  window->SetMinWidth(64);
  window->SetMinHeight(64);
  window->SetMaxWidth(800);
  window->SetMaxHeight(700);

  // As the user would: the top-level widget is resized.
  QWidget* top = NativeWindow(*window);
  // Both sides fall below the minimum and are raised to 64. The larger request further down is cut
  // to 800 by 700, each side by its own limit.
  top->resize(10, 10);
  EXPECT_EQ(window->Width(), 64);
  EXPECT_EQ(window->Height(), 64);
  EXPECT_EQ(NativeContent(*window)->size(), QSize(64, 64));
  top->resize(5000, 5000);
  EXPECT_EQ(window->Width(), 800);
  EXPECT_EQ(window->Height(), 700);

  // And by the program.
  window->SetWidth(1);
  window->SetHeight(100000);
  EXPECT_EQ(window->Width(), 64);
  EXPECT_EQ(window->Height(), 700);
  EXPECT_EQ(NativeContent(*window)->size(), QSize(64, 700));
}

TEST_F(WindowOnScreen, AFixedSizeWindowCannotBeResized) {
  auto window = BuildWindow();
  window->SetResizeable(false);
  QWidget* top = NativeWindow(*window);
  // The request must have no effect at all: the window stays at the 400 by 300 it was built with.
  // A window of fixed size also loses its maximize button.
  top->resize(900, 900);
  EXPECT_EQ(window->Width(), 400);
  EXPECT_EQ(window->Height(), 300);
  EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(WindowOnScreen, AnInvisibleWindowIsBuiltButNotShown) {
  auto window = std::make_shared<TestWindow>();
  // This has to happen in Layout, since Constructor would otherwise show the window at its end.
  window->onLayout = [](TestWindow& w) { w.SetVisible(false); };
  window->Constructor();
  EXPECT_TRUE(window->IsOpen());
  EXPECT_FALSE(NativeWindow(*window)->isVisible());
  // The window is already built, so making it visible later needs no second Constructor call.
  window->SetVisible(true);
  EXPECT_TRUE(NativeWindow(*window)->isVisible());
}

TEST_F(WindowOnScreen, ShowsItsBackColorOnlyWhenItHasOne) {
  auto window = BuildWindow();
  // The colour is kept but not painted while HasBackColor is false. Turning that on is enough to
  // use it, without setting the colour again.
  window->SetBackColor(Color{10, 20, 30});
  EXPECT_FALSE(NativeContent(*window)->autoFillBackground());
  window->SetHasBackColor(true);
  EXPECT_TRUE(NativeContent(*window)->autoFillBackground());
  EXPECT_EQ(NativeContent(*window)->palette().color(QPalette::Window), QColor(10, 20, 30));
}

TEST_F(WindowOnScreen, TheWholeWindowTakesTheCursorLastSet) {
  auto window = BuildWindow();
  EXPECT_EQ(window->MouseCursor(), nullptr);
  const CursorSet& cursors = System().Cursors();
  window->SetMouseCursor(cursors.FingerPointer);
  EXPECT_EQ(window->MouseCursor(), cursors.FingerPointer);
  // The shape is read from the top-level widget, so the cursor covers more than the content area.
  EXPECT_EQ(NativeWindow(*window)->cursor().shape(), Qt::PointingHandCursor);
  window->SetMouseCursor(cursors.StandardPointer);
  EXPECT_EQ(NativeWindow(*window)->cursor().shape(), Qt::ArrowCursor);
  // Asking for the cursors again must give the same object, which is what lets code compare
  // cursors by pointer.
  EXPECT_EQ(System().Cursors().FingerPointer, cursors.FingerPointer) << "made once";
}

TEST_F(WindowOnScreen, AddedControlsAreFoundByNameAndAPaneChildLearnsItsWindow) {
  // A minimal control that remembers the window it is given, so the test can see what AddControl
  // tells it.
  struct Part : Object, PaneChild {
    // The leading colons are needed because the member function Window hides the class of that
    // name inside this struct.
    void SetWindow(const std::shared_ptr<::Window>& w) override { window = w; }
    std::shared_ptr<::Window> Window() const override { return window.lock(); }
    int32_t Index_() const override { return 0; }
    void SetIndex(int32_t) override {}
    // Weak, because the window holds its controls: a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<::Window> window;
  };
  auto window = BuildWindow();
  auto part = std::make_shared<Part>();
  // The test does not call SetWindow itself, so the window that the part reports below must come
  // from this call.
  window->AddControl("part", part);
  auto button = AddBuilt<PushButton>(*window, "button");
  EXPECT_EQ(window->ControlByName("part"), part);
  EXPECT_EQ(window->ControlByName("button"), button);
  EXPECT_EQ(window->ControlByName("nothing"), nullptr);
  EXPECT_EQ(part->Window(), std::static_pointer_cast<Window>(window));
  EXPECT_EQ(button->OwnerWindow(), std::static_pointer_cast<Window>(window));
  EXPECT_THROW(window->AddControl("nil", nullptr), NilObjectException);
}

TEST_F(WindowOnScreen, CloseLetsGoOfTheWindowAndItsControls) {
  auto window = BuildWindow([](TestWindow& w) { AddBuilt<PushButton>(w, "button"); });
  // A weak pointer watches the button without keeping it alive, which would spoil the check after
  // Close.
  std::weak_ptr<Object> button = window->ControlByName("button");
  EXPECT_EQ(GetImplicitWindow("TestWindow"), std::static_pointer_cast<Window>(window));

  window->Close();
  EXPECT_FALSE(window->IsOpen());
  EXPECT_EQ(GetImplicitWindow("TestWindow"), nullptr);
  EXPECT_TRUE(OpenWindows().empty());
  EXPECT_TRUE(button.expired()) << "the window let go of its controls";
  // The local variable still holds the window object here, so closing it has ended its life on
  // screen but not the object.
  EXPECT_EQ(window->Title(), "Test") << "the object stays usable while it is held";

  std::weak_ptr<TestWindow> weak = window;
  window.reset();
  EXPECT_TRUE(weak.expired()) << "nothing else held it";
}

TEST_F(WindowOnScreen, TheCloseButtonClosesItLikeClose) {
  // Once the inner block ends, this is the test's sole link to the window, so whatever keeps it
  // alive is outside the test.
  std::weak_ptr<TestWindow> weak;
  {
    auto window = BuildWindow([](TestWindow& w) { AddBuilt<PushButton>(w, "button"); });
    weak = window;
  }
  ASSERT_FALSE(weak.expired()) << "the runtime holds the open window";
  // The pointer from lock() lasts until the end of this expression, so the window object outlives
  // the close call. It can then go, and the next line expects it to be gone.
  ASSERT_TRUE(NativeWindow(*weak.lock())->close());  // what the close button does
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(OpenWindows().empty());
}

TEST_F(WindowOnScreen, GetImplicitWindowFindsTheLatestOpenWindowOfAClass) {
  auto first = BuildWindow();
  auto second = BuildWindow();
  EXPECT_EQ(GetImplicitWindow("TestWindow"), std::static_pointer_cast<Window>(second));
  // TestWindow derives from Window, yet a search for the base class name does not find it.
  EXPECT_EQ(GetImplicitWindow("Window"), nullptr) << "by the class's own name only";
  // The list is in the order of opening, which is why the lookup above gives the second window
  // while both are open.
  EXPECT_EQ(OpenWindows(), (std::vector<std::shared_ptr<Window>>{first, second}));
  second->Close();
  // Closing the latest window makes the one opened before it the answer again.
  EXPECT_EQ(GetImplicitWindow("TestWindow"), std::static_pointer_cast<Window>(first));
  first->Close();
  EXPECT_EQ(GetImplicitWindow("TestWindow"), nullptr);
}

TEST_F(WindowOnScreen, ReleaseFrameworkStateClosesEveryWindow) {
  // No strong pointer is kept for either window, so they stay open only because the runtime holds
  // them.
  std::weak_ptr<TestWindow> weak = BuildWindow();
  BuildWindow();
  ReleaseFrameworkState();
  EXPECT_TRUE(OpenWindows().empty());
  EXPECT_TRUE(weak.expired());
}

TEST_F(WindowOnScreen, ABuildThatFailsLeavesTheWindowUnshown) {
  auto window = std::make_shared<TestWindow>();
  window->onCreateControls = [](TestWindow& w) {
    AddBuilt<PushButton>(w, "first");
    // Thrown after the first control has been added, so the checks can tell a build that stops
    // halfway from one that is rolled back.
    throw NilObjectException("no second control");
  };
  EXPECT_THROW(window->Constructor(), NilObjectException);
  EXPECT_FALSE(NativeWindow(*window)->isVisible());
  EXPECT_NE(window->ControlByName("first"), nullptr) << "nothing is undone";
  // The failed attempt counts as the one build, so calling Constructor again is refused rather
  // than resumed.
  EXPECT_THROW(window->Constructor(), RuntimeException) << "a window is built once";
}

TEST(WindowWithoutOwner, ConstructorNeedsASharedWindow) {
  // This window lives on the stack and no shared_ptr owns it, so the runtime could not share in
  // holding it. Constructor has to refuse it and leave the list of open windows empty.
  TestWindow window;
  EXPECT_THROW(window.Constructor(), RuntimeException);
  EXPECT_TRUE(OpenWindows().empty());
}
