#include "linemap/ui/editor/pagewidgets.h"

#include "linemap/ui/editor/sectionpage.h"
#include "storage/prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUndoStack>

namespace corvetta {

void showEntries(QListWidget *list, const QStringList &entries)
{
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
    if (row < 0 || row >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    if (list->currentRow() != row)
        list->setCurrentRow(row);
    if (!list->item(row)->isSelected())
        list->item(row)->setSelected(true);
    list->scrollToItem(list->item(row));
}

void showOffset(QLineEdit *field, const QString &text)
{
    if (field->hasFocus() && field->isModified())
        return;
    if (field->text() != text)
        field->setText(text);
    field->setModified(false);
}

void commitOffsetField(QLineEdit *field, const std::function<OffsetCommit(const QString &)> &commit, Prompts *prompts)
{
    const QString typed = field->text();
    field->setModified(false);
    const OffsetCommit c = commit(typed);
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
    showUndoButtons(undo, redo, nullptr, false);
}

void showUndoButtons(QPushButton *undo, QPushButton *redo, QUndoStack *stack, bool open)
{
    const bool canUndo = open && stack && stack->canUndo(), canRedo = open && stack && stack->canRedo();
    undo->setEnabled(canUndo);
    redo->setEnabled(canRedo);
    const QString undoText = canUndo ? stack->undoText() : QString();
    const QString redoText = canRedo ? stack->redoText() : QString();
    setCaptionAndKeys(undo, QStringLiteral("&Undo"),
                      undoText.isEmpty() ? QStringLiteral("Undo the last change")
                                         : QStringLiteral("Undo: %1").arg(undoText),
                      QStringLiteral("Ctrl+Z"));
    setCaptionAndKeys(redo, QStringLiteral("&Redo"),
                      redoText.isEmpty() ? QStringLiteral("Redo the change undone last")
                                         : QStringLiteral("Redo: %1").arg(redoText),
                      QStringLiteral("Ctrl+Shift+Z or Ctrl+Y"));
}

void makeSaveButtons(QPushButton *save, QPushButton *cancel, const QString &saveWhat, const QString &cancelWhat)
{
    setCaptionAndKeys(save, QStringLiteral("Sa&ve changes"), saveWhat, QStringLiteral("Ctrl+S"));
    setCaptionAndKeys(cancel, QStringLiteral("&Close without save"), cancelWhat);
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
}

} // namespace corvetta
