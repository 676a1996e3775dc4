/*
 * Builds a two-pane dialog: a sorted station list with New, Edit and Delete on the left, and an
 * edit area on the right. The edit area holds either a multi-line box for new stations or a single
 * field for renaming the selected one. openEditArea and closeEditArea switch between browsing and
 * editing. While an edit is open they disable the list, hide its buttons and record the state
 * through setEditing; m_renaming tells which kind of edit is open. Saves and deletes go through
 * the data module functions, and their results are shown through Prompts. The list is filled on
 * every show and emptied on hide.
 */
#include "network/editstations.h"

#include "base/prompts.h"
#include "storage/tdm1.h"
#include "widgets/windowgeometry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvetta {

TfmEditStations::TfmEditStations(Tdm1 &dm, Prompts &prompts, QWidget *parent) : EditStateDialog(dm, prompts, parent)
{
    setObjectName(QStringLiteral("TfmEditStations"));
    setWindowTitle(tr("Edit stations"));
    resize(757, 461);
    rememberWindowGeometry(this, QStringLiteral("TfmEditStations"));

    lStations = named(new QLabel(tr("Stations:")), "lStations");
    lbStations = named(new QListWidget, "lbStations");
    lbStations->setAccessibleName(tr("Stations"));
    lbStations->setSelectionMode(QAbstractItemView::SingleSelection);
    lStations->setBuddy(lbStations);
    btNewStation = named(new QPushButton(tr("New")), "btNewStation");
    btStationEdit = named(new QPushButton(tr("Edit")), "btStationEdit");
    btStationDelete = named(new QPushButton(tr("Delete")), "btStationDelete");

    gbStationEdit = named(new QGroupBox(tr("Edit station")), "gbStationEdit");
    stStationEdit = named(new QLabel(tr("Edit station details")), "stStationEdit");
    QFont heading = stStationEdit->font();
    heading.setBold(true);
    stStationEdit->setFont(heading);
    lStationNames = named(new QLabel(tr("Station name(s)")), "lStationNames");
    mStationNames = named(new QPlainTextEdit, "mStationNames");
    mStationNames->setLineWrapMode(QPlainTextEdit::NoWrap);
    mStationNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mStationNames->setTabChangesFocus(true);
    lStationNames->setBuddy(mStationNames);
    lStationName = new QLabel(tr("Name of station"));
    leStationName = named(new QLineEdit, "leStationName");
    leStationName->setMaxLength(64);
    lStationName->setBuddy(leStationName);
    cbStationNewLine = named(new QCheckBox(tr("Remember for new line")), "cbStationNewLine");
    cbStationNewLineClear = named(new QCheckBox(tr("Start new recall list")), "cbStationNewLineClear");
    // The edit area keeps its room while hidden, so the list does not jump when it opens.
    QSizePolicy keepRoom = gbStationEdit->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    gbStationEdit->setSizePolicy(keepRoom);
    btSave = named(new QPushButton(tr("Save changes")), "btSave");
    btCancel = named(new QPushButton(tr("Close without save")), "btCancel");
    btClose = named(new QPushButton(tr("Close window")), "btClose");
    // Only Save is a default button, so Enter in the edit fields saves and never presses a list
    // button.
    btSave->setDefault(true);
    for (QPushButton *b : {btNewStation, btStationEdit, btStationDelete, btCancel, btClose})
        b->setAutoDefault(false);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btNewStation);
    listButtons->addWidget(btStationEdit);
    listButtons->addWidget(btStationDelete);
    listButtons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(lStations);
    left->addWidget(lbStations, 1);
    left->addLayout(listButtons);

    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btSave);
    editButtons->addWidget(btCancel);
    auto *edit = new QVBoxLayout(gbStationEdit);
    edit->addWidget(stStationEdit);
    edit->addWidget(lStationNames);
    edit->addWidget(mStationNames, 1);
    edit->addWidget(lStationName);
    edit->addWidget(leStationName);
    edit->addWidget(cbStationNewLine);
    edit->addWidget(cbStationNewLineClear);
    edit->addStretch();
    edit->addLayout(editButtons);

    auto *right = new QVBoxLayout;
    right->addWidget(gbStationEdit, 1);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(btClose);
    right->addLayout(closeRow);

    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right, 1);

    // Tab moves down the list pane first, then through the edit area, and ends on Close.
    setTabOrder(lbStations, btNewStation);
    setTabOrder(btNewStation, btStationEdit);
    setTabOrder(btStationEdit, btStationDelete);
    setTabOrder(btStationDelete, mStationNames);
    setTabOrder(mStationNames, leStationName);
    setTabOrder(leStationName, cbStationNewLine);
    setTabOrder(cbStationNewLine, cbStationNewLineClear);
    setTabOrder(cbStationNewLineClear, btSave);
    setTabOrder(btSave, btCancel);
    setTabOrder(btCancel, btClose);

    connect(btNewStation, &QPushButton::clicked, this, &TfmEditStations::btNewStationClick);
    connect(btStationEdit, &QPushButton::clicked, this, &TfmEditStations::btStationEditClick);
    connect(btStationDelete, &QPushButton::clicked, this, &TfmEditStations::btStationDeleteClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditStations::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditStations::cancelEdit);
    connect(btClose, &QPushButton::clicked, this, &TfmEditStations::close);
    // Edit and Delete are enabled only while a station is selected.
    connect(lbStations, &QListWidget::itemSelectionChanged, this, &TfmEditStations::updateSelectionButtons);
    // A double-click edits the station; btStationEditClick ignores it while an edit is already
    // open.
    connect(lbStations, &QListWidget::itemDoubleClicked, this, &TfmEditStations::btStationEditClick);
    // "Start new recall list" is shown only while "Remember for new line" is ticked.
    connect(cbStationNewLine, &QCheckBox::toggled, cbStationNewLineClear, &QWidget::setVisible);
    // In new-station mode, Save appears only when the box holds something other than blank text
    // after trimName. The m_renaming check keeps the hidden box from affecting rename mode.
    connect(mStationNames, &QPlainTextEdit::textChanged, this, [this] {
        if (isEditing() && !m_renaming)
            btSave->setVisible(!trimName(mStationNames->toPlainText()).isEmpty());
    });
    // In rename mode, any typed edit shows Save, even one back to the old name; saveRename then
    // just closes without storing.
    connect(leStationName, &QLineEdit::textEdited, this, [this] { btSave->show(); });

    // The dialog starts in browse mode with the edit area hidden.
    closeEditArea(false);
}

void TfmEditStations::showEvent(QShowEvent *event)
{
    EditStateDialog::showEvent(event);
    // An edit left open from an earlier showing is closed before the list is refilled from the
    // data module.
    closeEditArea(false);
    fillSorted(lbStations, stationNames(m_dm));
    // Hidden here whatever the remember box shows; btNewStationClick sets it again from that box.
    cbStationNewLineClear->hide();
    updateSelectionButtons();
}

void TfmEditStations::hideEvent(QHideEvent *event)
{
    // The list is refilled on the next show, so its items are dropped while the dialog is hidden.
    lbStations->clear();
    EditStateDialog::hideEvent(event);
}

void TfmEditStations::updateSelectionButtons()
{
    const bool selected = selectedItem(lbStations) != nullptr;
    btStationEdit->setEnabled(selected);
    btStationDelete->setEnabled(selected);
}

void TfmEditStations::openEditArea()
{
    // The list is disabled during an edit, so the selection and the item held in m_renaming cannot
    // change underneath it.
    lbStations->setEnabled(false);
    btNewStation->hide();
    btStationEdit->hide();
    btStationDelete->hide();
    gbStationEdit->show();
    stStationEdit->show();
    // Save waits for typed input, which the text handlers reveal. Close is hidden, so only Cancel
    // or Save ends the edit.
    btSave->hide();
    btClose->hide();
    setEditing(true);
}

void TfmEditStations::btNewStationClick()
{
    // A null m_renaming marks new-station mode; btSaveClick dispatches on it.
    m_renaming = nullptr;
    lbStations->clearSelection();
    // Clearing the current item keeps the new entry from being tied to any existing station.
    lbStations->setCurrentItem(nullptr);
    leStationName->clear();
    mStationNames->clear();
    lStationName->hide();
    leStationName->hide();
    cbStationNewLine->show();
    // The remember box keeps its state from the last entry, while the clear box is unticked each
    // time and shown only if remember is ticked.
    cbStationNewLineClear->setChecked(false);
    cbStationNewLineClear->setVisible(cbStationNewLine->isChecked());
    lStationNames->show();
    mStationNames->show();
    openEditArea();
    mStationNames->setFocus();
}

void TfmEditStations::btStationEditClick()
{
    QListWidgetItem *item = selectedItem(lbStations);
    // Nothing is selected, or an edit is already open: this path can also be reached by a
    // double-click, so it must return here.
    if (!item || isEditing())
        return;
    m_renaming = item;
    cbStationNewLine->hide();
    cbStationNewLineClear->hide();
    lStationNames->hide();
    mStationNames->hide();
    lStationName->show();
    leStationName->show();
    leStationName->setText(item->text());
    openEditArea();
    leStationName->setFocus();
    // The old name is preselected so that typing replaces it.
    leStationName->selectAll();
}

void TfmEditStations::btSaveClick()
{
    // Save is hidden outside an edit, but Enter can still reach this slot through the default
    // button.
    if (!isEditing())
        return;
    if (m_renaming)
        saveRename();
    else
        saveNewStations();
}

void TfmEditStations::saveNewStations()
{
    const bool remember = cbStationNewLine->isChecked();
    // Each line of the box is one candidate name. The clear flag is passed only when remembering
    // is on.
    const ResultOf<StationsAdded> saved = addTypedStations(m_dm, mStationNames->toPlainText().split(QLatin1Char('\n')),
                                                           remember, remember && cbStationNewLineClear->isChecked());
    // Each stored name is inserted at its sorted place in the list.
    for (const QString &name : saved.value.added)
        insertSorted(lbStations, name);
    // What could not be stored is left for the user to try again.
    mStationNames->setPlainText(
        (saved.value.notSaved.isEmpty() ? saved.value.typed : saved.value.notSaved).join(QLatin1Char('\n')));
    m_prompts.show(saved);
    // On success the area closes, and New takes focus only if something was added. On a partial
    // failure the area stays open, but the stored names are still noted as saved.
    if (saved)
        closeEditArea(!saved.value.added.isEmpty());
    else if (!saved.value.added.isEmpty())
        noteSaved(StepLines);
}

void TfmEditStations::saveRename()
{
    const QString oldName = m_renaming->text();
    const QString newName = trimName(leStationName->text());
    bool renamed = false;
    // An unchanged or blank name closes the edit without storing anything, and nothing is noted as
    // saved.
    if (newName != oldName && !newName.isEmpty()) {
        const Result result = renameStationAsTyped(m_dm, oldName, newName);
        m_prompts.show(result);
        // A name that could not be stored stays in the field, to be corrected or tried again.
        if (!result)
            return;
        // The old item is deleted and the new name is inserted at its sorted place, not edited in
        // place. m_renaming is cleared so it does not point at the deleted item.
        delete m_renaming;
        m_renaming = nullptr;
        insertSorted(lbStations, newName);
        renamed = true;
    }
    closeEditArea(renamed);
}

void TfmEditStations::cancelEdit()
{
    closeEditArea(false);
}

void TfmEditStations::closeEditArea(bool afterSave)
{
    // Cleared first, so no path that leaves editing keeps a pointer to a list item.
    m_renaming = nullptr;
    gbStationEdit->hide();
    stStationEdit->hide();
    lStationNames->hide();
    mStationNames->hide();
    lStationName->hide();
    leStationName->hide();
    btSave->hide();
    lbStations->setEnabled(true);
    btNewStation->show();
    btStationEdit->show();
    btStationDelete->show();
    btClose->show();
    setEditing(false);
    updateSelectionButtons();
    // Only a save that stored something moves focus to New and notes the change for StepLines.
    if (afterSave) {
        btNewStation->setFocus();
        noteSaved(StepLines);
    }
}

void TfmEditStations::btStationDeleteClick()
{
    QListWidgetItem *item = selectedItem(lbStations);
    if (!item || isEditing())
        return;
    const QString name = item->text();
    // The delete asks first; declining leaves the station and the list unchanged.
    if (!m_prompts.confirm(tr("Do you really want to delete the station %1?").arg(name), QString(), Risk::Destructive))
        return;
    const Result deleted = deleteStationNamed(m_dm, name);
    // The list item is removed only when the data module reports the delete succeeded; the result
    // is shown either way.
    if (deleted)
        delete item;
    m_prompts.show(deleted);
}

} // namespace corvetta
