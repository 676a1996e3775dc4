/*
 * Gives the edit-state dialogs their shared close handling and save bookkeeping, plus helpers for
 * lists kept in natural order. reject and closeEvent send Escape and closing through the
 * subclass's cancelEdit while editing. showEvent clears the flag that noteSaved sets, so
 * savedSomething covers one showing of the dialog.
 */
#include "widgets/editstatedialog.h"

#include "base/naturalorder.h"
#include "storage/tdm1.h"

#include <QCloseEvent>
#include <QListWidget>

namespace corvetta {

EditStateDialog::EditStateDialog(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prompts(prompts)
{
    setModal(true);
}

void EditStateDialog::reject()
{
    // While editing, Escape runs the subclass's cancelEdit and leaves the dialog open.
    if (m_editing)
        cancelEdit();
    else
        QDialog::reject();
}

void EditStateDialog::closeEvent(QCloseEvent *event)
{
    if (m_editing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void EditStateDialog::showEvent(QShowEvent *event)
{
    m_savedSomething = false;
    QDialog::showEvent(event);
}

void EditStateDialog::noteSaved(int nextStep)
{
    m_savedSomething = true;
    emit saved(nextStep);
}

QListWidgetItem *insertSorted(QListWidget *list, const QString &text)
{
    // After the names it ties with: a name added last has the largest ID.
    const NaturalOrder before;
    int lo = 0, hi = list->count();
    // Binary search for the first item the text sorts before; the list must already be in natural
    // order. For "U2" in U1, U2, U11: mid 1 ties, so lo becomes 2; mid 2 is after, so hi becomes
    // 2, and it goes in at 2, after the other U2.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (!before(text, list->item(mid)->text()))
            lo = mid + 1;
        else
            hi = mid;
    }
    auto *item = new QListWidgetItem(text);
    list->insertItem(lo, item);
    return item;
}

void fillSorted(QListWidget *list, QStringList texts)
{
    sortNaturally(texts);
    list->clear();
    list->addItems(texts);
}

bool listContains(const QListWidget *list, const QString &text, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < list->count(); ++i)
        if (QString::compare(list->item(i)->text(), text, cs) == 0)
            return true;
    return false;
}

QListWidgetItem *selectedItem(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace corvetta
