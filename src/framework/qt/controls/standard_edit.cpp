/*
 * Carries out the Edit menu's commands on a widget whose class need not be known in advance. A
 * menu item's name becomes an EditCommand through kCommands, CanEdit decides whether the widget
 * can take it now, and Edit asks CanEdit again before it acts. Known text widgets are asked
 * through their own C++ interface, other widgets through Qt's meta-object system by slot or
 * property name. Clear goes its own way, because it has no slot in the table.
 */
#include "framework/qt/controls/standard_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "framework/qt/controls/long_text_view.h"

namespace {

// Each command: the Name of its menu item and the widget's slot that carries it out (none for
// Clear, which deletes the selection itself).
struct StandardCommand {
  std::string_view item_name;
  EditCommand command;
  const char* slot;
};
constexpr StandardCommand kCommands[] = {
    {"EditUndo", EditCommand::Undo, "undo"},
    {"EditCut", EditCommand::Cut, "cut"},
    {"EditCopy", EditCommand::Copy, "copy"},
    {"EditPaste", EditCommand::Paste, "paste"},
    {"EditClear", EditCommand::Clear, nullptr},
    {"EditSelectAll", EditCommand::SelectAll, "selectAll"},
};

// Null for Clear, so Edit has to deal with Clear before it invokes a slot by this name.
const char* SlotName(EditCommand command) {
  for (const StandardCommand& standard : kCommands) {
    if (standard.command == command) return standard.slot;
  }
  return nullptr;
}

// Finds only methods known to the meta-object (slots, signals, invokables) that take no arguments:
// "copy" is looked up as "copy()". Inherited ones count too.
bool HasMethod(const QWidget& widget, const char* name) {
  const QByteArray signature = QByteArray(name) + "()";
  return widget.metaObject()->indexOfMethod(signature.constData()) >= 0;
}

// Editable: the widget says it is not read-only. A widget without a readOnly property (a
// view) cannot be edited.
bool IsEditable(const QWidget& widget) {
  const QVariant read_only = widget.property("readOnly");
  return read_only.isValid() && !read_only.toBool();
}

bool HasSelection(QWidget& widget) {
  if (auto* line = qobject_cast<QLineEdit*>(&widget)) return line->hasSelectedText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget))
    return plain->textCursor().hasSelection();
  if (auto* rich = qobject_cast<QTextEdit*>(&widget)) return rich->textCursor().hasSelection();
  if (auto* view = qobject_cast<LongTextView*>(&widget)) return view->hasSelection();
  // Other widgets may offer selectedText as an invokable method or as a property. A failed call,
  // for example because the return type is not QString, falls through to the property.
  if (HasMethod(widget, "selectedText")) {
    QString selected;
    if (QMetaObject::invokeMethod(&widget, "selectedText", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, selected))) {
      return !selected.isEmpty();
    }
  }
  // Without such a property the variant is invalid, which counts as no selection.
  const QVariant selected = widget.property("selectedText");
  return selected.isValid() && !selected.toString().isEmpty();
}

bool CanUndo(QWidget& widget) {
  if (auto* line = qobject_cast<QLineEdit*>(&widget)) return line->isUndoAvailable();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget)) {
    return plain->document()->isUndoAvailable();
  }
  if (auto* rich = qobject_cast<QTextEdit*>(&widget)) return rich->document()->isUndoAvailable();
  // Other widgets cannot be asked, so having an undo slot is enough for them.
  return true;
}

// The two text edits decide for themselves which clipboard formats they take; a line edit or any
// other widget needs text on the clipboard.
bool CanPaste(QWidget& widget) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget)) return plain->canPaste();
  if (auto* rich = qobject_cast<QTextEdit*>(&widget)) return rich->canPaste();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

void DeleteSelection(QWidget& widget) {
  if (auto* line = qobject_cast<QLineEdit*>(&widget)) {
    // Without a selection del() would delete the character after the cursor; CanEdit has made sure
    // that there is one.
    line->del();
    return;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget)) {
    plain->textCursor().removeSelectedText();
    return;
  }
  if (auto* rich = qobject_cast<QTextEdit*>(&widget)) rich->textCursor().removeSelectedText();
}

// Must name the same classes as DeleteSelection: a class listed only here would have Clear enabled
// with no effect.
bool CanDeleteSelection(QWidget& widget) {
  return qobject_cast<QLineEdit*>(&widget) != nullptr ||
         qobject_cast<QPlainTextEdit*>(&widget) != nullptr ||
         qobject_cast<QTextEdit*>(&widget) != nullptr;
}

}  // namespace

// The match is exact, case included: "EditCopy" gives Copy, "editcopy" gives nullopt.
std::optional<EditCommand> StandardEditCommand(std::string_view itemName) {
  for (const StandardCommand& standard : kCommands) {
    if (standard.item_name == itemName) return standard.command;
  }
  return std::nullopt;
}

bool CanEdit(QWidget* widget, EditCommand command) {
  if (widget == nullptr) return false;
  switch (command) {
    case EditCommand::Undo:
      return IsEditable(*widget) && HasMethod(*widget, "undo") && CanUndo(*widget);
    case EditCommand::Cut:
      return IsEditable(*widget) && HasMethod(*widget, "cut") && HasSelection(*widget);
    case EditCommand::Copy:
      // Copy leaves the text as it is, so unlike Cut it does not ask for an editable widget.
      return HasMethod(*widget, "copy") && HasSelection(*widget);
    case EditCommand::Paste:
      return IsEditable(*widget) && HasMethod(*widget, "paste") && CanPaste(*widget);
    case EditCommand::Clear:
      return IsEditable(*widget) && CanDeleteSelection(*widget) && HasSelection(*widget);
    case EditCommand::SelectAll:
      return HasMethod(*widget, "selectAll");
  }
  return false;
}

void Edit(QWidget* widget, EditCommand command) {
  if (!CanEdit(widget, command)) return;
  if (command == EditCommand::Clear) {
    DeleteSelection(*widget);
    return;
  }
  // A direct call runs the slot before Edit returns, so a following CanEdit sees its result.
  QMetaObject::invokeMethod(widget, SlotName(command), Qt::DirectConnection);
}
