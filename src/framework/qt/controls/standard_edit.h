// The standard editing commands of the Edit menu, carried out on whatever widget has the
// keyboard focus: each is the widget's own slot of that name (undo, cut, copy, paste,
// selectAll), so any text widget that has them takes part. Cut, paste, undo and delete change
// text, so they do nothing in a read-only widget.
#pragma once

#include <QWidget>
#include <optional>
#include <string_view>

enum class EditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };

// The command of a standard Edit menu item, by the item's Name (EditUndo, EditCut, EditCopy,
// EditPaste, EditClear, EditSelectAll); nullopt for any other item.
std::optional<EditCommand> StandardEditCommand(std::string_view itemName);

// True when `widget` (null: nothing has the focus) can carry out `command` now.
bool CanEdit(QWidget* widget, EditCommand command);
// Carries out `command` on `widget`; does nothing when CanEdit is false.
void Edit(QWidget* widget, EditCommand command);
