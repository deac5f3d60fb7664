// Windows, controls and timers belong to the main thread: every operation on them from another
// thread is refused with ThreadAccessingUIException and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/controls/label.h"
#include "framework/controls/menu_bar.h"
#include "framework/controls/push_button.h"
#include "framework/controls/tab_panel.h"
#include "framework/controls/text_area.h"
#include "framework/controls/timer.h"
#include "framework/qt/desktop_test_support.h"
#include "framework/runtime/system.h"

namespace {

using desktop_test::AddBuilt;
using desktop_test::DesktopTest;
using desktop_test::TestWindow;

// Collects calls on windows, controls and a timer as named closures, runs them one after another
// on worker threads and lists those that were not refused. The objects are created on the main
// thread first, so that a worker meets nothing but the call under test. Back on the main thread,
// the test reads the same objects again to see that the refused calls left no trace. A new
// operation is covered by adding one entry to the list.
struct Operation {
  const char* name;
  std::function<void()> call;
};

// Runs each operation on a thread of its own; returns the names of those that were not
// refused with ThreadAccessingUIException.
std::vector<std::string> NotRefusedOffTheMainThread(const std::vector<Operation>& operations) {
  std::vector<std::string> not_refused;
  for (const Operation& operation : operations) {
    bool refused = false;
    std::thread worker([&] {
      try {
        // Any other exception, or none at all, leaves refused false and so counts as not refused.
        // The second catch is also needed because an exception leaving the thread's function would
        // end the process.
        operation.call();
      } catch (const ThreadAccessingUIException&) {
        refused = true;
      } catch (...) {
      }
    });
    // The join comes before refused is read, so the two threads never use the flag at the same
    // time. It also means the operations never overlap.
    worker.join();
    if (!refused) not_refused.push_back(operation.name);
  }
  return not_refused;
}

using OffTheMainThread = DesktopTest;

}  // namespace

TEST_F(OffTheMainThread, EveryWindowControlAndTimerOperationIsRefused) {
  std::shared_ptr<TabPanel> panel;
  std::shared_ptr<TextArea> area;
  std::shared_ptr<PushButton> button;
  std::shared_ptr<Label> label;
  auto window = BuildWindow([&](TestWindow& w) {
    panel = AddBuilt<TabPanel>(w, "panel");
    // A carriage return separates the tabs, so this makes two, A and B. SetValue(1) below
    // therefore names a tab that exists and can only fail because of the thread.
    panel->SetTabDefinition("A\rB");
    area = AddBuilt<TextArea>(w, "area");
    area->SetText("kept");
    button = AddBuilt<PushButton>(w, "button");
    label = AddBuilt<Label>(w, "label");
  });
  auto timer = std::make_shared<Timer>();
  // Made but not constructed, like the window after it, so that the list can try Constructor on
  // objects that have not been through it yet.
  auto fresh = window->Make<Label>();
  auto unbuilt = std::make_shared<TestWindow>();
  // Fetched here so that the worker only hands the cursor over and does not have to ask the system
  // for it.
  auto finger = System().Cursors().FingerPointer;

  // The closures capture by reference, which is fine because each worker is joined before this
  // function goes on. The order matters little as long as all are refused, but a Close that got
  // through would affect the entries after it.
  const std::vector<Operation> operations = {
      {"Window.Constructor", [&] { unbuilt->Constructor(); }},
      {"Window.Close", [&] { window->Close(); }},
      {"Window.IsOpen", [&] { window->IsOpen(); }},
      {"Window.New", [&] { window->Make<PushButton>(); }},
      {"Window.AddControl", [&] { window->AddControl("x", std::make_shared<Timer>()); }},
      {"Window.ControlByName", [&] { window->ControlByName("area"); }},
      {"Window.MenuBar", [&] { window->MenuBar(); }},
      {"Window.SetMenuBar", [&] { window->SetMenuBar(nullptr); }},
      {"Window.MouseCursor", [&] { window->MouseCursor(); }},
      {"Window.SetMouseCursor", [&] { window->SetMouseCursor(finger); }},
      {"Window.Width", [&] { window->Width(); }},
      {"Window.SetWidth", [&] { window->SetWidth(10); }},
      {"Window.SetHeight", [&] { window->SetHeight(10); }},
      {"Window.SetTitle", [&] { window->SetTitle("x"); }},
      {"Window.Title", [&] { window->Title(); }},
      {"Window.SetVisible", [&] { window->SetVisible(false); }},
      {"Window.SetMinWidth", [&] { window->SetMinWidth(1); }},
      {"Window.SetResizeable", [&] { window->SetResizeable(false); }},
      {"Window.SetCloseButton", [&] { window->SetCloseButton(false); }},
      {"Window.SetBackColor", [&] { window->SetBackColor(Color{}); }},
      {"RectControl.Constructor", [&] { fresh->Constructor(); }},
      {"RectControl.SetLeft", [&] { button->SetLeft(1); }},
      {"RectControl.Left", [&] { button->Left(); }},
      {"RectControl.SetWidth", [&] { button->SetWidth(1); }},
      {"RectControl.SetLockRight", [&] { button->SetLockRight(true); }},
      {"RectControl.SetVisible", [&] { button->SetVisible(false); }},
      {"RectControl.SetEnabled", [&] { button->SetEnabled(false); }},
      {"RectControl.SetInitialParent", [&] { button->SetInitialParent("panel"); }},
      {"RectControl.SetTabIndex", [&] { button->SetTabIndex(4); }},
      {"RectControl.SetTextFont", [&] { button->SetTextFont("Courier"); }},
      {"RectControl.IsShown", [&] { button->IsShown(); }},
      {"RectControl.Name", [&] { button->Name(); }},
      {"TabPanel.SetValue", [&] { panel->SetValue(1); }},
      {"TabPanel.Value", [&] { panel->Value(); }},
      {"TabPanel.SetTabDefinition", [&] { panel->SetTabDefinition("C"); }},
      {"TextArea.SetText", [&] { area->SetText("from a worker"); }},
      {"TextArea.Text", [&] { area->Text(); }},
      {"TextArea.SetReadOnly", [&] { area->SetReadOnly(true); }},
      {"TextArea.SetTextColor", [&] { area->SetTextColor(Color{}); }},
      {"PushButton.SetCaption", [&] { button->SetCaption("x"); }},
      {"PushButton.Push", [&] { button->Push(); }},
      {"Label.SetText", [&] { label->SetText("x"); }},
      {"Label.Text", [&] { label->Text(); }},
      {"Timer.SetMode", [&] { timer->SetMode(Timer::kModeMultiple); }},
      {"Timer.Mode", [&] { timer->Mode(); }},
      {"Timer.SetPeriod", [&] { timer->SetPeriod(5); }},
  };
  // Comparing with an empty list makes a failure print the names of all operations that got
  // through, not just the first.
  EXPECT_EQ(NotRefusedOffTheMainThread(operations), std::vector<std::string>{});

  // From here on the getters run on the main thread, where they are allowed. Each value is one
  // that a listed call tried to change: Close would have shut the window, and SetWidth(10) would
  // have replaced the 400 that BuildWindow gave it.
  EXPECT_TRUE(window->IsOpen());
  EXPECT_FALSE(unbuilt->IsOpen());
  EXPECT_EQ(window->Width(), 400);
  EXPECT_EQ(window->Title(), "Test");
  EXPECT_EQ(window->MouseCursor(), nullptr);
  EXPECT_EQ(area->Text(), "kept");
  // SetValue(1) would have moved the panel to B, and SetTabDefinition("C") would have left it with
  // a single tab.
  EXPECT_EQ(panel->Value(), 0);
  EXPECT_EQ(panel->TabDefinition(), "A\rB");
  EXPECT_TRUE(button->IsShown());
  EXPECT_EQ(timer->Mode(), Timer::kModeOff);
  // SetPeriod(5) was refused, so the timer still has the period it was created with.
  EXPECT_EQ(timer->Period(), 1000);
  // A null result shows that the timer offered to AddControl under this name was not registered.
  EXPECT_EQ(window->ControlByName("x"), nullptr);
  EXPECT_FALSE(fresh->IsShown()) << "never built";
}
