#pragma once

#include "storage/networkedits.h"
#include "widgets/named.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace corvetta {

class Prompts;

class Tdm1;

// A modal editor of network data with a browse state (the list and its buttons) and an
// edit state (the edit area with "Save changes" and "Close without save"). While editing,
// the window cannot be closed, and Escape works as "Close without save".
class EditStateDialog : public QDialog {
    Q_OBJECT
public:
    EditStateDialog(Tdm1 &dm, Prompts &prompts, QWidget *parent);

    bool isEditing() const { return m_editing; }
    // Whether anything was saved since the dialog was last shown.
    bool savedSomething() const { return m_savedSomething; }

signals:
    // Something was written; the main window may now offer the editing step `nextStep`.
    void saved(int nextStep);

public slots:
    void reject() override;

protected:
    void setEditing(bool editing) { m_editing = editing; }
    // Records a save that lets the given editing step begin.
    void noteSaved(int nextStep);
    // What "Close without save" does.
    virtual void cancelEdit() = 0;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    Tdm1 &m_dm;
    Prompts &m_prompts;

private:
    bool m_editing = false;
    bool m_savedSomething = false;
};

// Lists in natural order (U2 before U11, letter case ignored); a name that ties with others goes
// after them.
QListWidgetItem *insertSorted(QListWidget *list, const QString &text);
void fillSorted(QListWidget *list, QStringList texts);
bool listContains(const QListWidget *list, const QString &text, Qt::CaseSensitivity cs);
// The selected entry of a single-selection list, or null.
QListWidgetItem *selectedItem(const QListWidget *list);

} // namespace corvetta
