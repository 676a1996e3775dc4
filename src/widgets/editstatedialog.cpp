#include "widgets/editstatedialog.h"

#include "storage/tdm1.h"

#include <QCloseEvent>
#include <QListWidget>

namespace corvetta {

EditStateDialog::EditStateDialog(Tdm1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setModal(true);
}

void EditStateDialog::reject()
{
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

namespace {

bool sortsBefore(const QString &a, const QString &b)
{
    const int ci = QString::compare(a, b, Qt::CaseInsensitive);
    return ci != 0 ? ci < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace

QListWidgetItem *insertSorted(QListWidget *list, const QString &text)
{
    int lo = 0, hi = list->count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (sortsBefore(list->item(mid)->text(), text))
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
    std::stable_sort(texts.begin(), texts.end(), sortsBefore);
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
