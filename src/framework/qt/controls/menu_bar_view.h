// A window's menu bar on screen, built from a menu tree: the bar's children are the menus,
// theirs the items ("-" makes a separator, an item with children a submenu). The standard Edit
// items act on the focused widget; every other item runs its own Action.
#pragma once

#include <QKeySequence>
#include <QMenuBar>
#include <string_view>

class MenuBar;

// "Cmd+X" as a key sequence: Cmd (the platform's command key) is Ctrl here, Option is Alt.
// An empty text is no shortcut.
QKeySequence ShortcutFromText(std::string_view text);

// A new QMenuBar, a child of `parent`, showing `bar` (main thread only).
QMenuBar* BuildMenuBar(const MenuBar& bar, QWidget* parent);
