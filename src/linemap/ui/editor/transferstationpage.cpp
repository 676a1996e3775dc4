/*
 * Builds the page that sets where the names of the map's transfer stations stand: a station list,
 * a group of text settings, and undo and save columns. Each user action goes to the
 * TransferStationEditor held by the page base, and refresh() then rereads the editor's state into
 * every control. While refresh() fills the widgets, m_showing is true, and each handler checks it,
 * so filling a control never sends a change back to the editor. Offsets typed into the fields
 * reach the editor through commitTypedOffsets(), which runs before the selection changes and
 * before a save.
 */
#include "linemap/ui/editor/transferstationpage.h"

#include "base/prompts.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/pagepreview.h"
#include "linemap/editor/transferstationeditor.h"
#include "linemap/ui/editor/pagewidgets.h"
#include "linemap/ui/editor/sectionpage.h"
#include "widgets/busycursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace corvetta {

TMultiStationPage::TMultiStationPage(Prompts *prompts, QWidget *parent) : EditorPageOf(prompts, parent)
{
    setObjectName(QStringLiteral("tsMultiStationPrefs"));
    buildControls();
    // No editor is attached yet, so this refresh shows an empty, disabled list and a disabled
    // properties group.
    refresh();
}

TMultiStationPage::~TMultiStationPage() = default;

void TMultiStationPage::buildControls()
{
    auto *row = new QHBoxLayout(this);

    lbMultiStations = named(new QListWidget, "lbMultiStations");
    lbMultiStations->setMinimumWidth(200);
    // The list takes two parts of the spare width and the properties group three.
    row->addLayout(labelledColumn(tr("&Transfer stations"), lbMultiStations, tr("Transfer stations")), 2);

    gbMultiStationProperties = named(new QGroupBox(tr("Properties for transfer stations")), "gbMultiStationProperties");
    auto *form = new QFormLayout(gbMultiStationProperties);
    form->setVerticalSpacing(3);
    cbMultiStationDefaultProperties = named(new QCheckBox(tr("Use d&efaults")), "cbMultiStationDefaultProperties");
    cbMultiStationDefaultProperties->setToolTip(
        tr("Place the name as the map's settings say (Alt+E); untick to set it here"));
    form->addRow(cbMultiStationDefaultProperties);
    cbMultiStationPosition = named(new QComboBox, "cbMultiStationPosition");
    cbMultiStationAlign = named(new QComboBox, "cbMultiStationAlign");
    cbMultiStationDirection = named(new QComboBox, "cbMultiStationDirection");
    // Alignment entries are fixed and filled once here. Position entries are filled on the first
    // refresh, and direction entries come from each station's view.
    cbMultiStationAlign->addItems(TransferStationEditor::alignmentEntries());
    m_positionLabel = new QLabel(tr("Position of station te&xt:"));
    m_alignLabel = new QLabel(tr("Text p&lacement:"));
    m_directionLabel = new QLabel(tr("Text &direction:"));
    for (auto [label, box] : {std::pair{m_positionLabel, cbMultiStationPosition},
                              {m_alignLabel, cbMultiStationAlign},
                              {m_directionLabel, cbMultiStationDirection}}) {
        label->setBuddy(box);
        box->setMinimumWidth(150);
        form->addRow(label, box);
    }
    eMultiStationTextDistanceH = named(new QLineEdit, "eMultiStationTextDistanceH");
    eMultiStationTextDistanceV = named(new QLineEdit, "eMultiStationTextDistanceV");
    m_offsetHLabel = new QLabel(tr("&Horizontal placement"));
    m_offsetVLabel = new QLabel(tr("Vert&ical placement:"));
    addOffsetFields(form, m_offsetHLabel, eMultiStationTextDistanceH, m_offsetVLabel, eMultiStationTextDistanceV);
    row->addWidget(gbMultiStationProperties, 3);

    row->addLayout(undoColumn("bbUndoMultiStation", "bbRedoMultiStation"));
    row->addLayout(saveColumn("bbSaveMultiStations", "bbCancelMultiStations", tr("Save the transfer station texts"),
                              tr("Close the transfer stations and forget their changes")));
    row->addStretch(1);

    // Offsets typed for the old station are committed before the editor moves on, so they reach
    // the station they were typed for. The check r >= 0 ignores the -1 the list reports when it is
    // cleared.
    connect(lbMultiStations, &QListWidget::currentRowChanged, this, [this](int r) {
        if (m_editor && !m_showing && r >= 0) {
            commitTypedOffsets();
            m_editor->selectStation(r);
        }
    });
    // clicked is emitted only by the user, not by setChecked in refresh. refresh() runs even when
    // the editor refuses or is missing, so the box snaps back to what the editor says.
    connect(cbMultiStationDefaultProperties, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editor && !m_showing)
            m_editor->setUseDefaults(on);
        refresh();
    });
    connect(cbMultiStationPosition, &QComboBox::activated, this, [this](int i) {
        if (m_editor && !m_showing)
            m_editor->changePosition(i);
    });
    connect(cbMultiStationAlign, &QComboBox::activated, this, [this](int i) {
        if (m_editor && !m_showing)
            m_editor->changeAlignment(i);
        refresh(); // a fixed alignment stays
    });
    connect(cbMultiStationDirection, &QComboBox::activated, this, [this](int i) {
        if (m_editor && !m_showing)
            m_editor->changeDirection(i);
    });
}

bool TMultiStationPage::open(int lineId)
{
    Q_UNUSED(lineId);
    // Without an attached editor the page cannot open.
    if (!m_editor)
        return false;
    if (!m_editor->open()) {
        // No station of the map is served by two lines: nothing to set.
        if (m_prompts)
            m_prompts->beep();
        return false;
    }
    refresh();
    return true;
}

void TMultiStationPage::refresh()
{
    m_showing = true;
    const TransferStationEditor *e = m_editor.get();
    // Every control below is filled from either the open editor or an empty default view. The page
    // never shows stale editor data once the editor is closed.
    const bool open = e && e->isOpen();

    showEntries(lbMultiStations, open ? e->stationEntries() : QStringList());
    showCurrentRow(lbMultiStations, open ? e->currentStation() : -1);
    lbMultiStations->setEnabled(open);

    const TransferStationView v = open ? e->view() : TransferStationView();
    gbMultiStationProperties->setEnabled(open);
    cbMultiStationDefaultProperties->setChecked(v.useDefaults);
    // Filled only on the first refresh; the count check keeps the entries from being added twice.
    if (cbMultiStationPosition->count() == 0)
        cbMultiStationPosition->addItems(TransferStationEditor::positionEntries());
    // Without a row of its own the lists and fields are cleared and hidden.
    cbMultiStationPosition->setCurrentIndex(v.useDefaults ? -1 : v.position);
    cbMultiStationAlign->setCurrentIndex(v.useDefaults ? -1 : v.alignment);
    // Alignment can be chosen only when the station has its own settings and the editor's view
    // allows it.
    cbMultiStationAlign->setEnabled(!v.useDefaults && v.alignmentEnabled);
    // The direction entries change from station to station, so the list is rebuilt on every
    // refresh.
    showEntries(cbMultiStationDirection, v.useDefaults ? QStringList() : v.directions);
    cbMultiStationDirection->setCurrentIndex(v.useDefaults ? -1 : v.direction);
    showOffset(eMultiStationTextDistanceH, v.useDefaults ? QString() : v.offsetX);
    showOffset(eMultiStationTextDistanceV, v.useDefaults ? QString() : v.offsetY);
    // Labels are hidden together with their fields so that whole form rows disappear, not just the
    // inputs.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_positionLabel, cbMultiStationPosition, m_alignLabel, cbMultiStationAlign,
                                          m_directionLabel, cbMultiStationDirection, m_offsetHLabel,
                                          eMultiStationTextDistanceH, m_offsetVLabel, eMultiStationTextDistanceV})
        w->setVisible(!v.useDefaults);

    showUndoButtons(open);
    showSaveButtons(open);
    // Reset last; no path through refresh() returns early, so the flag cannot stay set.
    m_showing = false;
}

// --- what the canvas shows -------------------------------------------------------------------

PreviewOverlay TMultiStationPage::overlay() const
{
    return PreviewOverlay(); // the whole map as it stands, no line open
}

PreviewCursor TMultiStationPage::cursor() const
{
    // Without an editor the canvas gets an empty cursor. Otherwise the cursor is drawn at the
    // map's line width.
    return m_editor ? transferStationPreviewCursor(*m_editor, m_doc->prefs().LineDrawWidth) : PreviewCursor();
}

QString TMultiStationPage::statusText() const
{
    if (!isOpen())
        return QString();
    // Coordinates are shown only when the editor reports a point for the chosen station.
    const std::optional<QPoint> at = m_editor->stationPoint();
    return at ? tr("Cursor position (x,y): [%1, %2]").arg(at->x()).arg(at->y()) : QString();
}

QString TMultiStationPage::lineCaption() const
{
    // The page belongs to the whole map rather than one line, so it has no caption and its colour
    // is 0.
    return QString();
}

TColor TMultiStationPage::lineColor() const
{
    return 0;
}

// --- offsets, save, cancel -------------------------------------------------------------------

void TMultiStationPage::saveClick()
{
    if (!isOpen())
        return;
    // The fields may hold offsets not yet sent to the editor; they are committed first so the save
    // includes them.
    commitTypedOffsets();
    BusyCursor busy;
    const Result saved = m_editor->save();
    // The busy cursor ends before finishSave() reports the result.
    busy.done();
    finishSave(saved);
}

void TMultiStationPage::cancelClick()
{
    if (!isOpen())
        return;
    // The editor's cancel result decides what finishCancel() does with the page.
    finishCancel(m_editor->cancel());
}

// The one explicit instantiation that the header's extern template declaration refers to.
template class EditorPageOf<TransferStationEditor>;

} // namespace corvetta
