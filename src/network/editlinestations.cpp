/*
 * Assigns an ordered list of stations to one line. The lines list opens the assignment area for
 * the selected line and loads its current stations into lbLineStations. The offered list shows
 * either every station, sorted, or the names from recallListNames. Radio buttons choose between
 * them, and their setting lives in the static s_offerNewStations, so it carries over to every
 * editor opened later in the run. Offered stations are inserted after the current assigned one,
 * the assigned list can be reordered or thinned, and Save sends the names in their shown order to
 * assignLineStations. updateAssignButtons recomputes the assignment buttons from both lists'
 * selection and row signals.
 */
#include "network/editlinestations.h"

#include "base/prompts.h"
#include "storage/tdm1.h"
#include "widgets/windowgeometry.h"

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvetta {

// Shared by all instances; false means the offered list shows all stations, which is what the
// first editor of a run starts with.
bool TfmEditLineStations::s_offerNewStations = false;

TfmEditLineStations::TfmEditLineStations(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : EditStateDialog(dm, prompts, parent)
{
    setObjectName(QStringLiteral("TfmEditLineStations"));
    setWindowTitle(tr("Assign stations to line"));
    resize(754, 537);
    rememberWindowGeometry(this, QStringLiteral("TfmEditLineStations"));

    lLinien = named(new QLabel(tr("Lines")), "lLinien");
    lbLines = named(new QListWidget, "lbLines");
    lbLines->setSelectionMode(QAbstractItemView::SingleSelection);
    lLinien->setBuddy(lbLines);
    btStationEdit = named(new QPushButton(QStringLiteral(">>")), "btStationEdit");
    btStationEdit->setToolTip(tr("Assign stations to the selected line"));
    // The arrow buttons show only arrows, so their accessible names repeat the tooltips.
    btStationEdit->setAccessibleName(btStationEdit->toolTip());

    gbLineAssign = named(new QGroupBox(tr("Assign stations")), "gbLineAssign");
    gbStations = named(new QGroupBox(tr("Existing stations")), "gbStations");
    rbAllStations = named(new QRadioButton(tr("All stations")), "rbAllStations");
    rbNewStations = named(new QRadioButton(tr("New stations")), "rbNewStations");
    lbStations = named(new QListWidget, "lbStations");
    lbStations->setAccessibleName(tr("Existing stations"));
    // Several offered stations can be selected and added in one step.
    lbStations->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btSelectAllStations = named(new QPushButton(tr("Select all")), "btSelectAllStations");
    btStationToLine = named(new QPushButton(QStringLiteral(">>")), "btStationToLine");
    btStationToLine->setToolTip(tr("Add the selected stations to the line"));
    btStationToLine->setAccessibleName(btStationToLine->toolTip());
    for (QPushButton *arrow : {btStationEdit, btStationToLine})
        arrow->setMaximumWidth(arrow->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 28);

    gbLineStations = named(new QGroupBox(tr("Assigned stations")), "gbLineStations");
    lLineName = named(new QLabel, "lLineName");
    lLineName->setWordWrap(true);
    lLineName->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFBF0; color: #800000; font-size: 17px; padding: 2px; }"));
    lbLineStations = named(new QListWidget, "lbLineStations");
    lbLineStations->setAccessibleName(tr("Assigned stations"));
    // One assigned station at a time is moved or deleted, and new ones go in after it.
    lbLineStations->setSelectionMode(QAbstractItemView::SingleSelection);
    btStationUp = named(new QPushButton, "btStationUp");
    btStationUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btStationUp->setToolTip(tr("Move up"));
    btStationUp->setAccessibleName(tr("Move the selected station up"));
    btStationDown = named(new QPushButton, "btStationDown");
    btStationDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btStationDown->setToolTip(tr("Move down"));
    btStationDown->setAccessibleName(tr("Move the selected station down"));
    btDeleteStation = named(new QPushButton(tr("Delete")), "btDeleteStation");

    // The edit area keeps its room while hidden, so the list does not jump when it opens.
    QSizePolicy keepRoom = gbLineAssign->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    gbLineAssign->setSizePolicy(keepRoom);
    btSave = named(new QPushButton(tr("Save changes")), "btSave");
    btCancel = named(new QPushButton(tr("Close without save")), "btCancel");
    btClose = named(new QPushButton(tr("Close window")), "btClose");
    btSave->setDefault(true);
    for (QPushButton *b : {btStationEdit, btSelectAllStations, btStationToLine, btStationUp, btStationDown,
                           btDeleteStation, btCancel, btClose})
        b->setAutoDefault(false);

    // Lines | >> | [ offered stations | >> | assigned stations ]
    auto *lines = new QVBoxLayout;
    lines->addWidget(lLinien);
    lines->addWidget(lbLines, 1);
    auto *openColumn = new QVBoxLayout;
    openColumn->addStretch();
    openColumn->addWidget(btStationEdit);
    openColumn->addStretch();

    auto *offered = new QVBoxLayout(gbStations);
    auto *modes = new QHBoxLayout;
    modes->addWidget(rbAllStations);
    modes->addWidget(rbNewStations);
    modes->addStretch();
    offered->addLayout(modes);
    offered->addWidget(lbStations, 1);
    offered->addWidget(btSelectAllStations, 0, Qt::AlignLeft);
    auto *addColumn = new QVBoxLayout;
    addColumn->addStretch();
    addColumn->addWidget(btStationToLine);
    addColumn->addStretch();

    auto *moveColumn = new QVBoxLayout;
    moveColumn->addStretch();
    moveColumn->addWidget(btStationUp);
    moveColumn->addWidget(btStationDown);
    moveColumn->addStretch();
    auto *assignedList = new QHBoxLayout;
    assignedList->addWidget(lbLineStations, 1);
    assignedList->addLayout(moveColumn);
    auto *assigned = new QVBoxLayout(gbLineStations);
    assigned->addWidget(lLineName);
    assigned->addLayout(assignedList, 1);
    assigned->addWidget(btDeleteStation, 0, Qt::AlignLeft);

    auto *assignLists = new QHBoxLayout;
    assignLists->addWidget(gbStations, 1);
    assignLists->addLayout(addColumn);
    assignLists->addWidget(gbLineStations, 1);
    auto *assignButtons = new QHBoxLayout;
    assignButtons->addStretch();
    assignButtons->addWidget(btSave);
    assignButtons->addWidget(btCancel);
    auto *assign = new QVBoxLayout(gbLineAssign);
    assign->addLayout(assignLists, 1);
    assign->addLayout(assignButtons);

    auto *top = new QHBoxLayout;
    top->addLayout(lines, 1);
    top->addLayout(openColumn);
    top->addWidget(gbLineAssign, 3);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(btClose);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(closeRow);

    setTabOrder(lbLines, btStationEdit);
    setTabOrder(btStationEdit, rbAllStations);
    setTabOrder(rbAllStations, rbNewStations);
    setTabOrder(rbNewStations, lbStations);
    setTabOrder(lbStations, btSelectAllStations);
    setTabOrder(btSelectAllStations, btStationToLine);
    setTabOrder(btStationToLine, lbLineStations);
    setTabOrder(lbLineStations, btStationUp);
    setTabOrder(btStationUp, btStationDown);
    setTabOrder(btStationDown, btDeleteStation);
    setTabOrder(btDeleteStation, btSave);
    setTabOrder(btSave, btCancel);
    setTabOrder(btCancel, btClose);

    connect(btStationEdit, &QPushButton::clicked, this, &TfmEditLineStations::btStationEditClick);
    connect(lbLines, &QListWidget::itemDoubleClicked, this, &TfmEditLineStations::btStationEditClick);
    connect(lbLines, &QListWidget::itemSelectionChanged, this,
            [this] { btStationEdit->setEnabled(selectedItem(lbLines) != nullptr); });
    (s_offerNewStations ? rbNewStations : rbAllStations)->setChecked(true);
    // Connected after the initial check, so a new editor keeps the run's choice.
    connect(rbAllStations, &QRadioButton::toggled, this, [this](bool all) {
        // Radio buttons with the same parent are exclusive, so checking New unchecks All and also
        // emits toggled(false) here; this one connection serves both buttons.
        s_offerNewStations = !all;
        fillOfferedStations();
    });
    connect(btSelectAllStations, &QPushButton::clicked, this, &TfmEditLineStations::btSelectAllStationsClick);
    connect(btStationToLine, &QPushButton::clicked, this, &TfmEditLineStations::btStationToLineClick);
    connect(lbStations, &QListWidget::itemDoubleClicked, this, &TfmEditLineStations::btStationToLineClick);
    connect(btStationUp, &QPushButton::clicked, this, &TfmEditLineStations::btStationUpClick);
    connect(btStationDown, &QPushButton::clicked, this, &TfmEditLineStations::btStationDownClick);
    connect(btDeleteStation, &QPushButton::clicked, this, &TfmEditLineStations::btDeleteStationClick);
    // The buttons of the assignment can act only on what is there and selected.
    for (QListWidget *list : {lbStations, lbLineStations}) {
        connect(list, &QListWidget::itemSelectionChanged, this, &TfmEditLineStations::updateAssignButtons);
        // The model's row and reset signals catch fills, inserts, removals and clears that may not
        // change the selection.
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, &TfmEditLineStations::updateAssignButtons);
        connect(list->model(), &QAbstractItemModel::rowsRemoved, this, &TfmEditLineStations::updateAssignButtons);
        connect(list->model(), &QAbstractItemModel::modelReset, this, &TfmEditLineStations::updateAssignButtons);
    }
    connect(btSave, &QPushButton::clicked, this, &TfmEditLineStations::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditLineStations::cancelEdit);
    connect(btClose, &QPushButton::clicked, this, &TfmEditLineStations::close);

    closeAssignArea(false);
}

// Cuts the connections to this dialog from both the widgets and their models, which are separate
// objects.
TfmEditLineStations::~TfmEditLineStations()
{
    // The lists empty themselves as they go; the buttons are gone by then.
    for (QListWidget *list : {lbStations, lbLineStations}) {
        list->disconnect(this);
        list->model()->disconnect(this);
    }
}

void TfmEditLineStations::updateAssignButtons()
{
    // Select all needs offered stations, and >> needs at least one of them selected. With three
    // assigned stations and row 2 selected, Up and Delete are on and Down is off, since 2 is the
    // last row; with none selected the row is -1 and all three are off.
    btSelectAllStations->setEnabled(lbStations->count() > 0);
    btStationToLine->setEnabled(!lbStations->selectedItems().isEmpty());
    const QListWidgetItem *current = selectedItem(lbLineStations);
    const int row = current ? lbLineStations->row(current) : -1;
    btStationUp->setEnabled(row > 0);
    btStationDown->setEnabled(row >= 0 && row < lbLineStations->count() - 1);
    btDeleteStation->setEnabled(row >= 0);
}

void TfmEditLineStations::showEvent(QShowEvent *event)
{
    EditStateDialog::showEvent(event);
    closeAssignArea(false);
    fillSorted(lbLines, lineNames(m_dm));
    // >> stays disabled until a line is selected, and the selection handler then enables it.
    btStationEdit->setEnabled(false);
    // The shared choice may have changed while this window was hidden. Blocking toggled while
    // restoring it keeps the handler from filling the list, so the list is filled once below.
    const QSignalBlocker block(rbAllStations);
    (s_offerNewStations ? rbNewStations : rbAllStations)->setChecked(true);
    fillOfferedStations();
}

void TfmEditLineStations::hideEvent(QHideEvent *event)
{
    // Only the lines list is cleared; the next showEvent refills the offered list.
    lbLines->clear();
    EditStateDialog::hideEvent(event);
}

void TfmEditLineStations::fillOfferedStations()
{
    // All stations come sorted; the recalled names keep the order recallListNames returns.
    if (!s_offerNewStations) {
        fillSorted(lbStations, stationNames(m_dm));
        return;
    }
    lbStations->clear();
    lbStations->addItems(recallListNames(m_dm));
}

void TfmEditLineStations::btStationEditClick()
{
    QListWidgetItem *item = selectedItem(lbLines);
    if (!item || isEditing())
        return;
    // The name is kept for btSaveClick, and the lines list is disabled so the line cannot change
    // during the assignment.
    m_lineName = item->text();
    lbLines->setEnabled(false);
    btStationEdit->hide();
    lLineName->setText(tr("Line %1").arg(m_lineName));
    lbLineStations->clear();
    // The assigned list starts from the line's stored stations in their order; Save stays hidden
    // until something is added, moved or deleted.
    lbLineStations->addItems(lineStationNames(m_dm, m_dm.LineIDByName(m_lineName)));
    gbLineAssign->show();
    btSave->hide();
    btClose->hide();
    setEditing(true);
    lbStations->setFocus();
}

void TfmEditLineStations::btSelectAllStationsClick()
{
    lbStations->selectAll();
    lbStations->setFocus();
}

void TfmEditLineStations::btStationToLineClick()
{
    if (!isEditing())
        return;
    bool added = false;
    // Selected offered stations are taken in list order. Each is inserted right after the current
    // assigned station and then made current, so a multiple selection lands as one block in its
    // own order. With A, B, C assigned and B current, adding X and Y gives A, B, X, Y, C; with no
    // current station they are appended. Names go in whether or not the line already holds them.
    for (int i = 0; i < lbStations->count(); ++i) {
        if (!lbStations->item(i)->isSelected())
            continue;
        const QString name = lbStations->item(i)->text();
        const QListWidgetItem *current = selectedItem(lbLineStations);
        const int at = current ? lbLineStations->row(current) + 1 : lbLineStations->count();
        lbLineStations->insertItem(at, name);
        lbLineStations->setCurrentRow(at);
        added = true;
    }
    // Save appears only if at least one station was added.
    if (added)
        btSave->show();
    lbStations->setFocus();
}

void TfmEditLineStations::moveSelected(int by)
{
    QListWidgetItem *item = selectedItem(lbLineStations);
    if (!item)
        return;
    const int from = lbLineStations->row(item);
    const int to = from + by;
    // A move past either end is ignored, so Up on the first station and Down on the last do
    // nothing.
    if (to < 0 || to >= lbLineStations->count())
        return;
    // Taking the item shortens the list by one, so inserting at to puts it exactly there. Moving B
    // down in A, B, C takes it out (A, C) and inserts it at row 2, giving A, C, B.
    lbLineStations->insertItem(to, lbLineStations->takeItem(from));
    lbLineStations->setCurrentRow(to);
    // Refreshes Up and Down for the station's new row.
    updateAssignButtons();
    btSave->show();
}

void TfmEditLineStations::btStationUpClick()
{
    moveSelected(-1);
}
void TfmEditLineStations::btStationDownClick()
{
    moveSelected(1);
}

void TfmEditLineStations::btDeleteStationClick()
{
    QListWidgetItem *item = selectedItem(lbLineStations);
    if (!item)
        return;
    const int row = lbLineStations->row(item);
    // Removes the station from this line's list only; nothing is stored until Save.
    delete lbLineStations->takeItem(row);
    if (lbLineStations->count() > 0)
        lbLineStations->setCurrentRow(qMin(row, lbLineStations->count() - 1));
    btSave->show();
}

void TfmEditLineStations::btSaveClick()
{
    if (!isEditing())
        return;
    QStringList names;
    // The list's display order becomes the line's station order.
    for (int i = 0; i < lbLineStations->count(); ++i)
        names.append(lbLineStations->item(i)->text());
    const Result saved = assignLineStations(m_dm, m_lineName, names);
    // The result is shown whether or not saving succeeded.
    m_prompts.show(saved);
    // A failed step keeps the assignment open, so the user's order is not lost silently.
    if (saved)
        closeAssignArea(true);
}

void TfmEditLineStations::cancelEdit()
{
    closeAssignArea(false);
}

void TfmEditLineStations::closeAssignArea(bool afterSave)
{
    // lbLineStations and m_lineName are left as they are; the next btStationEditClick reloads
    // both.
    gbLineAssign->hide();
    lbLines->setEnabled(true);
    btStationEdit->show();
    btClose->show();
    btSave->hide();
    setEditing(false);
    btStationEdit->setFocus();
    // Only a successful save reaches noteSaved; Cancel and the resets in the constructor and
    // showEvent pass false.
    if (afterSave)
        noteSaved(StepLineMaps);
}

} // namespace corvetta
