/*
 * Keeps the project's lines in a sorted list and edits one line at a time in a group box that
 * stays hidden until New or Edit opens it. openEditArea and closeEditArea switch between the two
 * states and lock the list while an edit is open. m_editing holds the list item being changed, or
 * null for a new line. Save appears only once the name, the Standard box or the colour frame is
 * changed. btSaveClick then passes the old name, the trimmed new name and either no colour
 * (Standard) or the frame's colour to saveLineAsEdited.
 */
#include "network/editlines.h"

#include "base/prompts.h"
#include "storage/tdm1.h"
#include "widgets/colorchoiceframe.h"
#include "widgets/windowgeometry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvetta {

TfmEditLines::TfmEditLines(Tdm1 &dm, Prompts &prompts, QWidget *parent) : EditStateDialog(dm, prompts, parent)
{
    setObjectName(QStringLiteral("TfmEditLines"));
    setWindowTitle(tr("Edit lines"));
    resize(754, 535);
    rememberWindowGeometry(this, QStringLiteral("TfmEditLines"));

    lLines = named(new QLabel(tr("Lines:")), "lLines");
    lbLines = named(new QListWidget, "lbLines");
    lbLines->setSelectionMode(QAbstractItemView::SingleSelection);
    lLines->setBuddy(lbLines);
    btNewLine = named(new QPushButton(tr("New")), "btNewLine");
    btLineEdit = named(new QPushButton(tr("Edit")), "btLineEdit");
    btLineDelete = named(new QPushButton(tr("Delete")), "btLineDelete");

    gbLineEdit = named(new QGroupBox(tr("Edit line")), "gbLineEdit");
    stLineEdit = named(new QLabel(tr("Edit line details")), "stLineEdit");
    QFont heading = stLineEdit->font();
    heading.setBold(true);
    stLineEdit->setFont(heading);
    lLineName = new QLabel(tr("Name of line:"));
    leLineName = named(new QLineEdit, "leLineName");
    leLineName->setMaxLength(64);
    lLineName->setBuddy(leLineName);
    lStationList = named(new QLabel(tr("Stations:")), "lStationList");
    lbLineStations = named(new QListWidget, "lbLineStations");
    lbLineStations->setAccessibleName(tr("Stations of the line"));
    // The line's stations are only shown here; the list is disabled, so none can be picked or
    // changed in this dialog.
    lbLineStations->setEnabled(false);
    lLineColor = named(new QLabel(tr("Line color")), "lLineColor");
    cbStandardColor = named(new QCheckBox(tr("Standard")), "cbStandardColor");
    pLineColorChoice = named(new QWidget, "pLineColorChoice");
    // The frame sits inside pLineColorChoice, so showing or hiding that panel shows or hides the
    // colour choice with it.
    fLineColorChoice = new TFrameColorChoice2(&prompts, pLineColorChoice);
    fLineColorChoice->setObjectName(QStringLiteral("fLineColorChoice"));
    auto *panel = new QHBoxLayout(pLineColorChoice);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(fLineColorChoice);
    panel->addStretch();

    // The edit area keeps its room while hidden, so the list does not jump when it opens.
    QSizePolicy keepRoom = gbLineEdit->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    gbLineEdit->setSizePolicy(keepRoom);
    btSave = named(new QPushButton(tr("Save changes")), "btSave");
    btCancel = named(new QPushButton(tr("Close without save")), "btCancel");
    btClose = named(new QPushButton(tr("Close window")), "btClose");
    // Only Save is the default button; the others drop autoDefault so that focusing one of them
    // does not take Enter away from Save.
    btSave->setDefault(true);
    for (QPushButton *b : {btNewLine, btLineEdit, btLineDelete, btCancel, btClose})
        b->setAutoDefault(false);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btNewLine);
    listButtons->addWidget(btLineEdit);
    listButtons->addWidget(btLineDelete);
    listButtons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(lLines);
    left->addWidget(lbLines, 1);
    left->addLayout(listButtons);

    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(lLineColor);
    colorRow->addSpacing(8);
    colorRow->addWidget(cbStandardColor);
    colorRow->addStretch();
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btSave);
    editButtons->addWidget(btCancel);
    auto *edit = new QVBoxLayout(gbLineEdit);
    edit->addWidget(stLineEdit);
    edit->addWidget(lLineName);
    edit->addWidget(leLineName);
    edit->addWidget(lStationList);
    edit->addWidget(lbLineStations, 1);
    edit->addLayout(colorRow);
    edit->addWidget(pLineColorChoice);
    edit->addLayout(editButtons);

    auto *right = new QVBoxLayout;
    right->addWidget(gbLineEdit, 1);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(btClose);
    right->addLayout(closeRow);

    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right, 1);

    setTabOrder(lbLines, btNewLine);
    setTabOrder(btNewLine, btLineEdit);
    setTabOrder(btLineEdit, btLineDelete);
    setTabOrder(btLineDelete, leLineName);
    setTabOrder(leLineName, cbStandardColor);
    setTabOrder(cbStandardColor, fLineColorChoice);

    connect(btNewLine, &QPushButton::clicked, this, &TfmEditLines::btNewLineClick);
    connect(btLineEdit, &QPushButton::clicked, this, &TfmEditLines::btLineEditClick);
    connect(btLineDelete, &QPushButton::clicked, this, &TfmEditLines::btLineDeleteClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditLines::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditLines::cancelEdit);
    connect(btClose, &QPushButton::clicked, this, &TfmEditLines::close);
    connect(cbStandardColor, &QCheckBox::clicked, this, &TfmEditLines::cbStandardColorClick);
    connect(lbLines, &QListWidget::itemSelectionChanged, this, &TfmEditLines::updateSelectionButtons);
    connect(lbLines, &QListWidget::itemDoubleClicked, this, &TfmEditLines::btLineEditClick);
    // textEdited fires only for the user's typing, not for setText, so loading a line's name in
    // btLineEditClick leaves Save hidden while a real edit reveals it.
    connect(leLineName, &QLineEdit::textEdited, btSave, &QWidget::show);
    connect(fLineColorChoice, &TFrameColorChoice2::changed, btSave, &QWidget::show);

    // Starts with the edit area closed, and with Edit and Delete disabled because nothing is
    // selected yet.
    closeEditArea(false);
}

// Each time the window opens, any unfinished edit is dropped unsaved and the list is rebuilt from
// the stored lines, which hideEvent cleared.
void TfmEditLines::showEvent(QShowEvent *event)
{
    EditStateDialog::showEvent(event);
    closeEditArea(false);
    fillSorted(lbLines, lineNames(m_dm));
    updateSelectionButtons();
}

void TfmEditLines::hideEvent(QHideEvent *event)
{
    lbLines->clear();
    EditStateDialog::hideEvent(event);
}

void TfmEditLines::updateSelectionButtons()
{
    const bool selected = selectedItem(lbLines) != nullptr;
    btLineEdit->setEnabled(selected);
    btLineDelete->setEnabled(selected);
}

void TfmEditLines::showDefaultColorInFrame()
{
    // A line switched from "Standard" to a colour of its own starts from the default colour.
    showColor(defaultLineColor(m_dm));
}

// While editing, the list is disabled and its buttons hidden, so the item in m_editing cannot be
// changed or deleted underneath the edit; Close is hidden too, leaving Save and Cancel as the
// buttons that end it.
void TfmEditLines::openEditArea()
{
    lbLines->setEnabled(false);
    btNewLine->hide();
    btLineEdit->hide();
    btLineDelete->hide();
    gbLineEdit->show();
    stLineEdit->show();
    btSave->hide();
    btClose->hide();
    setEditing(true);
}

void TfmEditLines::btNewLineClick()
{
    // A null m_editing marks a new line, for which btSaveClick passes an empty old name.
    m_editing = nullptr;
    lbLines->clearSelection();
    lbLines->setCurrentItem(nullptr);
    leLineName->clear();
    lbLineStations->clear();
    // A new line starts on the standard colour with the colour panel hidden; the default colour is
    // already in the frame in case the user unchecks Standard.
    cbStandardColor->setChecked(true);
    showDefaultColorInFrame();
    pLineColorChoice->hide();
    openEditArea();
    leLineName->setFocus();
}

void TfmEditLines::btLineEditClick()
{
    QListWidgetItem *item = selectedItem(lbLines);
    // Also reached by double-clicking a line; ignored without a selection or while an edit is
    // open.
    if (!item || isEditing())
        return;
    m_editing = item;
    leLineName->setText(item->text());
    const int lineId = m_dm.LineIDByName(item->text());
    lbLineStations->clear();
    lbLineStations->addItems(lineStationNames(m_dm, lineId));

    // A line with a colour of its own shows it with Standard unchecked; otherwise the frame holds
    // the default colour and Standard is checked. setChecked does not emit clicked, so neither
    // branch shows Save.
    if (const auto own = ownLineColor(m_dm, lineId)) {
        showColor(*own);
        cbStandardColor->setChecked(false);
    } else {
        showDefaultColorInFrame();
        cbStandardColor->setChecked(true);
    }
    fLineColorChoice->show();
    pLineColorChoice->setVisible(!cbStandardColor->isChecked());
    openEditArea();
    leLineName->setFocus();
    leLineName->selectAll();
}

void TfmEditLines::cbStandardColorClick()
{
    // Runs only on the user's click, so switching Standard always counts as a change and shows
    // Save.
    pLineColorChoice->setVisible(!cbStandardColor->isChecked());
    fLineColorChoice->show();
    btSave->show();
}

void TfmEditLines::btSaveClick()
{
    if (!isEditing())
        return;
    // An own colour must first be accepted by the frame; if commitEdit fails, nothing is saved and
    // the edit stays open.
    if (!cbStandardColor->isChecked() && !fLineColorChoice->commitEdit())
        return;
    const std::optional<int> color =
        cbStandardColor->isChecked() ? std::nullopt : std::optional<int>(fLineColorChoice->colorValue());
    const QString oldName = m_editing ? m_editing->text() : QString();
    const ResultOf<LineSaved> saved = saveLineAsEdited(m_dm, oldName, trimName(leLineName->text()), color);
    if (!saved) {
        // Nothing was stored: the user keeps the edit area to try again.
        m_prompts.show(saved);
        return;
    }
    // A new or renamed line moves to its sorted place: the old item is deleted (nothing for a new
    // line, whose m_editing is null) and the saved name is inserted. Renaming U1 to U2 removes the
    // U1 entry and adds U2 where it sorts; a colour-only change leaves the list as it is.
    if (saved.value.name != oldName) {
        delete m_editing;
        m_editing = nullptr;
        insertSorted(lbLines, saved.value.name);
    }
    closeEditArea(true);
    m_prompts.show(saved);
}

void TfmEditLines::showColor(int color)
{
    // Takes red from the low byte, green from the next and blue from the third, so 0x804020 gives
    // red 32, green 64 and blue 128.
    fLineColorChoice->SetRGBColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

void TfmEditLines::cancelEdit()
{
    closeEditArea(false);
}

void TfmEditLines::closeEditArea(bool afterSave)
{
    m_editing = nullptr;
    leLineName->clear();
    gbLineEdit->hide();
    stLineEdit->hide();
    btSave->hide();
    lbLines->setEnabled(true);
    btNewLine->show();
    btLineEdit->show();
    btLineDelete->show();
    btClose->show();
    setEditing(false);
    updateSelectionButtons();
    // Only a successful save reaches noteSaved and moves focus to New; Cancel and the resets in
    // the constructor and showEvent pass false.
    if (afterSave) {
        btNewLine->setFocus();
        noteSaved(StepAssignStations);
    }
}

void TfmEditLines::btLineDeleteClick()
{
    QListWidgetItem *item = selectedItem(lbLines);
    if (!item || isEditing())
        return;
    const QString name = item->text();
    // Asks for confirmation as a destructive action; declining leaves everything as it was.
    if (!m_prompts.confirm(tr("Do you really want to delete the line %1?").arg(name), QString(), Risk::Destructive))
        return;
    const Result deleted = deleteLineNamed(m_dm, name);
    // The list entry is removed only when deleteLineNamed succeeds, and its result is shown either
    // way.
    if (deleted)
        delete item;
    m_prompts.show(deleted);
}

} // namespace corvetta
