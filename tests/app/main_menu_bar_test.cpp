// The shared menu bar: its tree, its one instance, and a first request made off the main thread.
#include "app/main_menu_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/controls/quit_menu_item.h"
#include "framework/core/exceptions.h"

namespace {

// One expected menu item. An empty shortcut means that the item has none, and class_name tells an
// item with a class of its own from a plain MenuItem.
struct ItemCase {
  const char* name;
  const char* text;
  const char* shortcut;
  const char* class_name;
};

constexpr ItemCase kFileMenu[] = {{"FileQuit", "&Quit", "Cmd+Q", "QuitMenuItem"}};
constexpr ItemCase kEditMenu[] = {
    {"EditUndo", "&Undo", "Cmd+Z", "MenuItem"},
    {"EditSeparator1", "-", "", "MenuItem"},
    {"EditCut", "Cu&t", "Cmd+X", "MenuItem"},
    {"EditCopy", "&Copy", "Cmd+C", "MenuItem"},
    {"EditPaste", "&Paste", "Cmd+V", "MenuItem"},
    {"EditClear", "&Delete", "", "MenuItem"},
    {"EditSeparator2", "-", "", "MenuItem"},
    {"EditSelectAll", "Select &All", "Cmd+A", "MenuItem"},
};

// N is deduced from the table, so the table's length is also the expected item count. A wrong
// count leaves this helper before Item(i) can be asked for a missing index, but the calling test
// goes on. The items must be leaves: their own Count is 0.
template <size_t N>
void ExpectItems(const std::shared_ptr<MenuItem>& menu, const ItemCase (&expected)[N]) {
  ASSERT_EQ(menu->Count(), N);
  for (size_t i = 0; i < N; ++i) {
    std::shared_ptr<MenuItem> item = menu->Item(i);
    EXPECT_EQ(item->Name(), expected[i].name) << "item " << i;
    EXPECT_EQ(item->Text(), expected[i].text) << expected[i].name;
    EXPECT_EQ(item->KeyboardShortcut(), expected[i].shortcut) << expected[i].name;
    EXPECT_EQ(item->Class().Name(), expected[i].class_name) << expected[i].name;
    EXPECT_TRUE(item->AutoEnable()) << expected[i].name;
    EXPECT_EQ(item->Count(), 0u) << expected[i].name;
  }
}

class MainMenuBarTest : public ::testing::Test {
 protected:
  // Drops the shared bar, so that the next test makes the first request again.
  void TearDown() override { ReleaseMainMenuBar(); }
};

}  // namespace

TEST_F(MainMenuBarTest, HasAFileAndAnEditMenuWithTheirItemsInOrder) {
  // The function MainMenuBar hides the class of the same name, so the type has to be written with
  // the word class.
  std::shared_ptr<class MainMenuBar> bar = MainMenuBar();
  ASSERT_EQ(bar->Count(), 2u);
  std::shared_ptr<MenuItem> file = bar->Item(0);
  std::shared_ptr<MenuItem> edit = bar->Item(1);
  EXPECT_EQ(file->Name(), "FileMenu");
  EXPECT_EQ(file->Text(), "&File");
  EXPECT_EQ(file->KeyboardShortcut(), "");
  EXPECT_TRUE(file->AutoEnable());
  EXPECT_EQ(edit->Name(), "EditMenu");
  EXPECT_EQ(edit->Text(), "&Edit");
  EXPECT_TRUE(edit->AutoEnable());
  ExpectItems(file, kFileMenu);
  ExpectItems(edit, kEditMenu);
  EXPECT_EQ(bar->Name(), "") << "the bar itself is given no settings";
}

TEST_F(MainMenuBarTest, IsBuiltOnceAndSharedByEveryCaller) {
  std::shared_ptr<class MainMenuBar> first = MainMenuBar();
  std::shared_ptr<class MainMenuBar> second = MainMenuBar();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->Count(), 2u) << "the menus are not built a second time";
}

TEST_F(MainMenuBarTest, AFirstRequestOffTheMainThreadIsRefusedAndLeavesNoInstance) {
  bool refused = false;
  // A plain bool is enough: the worker writes it and the test reads it only after join. The
  // exception is caught inside the thread because one that escaped a std::thread would end the
  // process.
  std::thread worker([&] {
    try {
      MainMenuBar();
    } catch (const ThreadAccessingUIException&) {
      refused = true;
    }
  });
  worker.join();
  EXPECT_TRUE(refused);
  std::shared_ptr<class MainMenuBar> bar = MainMenuBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->Count(), 2u) << "the main thread then builds the whole bar";
}

TEST_F(MainMenuBarTest, ReleasingItLetsGoOfTheInstance) {
  // The shared pointer returned here is a temporary that dies with this statement, so afterwards
  // only the module's own reference can keep the bar alive.
  std::weak_ptr<class MainMenuBar> weak = MainMenuBar();
  ReleaseMainMenuBar();
  EXPECT_TRUE(weak.expired());
  EXPECT_NE(MainMenuBar(), nullptr) << "a new bar can be built afterwards";
}
