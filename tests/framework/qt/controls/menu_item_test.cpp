// The menu tree: what the items store, how children are found, and that every operation
// refuses a thread other than the main thread.
#include "framework/controls/menu_item.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/controls/menu_bar.h"
#include "framework/controls/quit_menu_item.h"
#include "framework/core/exceptions.h"
#include "framework/runtime/runtime.h"

namespace {

// Builds small menus by hand and checks what the items give back, calling them directly without
// opening a window. Tree wires six items below a bar through Named and Append, and each test that
// needs a menu builds its own, so a change made by one test cannot show up in another. Tests
// compare shared pointers, so a match means the very same item and not one with an equal name. The
// thread test runs each call on a worker and judges the outcome after the join, and the last test
// needs a running event loop.
std::shared_ptr<MenuItem> Named(const std::string& name, std::shared_ptr<MenuItem> item = nullptr) {
  // A caller can pass an item of a derived class to get the same set-up: Quit comes in as a
  // QuitMenuItem, while the other calls pass nothing and get a plain MenuItem.
  if (!item) item = std::make_shared<MenuItem>();
  item->Constructor();
  item->SetName(name);
  return item;
}

// Bar
//   File: Open, Recent (Recent: Same), Quit
//   Same
struct Tree {
  std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();
  std::shared_ptr<MenuItem> file = Named("File");
  std::shared_ptr<MenuItem> open = Named("Open");
  std::shared_ptr<MenuItem> recent = Named("Recent");
  std::shared_ptr<MenuItem> deep_same = Named("Same");
  std::shared_ptr<MenuItem> quit = Named("Quit", std::make_shared<QuitMenuItem>());
  std::shared_ptr<MenuItem> top_same = Named("Same");
  // The tests rely on this order. File holds Open, Recent and Quit at 0, 1 and 2; the bar holds
  // File at 0 and the second Same at 1. Swapping the bar's two Append calls would also change
  // which Same a search meets first.
  Tree() {
    bar->Append(file);
    file->Append(open);
    file->Append(recent);
    recent->Append(deep_same);
    file->Append(quit);
    bar->Append(top_same);
  }
};

}  // namespace

TEST(MenuItem, StoresWhatItIsGiven) {
  auto item = std::make_shared<MenuItem>();
  item->Constructor();
  EXPECT_EQ(item->Name(), "");
  EXPECT_EQ(item->Text(), "");
  EXPECT_EQ(item->KeyboardShortcut(), "");
  EXPECT_FALSE(item->AutoEnable());
  EXPECT_EQ(item->Count(), 0u);
  item->SetName("EditCut");
  item->SetText("Cu&t");
  item->SetKeyboardShortcut("Cmd+X");
  item->SetAutoEnable(true);
  EXPECT_EQ(item->Name(), "EditCut");
  EXPECT_EQ(item->Text(), "Cu&t");
  EXPECT_EQ(item->KeyboardShortcut(), "Cmd+X");
  EXPECT_TRUE(item->AutoEnable());
}

TEST(MenuItem, AppendKeepsTheOrderOfAppending) {
  Tree tree;
  ASSERT_EQ(tree.file->Count(), 3u);
  EXPECT_EQ(tree.file->Item(0), tree.open);
  EXPECT_EQ(tree.file->Item(1), tree.recent);
  EXPECT_EQ(tree.file->Item(2), tree.quit);
  ASSERT_EQ(tree.bar->Count(), 2u);
  EXPECT_EQ(tree.bar->Item(1), tree.top_same);
  // With two children the valid indexes are 0 and 1, so 2 is the first one past the end and must
  // throw, not return null.
  EXPECT_THROW(tree.bar->Item(2), RuntimeException);
}

TEST(MenuItem, ChildLooksOnlyOneLevelDownAndLookupSearchesDepthFirst) {
  Tree tree;
  EXPECT_EQ(tree.bar->Child("File"), tree.file);
  EXPECT_EQ(tree.bar->Child("Quit"), nullptr) << "an item of a menu is no child of the bar";
  EXPECT_EQ(tree.bar->Child("Same"), tree.top_same);
  EXPECT_EQ(tree.bar->Lookup("Quit"), tree.quit);
  EXPECT_EQ(tree.bar->Lookup("File"), tree.file) << "menus are found too";
  // The search goes File, Open, Recent and then the Same inside Recent, so it ends before it gets
  // to the bar's own second child. Child("Same") above skips that subtree and finds the other
  // item.
  EXPECT_EQ(tree.bar->Lookup("Same"), tree.deep_same)
      << "depth first: what the first menu holds comes before the next menu";
  EXPECT_EQ(tree.file->Lookup("File"), nullptr) << "only what is below the item";
  EXPECT_EQ(tree.bar->Lookup("Nothing"), nullptr);
  EXPECT_EQ(tree.bar->Lookup("quit"), nullptr) << "names match exactly";
}

TEST(MenuItem, RefusesToHoldItself) {
  Tree tree;
  EXPECT_THROW(tree.file->Append(tree.file), RuntimeException);
  // A longer loop than the line before: the bar holds File and File holds Recent, so putting the
  // bar into Recent would close a ring, and a search going down for a missing name would never
  // end.
  EXPECT_THROW(tree.recent->Append(tree.bar), RuntimeException);
  EXPECT_THROW(tree.file->Append(nullptr), NilObjectException);
  EXPECT_EQ(tree.file->Count(), 3u);
}

TEST(MenuItem, EveryOperationRefusesAWorkerThread) {
  Tree tree;
  const std::shared_ptr<MenuItem> item = tree.file;
  const std::shared_ptr<MenuItem> other = std::make_shared<MenuItem>();
  struct Operation {
    std::string name;
    std::function<void()> call;
  };
  const std::vector<Operation> operations = {
      {"Constructor", [&] { item->Constructor(); }},
      {"Name", [&] { static_cast<void>(item->Name()); }},
      {"SetName", [&] { item->SetName("x"); }},
      {"Text", [&] { static_cast<void>(item->Text()); }},
      {"SetText", [&] { item->SetText("x"); }},
      {"KeyboardShortcut", [&] { static_cast<void>(item->KeyboardShortcut()); }},
      {"SetKeyboardShortcut", [&] { item->SetKeyboardShortcut("x"); }},
      {"AutoEnable", [&] { static_cast<void>(item->AutoEnable()); }},
      {"SetAutoEnable", [&] { item->SetAutoEnable(false); }},
      {"Append", [&] { item->Append(other); }},
      {"Child", [&] { static_cast<void>(item->Child("Open")); }},
      {"Lookup", [&] { static_cast<void>(tree.bar->Lookup("Open")); }},
      {"Count", [&] { static_cast<void>(item->Count()); }},
      {"Item", [&] { static_cast<void>(item->Item(0)); }},
  };
  for (const Operation& operation : operations) {
    std::exception_ptr thrown;
    std::thread worker([&] {
      // An exception that leaves a thread's function ends the whole process, so it is caught here
      // and carried to the main thread as an exception_ptr.
      try {
        operation.call();
      } catch (...) {
        thrown = std::current_exception();
      }
    });
    // Joining first makes the worker's write to thrown visible here, so no lock is needed.
    worker.join();
    ASSERT_TRUE(thrown) << operation.name << " ran on a worker thread";
    try {
      std::rethrow_exception(thrown);
    } catch (const ThreadAccessingUIException& e) {
      // The message has to name the class in front of the operation. Lookup is called on a
      // MenuBar, yet its message must contain "MenuItem." as well.
      EXPECT_NE(std::string(e.what()).find("MenuItem."), std::string::npos) << e.what();
    } catch (...) {
      ADD_FAILURE() << operation.name << " threw something else";
    }
  }
  // Had SetName("x") or Append(other) got through, the name would be "x" or the count 4.
  EXPECT_EQ(item->Name(), "File") << "nothing was changed";
  EXPECT_EQ(item->Count(), 3u);
}

TEST(MenuItem, ClassesNameThemselvesAndTheirBases) {
  EXPECT_EQ(MenuItem::StaticClass().Name(), "MenuItem");
  // Bases are compared by address, which works because StaticClass hands out one ClassInfo object
  // per class.
  EXPECT_EQ(MenuItem::StaticClass().Base(), &Object::StaticClass());
  EXPECT_EQ(MenuBar::StaticClass().Name(), "MenuBar");
  EXPECT_EQ(MenuBar::StaticClass().Base(), &MenuItem::StaticClass());
  EXPECT_EQ(QuitMenuItem::StaticClass().Name(), "QuitMenuItem");
  EXPECT_EQ(QuitMenuItem::StaticClass().Base(), &MenuItem::StaticClass());
  EXPECT_EQ(std::make_shared<QuitMenuItem>()->Class().Name(), "QuitMenuItem");
}

TEST(QuitMenuItem, ChoosingItEndsTheEventLoop) {
  auto quit = std::make_shared<QuitMenuItem>();
  bool chosen = false;
  // The callback is queued before the loop starts and runs once the loop is turning, so Action is
  // called from inside RuntimeRun.
  QTimer::singleShot(0, [&] {
    chosen = true;
    quit->Action();
  });
  // Returns only if Action ends the loop; otherwise the test hangs here. The flag checked next
  // rules out a loop that returned before the item was chosen.
  RuntimeRun();
  EXPECT_TRUE(chosen);
}
