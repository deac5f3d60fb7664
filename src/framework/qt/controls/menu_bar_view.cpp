/*
 * Turns a tree of menu items into Qt menus in one pass, copying text and shortcuts as it goes, so
 * nothing here follows later edits of the tree. AddItems and AddItem call each other down the
 * tree, one submenu per level. A chosen item goes either to the focused widget as an edit command
 * or to its own Action through CallProgramCode.
 */
#include "framework/qt/controls/menu_bar_view.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/menu_bar.h"
#include "framework/controls/menu_item.h"
#include "framework/qt/controls/standard_edit.h"
#include "framework/runtime/runtime.h"

namespace {

// A standard item whose enabled state follows the focused widget.
struct AutoEnabled {
  // Becomes null when Qt deletes the action, so the list held by the menu's handler cannot lead to
  // a dead object.
  QPointer<QAction> action;
  EditCommand command;
};

void AddItems(QMenu& menu, const MenuItem& parent);

void AddItem(QMenu& menu, const std::shared_ptr<MenuItem>& item,
             std::vector<AutoEnabled>& autoEnabled) {
  const std::string text = item->Text();
  if (text == "-") {
    menu.addSeparator();
    return;
  }
  // An item with children only opens them: its shortcut, name and Action are not used.
  if (item->Count() > 0) {
    QMenu* submenu = menu.addMenu(QString::fromStdString(text));
    AddItems(*submenu, *item);
    return;
  }
  QAction* action = menu.addAction(QString::fromStdString(text));
  action->setShortcut(ShortcutFromText(item->KeyboardShortcut()));
  // Matched by Name, not by the visible text, so a different caption keeps its command.
  if (std::optional<EditCommand> command = StandardEditCommand(item->Name())) {
    QObject::connect(action, &QAction::triggered, action,
                     [edit = *command] { Edit(QApplication::focusWidget(), edit); });
    if (item->AutoEnable()) autoEnabled.push_back({action, *command});
    return;
  }
  // Held weakly, so the menu does not keep the item alive; once the item is gone, choosing it does
  // nothing.
  std::weak_ptr<MenuItem> weak = item;
  QObject::connect(action, &QAction::triggered, action, [weak] {
    if (std::shared_ptr<MenuItem> chosen = weak.lock()) {
      CallProgramCode([&chosen] { chosen->Action(); });
    }
  });
}

// Fills `menu` with the children of `parent`; the standard items among them are enabled each
// time the menu opens, by what the focused widget can do then.
void AddItems(QMenu& menu, const MenuItem& parent) {
  std::vector<AutoEnabled> auto_enabled;
  for (size_t i = 0; i < parent.Count(); ++i) AddItem(menu, parent.Item(i), auto_enabled);
  if (auto_enabled.empty()) return;
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [auto_enabled] {
    QWidget* focused = QApplication::focusWidget();
    for (const AutoEnabled& entry : auto_enabled) {
      if (entry.action) entry.action->setEnabled(CanEdit(focused, entry.command));
    }
  });
}

}  // namespace

QKeySequence ShortcutFromText(std::string_view text) {
  if (text.empty()) return QKeySequence();
  // Empty parts are kept so that the plus key itself survives: "Cmd++" splits into "Cmd", "" and
  // "", and joins again as "Ctrl++".
  QStringList keys = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                         .split(QLatin1Char('+'), Qt::KeepEmptyParts);
  for (QString& key : keys) {
    const QString trimmed = key.trimmed();
    if (trimmed.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QLatin1String("Command"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0) {
      key = QStringLiteral("Ctrl");
    } else if (trimmed.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0) {
      key = QStringLiteral("Alt");
    } else {
      key = trimmed;
    }
  }
  return QKeySequence(keys.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QMenuBar* BuildMenuBar(const MenuBar& bar, QWidget* parent) {
  auto* view = new QMenuBar(parent);  // owned by `parent`
  for (size_t i = 0; i < bar.Count(); ++i) {
    const std::shared_ptr<MenuItem> menu_item = bar.Item(i);
    QMenu* menu = view->addMenu(QString::fromStdString(menu_item->Text()));
    AddItems(*menu, *menu_item);
  }
  return view;
}
