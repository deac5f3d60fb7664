// A window's menu bar on screen: built from the menu tree with its captions, shortcuts and
// separators; the standard Edit items acting on the focused widget; other items running their
// own Action through the runtime's guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/menu_bar.h"
#include "framework/controls/menu_item.h"
#include "framework/controls/quit_menu_item.h"
#include "framework/controls/text_area.h"
#include "framework/qt/controls/menu_bar_view.h"
#include "framework/qt/desktop_test_support.h"
#include "framework/qt/runtime/native.h"

namespace {

using desktop_test::AddBuilt;
using desktop_test::DesktopTest;
using desktop_test::ReportedExceptions;
using desktop_test::RunEventsUntil;
using desktop_test::RunLoop;
using desktop_test::TestWindow;

// Sets up one menu item and returns it for appending. A caller that needs a subclass passes an
// object whose Constructor has not run yet, since it is run here; otherwise a plain MenuItem is
// made. A null shortcut skips the setter, while an empty one is passed on as an empty text.
std::shared_ptr<MenuItem> Item(const std::string& name, const std::string& text,
                               const char* shortcut = nullptr,
                               std::shared_ptr<MenuItem> item = nullptr) {
  if (!item) item = std::make_shared<MenuItem>();
  item->Constructor();
  item->SetName(name);
  item->SetAutoEnable(true);
  item->SetText(text);
  if (shortcut != nullptr) item->SetKeyboardShortcut(shortcut);
  return item;
}

// An item whose Action counts its calls and may throw.
class CountingItem : public MenuItem {
 public:
  // The call is counted before the throw, so a failing run counts as well.
  void Action() override {
    ++calls;
    if (throws) throw NilObjectException("the document is nil");
  }
  int calls = 0;
  bool throws = false;
};

// File: Open, -, Recent > Last, Quit. Edit: Undo, -, Cut, Copy, Paste, Delete, -, Select All.
std::shared_ptr<MenuBar> ToolBar(std::shared_ptr<CountingItem> open) {
  auto bar = std::make_shared<MenuBar>();
  auto file = Item("FileMenu", "&File", "");
  bar->Append(file);
  // The caller keeps its own reference to this item, so a test can read its calls and make it
  // throw after the menu is built.
  file->Append(Item("FileOpen", "&Open...", "Cmd+O", open));
  // The text "-" is what turns an item into a separator; on screen it is expected as a separator
  // with an empty text.
  file->Append(Item("FileSeparator1", "-"));
  auto recent = Item("FileRecent", "&Recent");
  // Appending to an item that is itself inside a menu makes that item a submenu.
  recent->Append(Item("FileRecentLast", "&Last"));
  file->Append(recent);
  file->Append(Item("FileQuit", "&Quit", "Cmd+Q", std::make_shared<QuitMenuItem>()));
  auto edit = Item("EditMenu", "&Edit", "");
  bar->Append(edit);
  edit->Append(Item("EditUndo", "&Undo", "Cmd+Z"));
  edit->Append(Item("EditSeparator1", "-"));
  edit->Append(Item("EditCut", "Cu&t", "Cmd+X"));
  edit->Append(Item("EditCopy", "&Copy", "Cmd+C"));
  edit->Append(Item("EditPaste", "&Paste", "Cmd+V"));
  edit->Append(Item("EditClear", "&Delete", ""));
  edit->Append(Item("EditSeparator2", "-"));
  edit->Append(Item("EditSelectAll", "Select &All", "Cmd+A"));
  return bar;
}

// The index follows the order in which ToolBar appends the menus: 0 is File and 1 is Edit.
QMenu* MenuAt(QMenuBar* bar, int index) { return bar->actions().at(index)->menu(); }

// Compares the whole caption, ampersand included, so Cut is found as "Cu&t" and not as "Cut". The
// first match wins, and null means that no action has this text.
QAction* ActionNamed(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// Builds a fresh window with the full menu tree and one text area before each test. Closing the
// window is left to the inherited TearDown.
class MenuBarOnScreen : public DesktopTest {
 protected:
  void SetUp() override {
    // This must exist before BuildWindow, because the window's Constructor runs the lambda at once
    // and the lambda hands the item to the menu tree.
    open = std::make_shared<CountingItem>();
    window = BuildWindow([this](TestWindow& w) {
      w.SetMenuBar(ToolBar(open));
      area = AddBuilt<TextArea>(w, "area");
      area->SetWidth(200);
      area->SetHeight(100);
    });
    view = NativeMenuBar(*window);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the view
    // without checking it again.
    ASSERT_NE(view, nullptr);
  }

  // Gives the text area the keyboard focus, as a click into it would.
  void FocusTheArea() {
    QWidget* top = NativeWindow(*window);
    top->activateWindow();
    // Activation is answered by the window system through events. Until the window is active,
    // QApplication::focusWidget() would not name the text area, so the wait comes before the focus
    // is set.
    ASSERT_TRUE(RunEventsUntil([top] { return QApplication::activeWindow() == top; }));
    NativeTextWidget(*area)->setFocus();
    ASSERT_TRUE(
        RunEventsUntil([this] { return QApplication::focusWidget() == NativeTextWidget(*area); }));
  }

  // Looks the action up anew on each call, so a test holds no pointer to it between steps.
  QAction* Edit(const char* text) { return ActionNamed(MenuAt(view, 1), text); }

  // Shared with the menu tree, where it is the Open item.
  std::shared_ptr<CountingItem> open;
  std::shared_ptr<TestWindow> window;
  std::shared_ptr<TextArea> area;
  // Borrowed from the window, which must stay open while it is used.
  QMenuBar* view = nullptr;
};

// One expected row of a menu, compared field by field with the action at the same position.
struct Shown {
  QString text;  // empty: a separator
  QKeySequence shortcut;
  bool submenu;
};

}  // namespace

// Needs no window, as it checks just the conversion from text. Cmd becomes Qt's CTRL and Option
// its ALT, so "Cmd+Shift+S" gives CTRL, SHIFT and S together.
TEST(MenuShortcut, CmdIsCtrlAndAnEmptyTextIsNone) {
  struct ShortcutCase {
    const char* text;
    QKeySequence expected;
  };
  const ShortcutCase cases[] = {
      {"Cmd+Q", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"Cmd+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"Cmd+Shift+S", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {"Option+F4", QKeySequence(Qt::ALT | Qt::Key_F4)},
      {"", QKeySequence()},
  };
  // The shortcut text is printed on a failure to tell which row went wrong.
  for (const ShortcutCase& c : cases) EXPECT_EQ(ShortcutFromText(c.text), c.expected) << c.text;
}

TEST_F(MenuBarOnScreen, ShowsTheTreesMenusCaptionsShortcutsAndSeparators) {
  // The size check is fatal because the next lines index both entries.
  ASSERT_EQ(view->actions().size(), 2);
  EXPECT_EQ(view->actions()[0]->text(), "&File");
  EXPECT_EQ(view->actions()[1]->text(), "&Edit");

  const std::vector<Shown> file = {{"&Open...", QKeySequence("Ctrl+O"), false},
                                   {"", QKeySequence(), false},
                                   {"&Recent", QKeySequence(), true},
                                   {"&Quit", QKeySequence("Ctrl+Q"), false}};
  const std::vector<Shown> edit = {{"&Undo", QKeySequence("Ctrl+Z"), false},
                                   {"", QKeySequence(), false},
                                   {"Cu&t", QKeySequence("Ctrl+X"), false},
                                   {"&Copy", QKeySequence("Ctrl+C"), false},
                                   {"&Paste", QKeySequence("Ctrl+V"), false},
                                   {"&Delete", QKeySequence(), false},
                                   {"", QKeySequence(), false},
                                   {"Select &All", QKeySequence("Ctrl+A"), false}};
  // The position in this array is also the menu's index in the bar.
  const std::vector<Shown>* menus[] = {&file, &edit};
  for (int m = 0; m < 2; ++m) {
    const QList<QAction*> actions = MenuAt(view, m)->actions();
    // Must stop the test on a mismatch, since the loop below uses the action's index to read the
    // expected rows and could run past their end.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(menus[m]->size())) << "menu " << m;
    for (qsizetype i = 0; i < actions.size(); ++i) {
      const Shown& expected = (*menus[m])[static_cast<size_t>(i)];
      // An empty expected text serves twice: it asks for a separator here and for an empty caption
      // in the next check, so the "-" of the tree must not show up as text.
      EXPECT_EQ(actions[i]->isSeparator(), expected.text.isEmpty()) << m << ":" << i;
      EXPECT_EQ(actions[i]->text(), expected.text) << m << ":" << i;
      EXPECT_EQ(actions[i]->shortcut(), expected.shortcut) << m << ":" << i;
      EXPECT_EQ(actions[i]->menu() != nullptr, expected.submenu) << m << ":" << i;
    }
  }
  EXPECT_EQ(ActionNamed(MenuAt(view, 0), "&Recent")->menu()->actions().at(0)->text(), "&Last");
}

TEST_F(MenuBarOnScreen, SelectAllAndCopyActOnTheFocusedTextArea) {
  area->SetReadOnly(true);
  area->SetText("minified();");
  // A known text is put on the clipboard first, so that finding the area's text there afterwards
  // proves that Copy wrote it.
  QApplication::clipboard()->setText("before");
  FocusTheArea();

  // Triggering an action runs it without opening its menu, so aboutToShow is not emitted here.
  Edit("Select &All")->trigger();
  Edit("&Copy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "minified();");

  // The read-only area keeps its text whatever the other items try.
  QApplication::clipboard()->setText("pasted");
  Edit("&Paste")->trigger();
  // Everything is still selected at this point, so a Cut that copied before noticing the read-only
  // state would replace "pasted" on the clipboard.
  Edit("Cu&t")->trigger();
  Edit("&Delete")->trigger();
  Edit("&Undo")->trigger();
  EXPECT_EQ(area->Text(), "minified();");
  EXPECT_EQ(QApplication::clipboard()->text(), "pasted");
}

TEST_F(MenuBarOnScreen, CutPasteAndDeleteEditAnEditableArea) {
  area->SetText("abc");
  FocusTheArea();
  Edit("Select &All")->trigger();
  Edit("Cu&t")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "abc");
  EXPECT_EQ(area->Text(), "");
  Edit("&Paste")->trigger();
  // The first Paste leaves the cursor behind the inserted text, so the second one adds to it:
  // "abc" becomes "abcabc".
  Edit("&Paste")->trigger();
  EXPECT_EQ(area->Text(), "abcabc");
  // Delete needs a selection to clear the whole text, since pasting left none.
  Edit("Select &All")->trigger();
  Edit("&Delete")->trigger();
  EXPECT_EQ(area->Text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "abc") << "Delete leaves the clipboard alone";
}

TEST_F(MenuBarOnScreen, StandardItemsAreEnabledByWhatTheFocusedWidgetCanDo) {
  area->SetReadOnly(true);
  area->SetText("text");
  FocusTheArea();
  QMenu* edit = MenuAt(view, 1);
  // The signal is emitted by hand to stand for opening the menu. The enabled states are read after
  // it, and it is emitted again after every later change before they are read anew.
  emit edit->aboutToShow();
  EXPECT_TRUE(Edit("Select &All")->isEnabled());
  EXPECT_FALSE(Edit("&Copy")->isEnabled()) << "nothing is selected";
  EXPECT_FALSE(Edit("Cu&t")->isEnabled());
  EXPECT_FALSE(Edit("&Paste")->isEnabled()) << "read-only";
  EXPECT_FALSE(Edit("&Delete")->isEnabled());
  EXPECT_FALSE(Edit("&Undo")->isEnabled());

  // A selection is enough for Copy, but Cut also needs a text that can be changed.
  Edit("Select &All")->trigger();
  emit edit->aboutToShow();
  EXPECT_TRUE(Edit("&Copy")->isEnabled());
  EXPECT_FALSE(Edit("Cu&t")->isEnabled()) << "read-only";

  area->SetReadOnly(false);
  // If the focus had moved, the checks below would describe another widget, so the test stops here
  // in that case.
  ASSERT_EQ(QApplication::focusWidget(), NativeTextWidget(*area)) << "the focus stays on the area";
  Edit("Select &All")->trigger();
  // Gives Paste something to insert, whatever an earlier test left on the clipboard.
  QApplication::clipboard()->setText("something");
  emit edit->aboutToShow();
  EXPECT_TRUE(Edit("Cu&t")->isEnabled());
  EXPECT_TRUE(Edit("&Paste")->isEnabled());
  EXPECT_TRUE(Edit("&Delete")->isEnabled());
}

TEST_F(MenuBarOnScreen, AnOtherItemRunsItsActionAndAnExceptionFromItIsReported) {
  ReportedExceptions reported;
  QAction* item = ActionNamed(MenuAt(view, 0), "&Open...");
  item->trigger();
  EXPECT_EQ(open->calls, 1);
  EXPECT_EQ(reported.Count(), 0u);

  open->throws = true;
  item->trigger();
  ASSERT_EQ(reported.Count(), 1u);
  EXPECT_EQ(reported.Describe(0), "NilObjectException: the document is nil");
  // A third run shows that a reported exception leaves the item usable: the first call is quiet
  // and the next two throw, which makes 3 calls and 2 reports.
  item->trigger();
  EXPECT_EQ(open->calls, 3) << "the application goes on";
  EXPECT_EQ(reported.Count(), 2u);
}

TEST_F(MenuBarOnScreen, QuitEndsTheEventLoop) {
  RuntimeShutdown();  // a fresh run: no failure on record from an earlier test
  bool chosen = false;
  QAction* quit = ActionNamed(MenuAt(view, 0), "&Quit");
  // RunLoop triggers Quit from a timer once the loop is running, because asking a loop to quit
  // before it starts has no effect. It returns false if its guard had to end the loop.
  const bool quit_by_itself = RunLoop([&] {
    chosen = true;
    quit->trigger();
  });
  // Tells a loop that ended through Quit from one that ended before the item was triggered.
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(quit_by_itself) << "a broken Quit leaves the loop to the guard";
  EXPECT_EQ(RuntimeShutdown(), 0);
}

TEST_F(MenuBarOnScreen, AWindowWithoutAMenuBarHasNoneOnScreen) {
  // Passing null takes the bar away again. The view fetched in SetUp must not be used after this,
  // so the native bar is asked for anew.
  window->SetMenuBar(nullptr);
  EXPECT_EQ(window->MenuBar(), nullptr);
  EXPECT_EQ(NativeMenuBar(*window), nullptr);
  // The content keeps the size that BuildWindow gave it, with or without a bar.
  EXPECT_EQ(NativeContent(*window)->size(), QSize(400, 300));
}
