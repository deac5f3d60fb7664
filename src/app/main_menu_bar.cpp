#include "app/main_menu_bar.h"

#include <utility>

#include "framework/controls/quit_menu_item.h"
#include "framework/core/non_nil.h"

namespace {

std::shared_ptr<class MainMenuBar> shared_bar;  // main thread only

// Sets up one item: its default constructor, then Name, AutoEnable, Text and, unless
// `shortcut` is null, KeyboardShortcut.
std::shared_ptr<MenuItem> MakeItem(std::shared_ptr<MenuItem> item, const char* name,
                                   const char* text, const char* shortcut) {
  item->Constructor();
  item->SetName(name);
  item->SetAutoEnable(true);
  item->SetText(text);
  if (shortcut != nullptr) item->SetKeyboardShortcut(shortcut);
  return item;
}

std::shared_ptr<MenuItem> PlainItem(const char* name, const char* text, const char* shortcut) {
  return MakeItem(std::make_shared<MenuItem>(), name, text, shortcut);
}

}  // namespace

const ClassInfo& MainMenuBar::StaticClass() {
  static const ClassInfo info("MainMenuBar", &MenuBar::StaticClass());
  return info;
}

void MainMenuBar::Constructor() {
  Untitled0();
  Untitled1();
}

// Each item is appended to its menu as the bar finds it by name, afresh for every item.
void MainMenuBar::Untitled0() {
  Append(PlainItem("FileMenu", "&File", ""));
  NonNil(Child("FileMenu"), "the menu FileMenu")
      ->Append(MakeItem(std::make_shared<QuitMenuItem>(), "FileQuit", "&Quit", "Cmd+Q"));
}

void MainMenuBar::Untitled1() {
  Append(PlainItem("EditMenu", "&Edit", ""));
  struct Entry {
    const char* name;
    const char* text;
    const char* shortcut;  // null: a separator, which gets no shortcut at all
  };
  static constexpr Entry kEditItems[] = {
      {"EditUndo", "&Undo", "Cmd+Z"},   {"EditSeparator1", "-", nullptr},
      {"EditCut", "Cu&t", "Cmd+X"},     {"EditCopy", "&Copy", "Cmd+C"},
      {"EditPaste", "&Paste", "Cmd+V"}, {"EditClear", "&Delete", ""},
      {"EditSeparator2", "-", nullptr}, {"EditSelectAll", "Select &All", "Cmd+A"},
  };
  for (const Entry& entry : kEditItems) {
    NonNil(Child("EditMenu"), "the menu EditMenu")
        ->Append(PlainItem(entry.name, entry.text, entry.shortcut));
  }
}

std::shared_ptr<class MainMenuBar> MainMenuBar() {
  if (shared_bar) return shared_bar;
  auto bar = std::make_shared<class MainMenuBar>();
  bar->Constructor();  // a failure here leaves no shared instance behind
  shared_bar = bar;
  return bar;
}

void ReleaseMainMenuBar() {
  std::shared_ptr<class MainMenuBar> released = std::move(shared_bar);
  shared_bar = nullptr;
  released.reset();
}
