/*
 * Helpers that set up and fill the controls of the editor pages. They give buttons captions and
 * tooltips that name their keys, place compass cells, and build labelled list columns. Lists,
 * combo boxes and offset fields are changed only where they differ from the wanted state, so a
 * refresh sends no needless signals and does not overwrite the user's typing. No state is kept
 * between calls: the Undo and Redo buttons read everything from the QUndoStack passed in each
 * time. commitOffsetField passes a field's text to a commit function the caller supplies, then
 * shows what that function reports.
 */
#include "linemap/ui/editor/pagewidgets.h"

#include "base/prompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace corvetta {

namespace {

// Everything a compass button needs for one direction: its caption, the tooltip text, the keys
// that reach it, and its grid cell, where row 0 is the top and column 0 the left.
struct DirectionLook {
    QString glyph; // with the keypad digit as mnemonic
    QString what;
    QString keys;
    int row, column; // in the 3 × 3 compass
};

// Each of the seven listed angles gets its own look. Every other value, 315 included, falls to the
// default: the up-and-left look in cell (0, 0).
DirectionLook directionLook(TDirection dir)
{
    switch (dir) {
    case 0:
        return {QStringLiteral("↑ &8"), QCoreApplication::translate("EditorPage", "One step up (0°)"),
                QCoreApplication::translate("EditorPage", "Up arrow or keypad 8"), 0, 1};
    case 45:
        return {QStringLiteral("↗ &9"), QCoreApplication::translate("EditorPage", "One step up and right (45°)"),
                QCoreApplication::translate("EditorPage", "Page Up or keypad 9"), 0, 2};
    case 90:
        return {QStringLiteral("→ &6"), QCoreApplication::translate("EditorPage", "One step right (90°)"),
                QCoreApplication::translate("EditorPage", "Right arrow or keypad 6"), 1, 2};
    case 135:
        return {QStringLiteral("↘ &3"), QCoreApplication::translate("EditorPage", "One step down and right (135°)"),
                QCoreApplication::translate("EditorPage", "Page Down or keypad 3"), 2, 2};
    case 180:
        return {QStringLiteral("↓ &2"), QCoreApplication::translate("EditorPage", "One step down (180°)"),
                QCoreApplication::translate("EditorPage", "Down arrow or keypad 2"), 2, 1};
    case 225:
        return {QStringLiteral("↙ &1"), QCoreApplication::translate("EditorPage", "One step down and left (225°)"),
                QCoreApplication::translate("EditorPage", "End or keypad 1"), 2, 0};
    case 270:
        return {QStringLiteral("← &4"), QCoreApplication::translate("EditorPage", "One step left (270°)"),
                QCoreApplication::translate("EditorPage", "Left arrow or keypad 4"), 1, 0};
    default:
        return {QStringLiteral("↖ &7"), QCoreApplication::translate("EditorPage", "One step up and left (315°)"),
                QCoreApplication::translate("EditorPage", "Home or keypad 7"), 0, 0};
    }
}

// Finds the mnemonic the way Qt reads it. A doubled "&&" is a literal ampersand and is skipped,
// and the first single "&" marks the next character. "Sa&ve changes" gives "Alt+V". A caption
// without a marker, or one whose only "&" is its last character, gives an empty string.
QString mnemonicKey(const QString &caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i)
        if (caption.at(i) == QLatin1Char('&')) {
            // Stepping past the second "&" here, and again in the loop, keeps "&&x" from reading x
            // as the mnemonic.
            if (caption.at(i + 1) == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return QCoreApplication::translate("EditorPage", "Alt+") + caption.at(i + 1).toUpper();
        }
    return QString();
}

} // namespace

// The given keys and the mnemonic follow `what` in parentheses; with neither, the tooltip is
// `what` alone. For example, what "Save the line", keys "Ctrl+S" and caption "Sa&ve changes" give
// "Save the line (Ctrl+S, Alt+V)".
void setCaptionAndKeys(QAbstractButton *button, const QString &caption, const QString &what, const QString &keys)
{
    button->setText(caption);
    QStringList all;
    if (!keys.isEmpty())
        all.append(keys);
    const QString mnemonic = mnemonicKey(caption);
    if (!mnemonic.isEmpty())
        all.append(mnemonic);
    button->setToolTip(all.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, all.join(QStringLiteral(", "))));
}

void addDirectionButton(QGridLayout *compass, QPushButton *button, TDirection dir)
{
    const DirectionLook look = directionLook(dir);
    setCaptionAndKeys(button, look.glyph, look.what, look.keys);
    button->setAccessibleName(look.what);
    button->setFixedSize(44, 34);
    // Without auto-default, a compass button does not become the default button when it takes
    // focus.
    button->setAutoDefault(false);
    compass->addWidget(button, look.row, look.column);
}

QVBoxLayout *labelledColumn(const QString &caption, QWidget *list, const QString &accessibleName)
{
    auto *column = new QVBoxLayout;
    auto *label = new QLabel(caption);
    // With the list as its buddy, the label's mnemonic moves focus to the list.
    label->setBuddy(list);
    list->setAccessibleName(accessibleName);
    column->addWidget(label);
    column->addWidget(list, 1);
    return column;
}

void showEntries(QListWidget *list, const QStringList &entries)
{
    // A list that already matches is left alone, so its current row, selection and scroll position
    // survive a refresh. Any difference in count or text rebuilds the list completely.
    bool same = list->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = list->item(i)->text() == entries.at(i);
    if (same)
        return;
    list->clear();
    list->addItems(entries);
}

void showEntries(QComboBox *box, const QStringList &entries)
{
    // The same check as for a list, made on the combo box's item texts.
    bool same = box->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = box->itemText(i) == entries.at(i);
    if (same)
        return;
    box->clear();
    box->addItems(entries);
}

void showCurrentRow(QListWidget *list, int row)
{
    // A row out of range, −1 included, clears both the selection and the current row.
    if (row < 0 || row >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    // Each change is made only when it differs, so the list sends signals only for real changes.
    if (list->currentRow() != row)
        list->setCurrentRow(row);
    if (!list->item(row)->isSelected())
        list->item(row)->setSelected(true);
    list->scrollToItem(list->item(row));
}

void showOffset(QLineEdit *field, const QString &text)
{
    // While the field has focus and holds typing not yet taken, the value is not shown, so a
    // refresh does not overwrite that typing.
    if (field->hasFocus() && field->isModified())
        return;
    if (field->text() != text)
        field->setText(text);
    // A field that shows a stored value reads as untyped, so showOffset overwrites it next time
    // even while it has focus.
    field->setModified(false);
}

void commitOffsetField(QLineEdit *field, const std::function<OffsetCommit(const QString &)> &commit, Prompts *prompts)
{
    // The modified flag is cleared before `commit` runs, so showOffset, if reached during the
    // commit, no longer treats the field as being typed in.
    const QString typed = field->text();
    field->setModified(false);
    const OffsetCommit c = commit(typed);
    // On NoRow the field keeps the typed text. Any other outcome replaces it with `c.shown`, and
    // only Refused brings a message, and only when there are prompts.
    if (c.outcome == OffsetCommit::NoRow)
        return;
    field->setText(c.shown);
    field->setModified(false);
    if (c.outcome == OffsetCommit::Refused && prompts)
        prompts->information(c.message);
}

void makeUndoButtons(QPushButton *undo, QPushButton *redo)
{
    undo->setAutoDefault(false);
    redo->setAutoDefault(false);
    // The buttons start out disabled with their generic tooltips, because no stack is known yet.
    showUndoButtons(undo, redo, nullptr, false);
}

void showUndoButtons(QPushButton *undo, QPushButton *redo, QUndoStack *stack, bool open)
{
    // A button is enabled only when the page is open, the stack exists and the stack can undo or
    // redo.
    const bool canUndo = open && stack && stack->canUndo(), canRedo = open && stack && stack->canRedo();
    undo->setEnabled(canUndo);
    redo->setEnabled(canRedo);
    // The stack is read only when canUndo or canRedo holds, and those already require a non-null
    // stack. An empty step text falls back to the generic tooltip.
    const QString undoText = canUndo ? stack->undoText() : QString();
    const QString redoText = canRedo ? stack->redoText() : QString();
    setCaptionAndKeys(undo, QCoreApplication::translate("EditorPage", "&Undo"),
                      undoText.isEmpty() ? QCoreApplication::translate("EditorPage", "Undo the last change")
                                         : QCoreApplication::translate("EditorPage", "Undo: %1").arg(undoText),
                      QCoreApplication::translate("EditorPage", "Ctrl+Z"));
    setCaptionAndKeys(redo, QCoreApplication::translate("EditorPage", "&Redo"),
                      redoText.isEmpty() ? QCoreApplication::translate("EditorPage", "Redo the change undone last")
                                         : QCoreApplication::translate("EditorPage", "Redo: %1").arg(redoText),
                      QCoreApplication::translate("EditorPage", "Ctrl+Shift+Z or Ctrl+Y"));
}

void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    // With the size retained, a hidden widget still takes its slot in the layout.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void fitAllCaptions(QAbstractButton *button, const QStringList &captions)
{
    // Each caption is set in turn to measure its size hint. The shown caption is then restored,
    // and the widest measure becomes the minimum width.
    const QString shown = button->text();
    int width = 0;
    for (const QString &caption : captions) {
        button->setText(caption);
        width = std::max(width, button->sizeHint().width());
    }
    button->setText(shown);
    button->setMinimumWidth(width);
}

void makeSaveButtons(QPushButton *save, QPushButton *cancel, const QString &saveWhat, const QString &cancelWhat)
{
    setCaptionAndKeys(save, QCoreApplication::translate("EditorPage", "Sa&ve changes"), saveWhat,
                      QCoreApplication::translate("EditorPage", "Ctrl+S"));
    // Only "Save changes" gets a shortcut in its tooltip; "Close without save" shows just its
    // mnemonic.
    setCaptionAndKeys(cancel, QCoreApplication::translate("EditorPage", "&Close without save"), cancelWhat);
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
}

} // namespace corvetta
