/*
 * The station page of the line editor is a row of lists, buttons and text settings that passes
 * every user action to a StationEditor and then redraws itself from that editor. The constructor
 * builds the controls and calls refresh(). Each handler calls the editor, and refresh() copies the
 * editor's state back into the widgets while m_showing is set, so that its own changes to the
 * widgets are not taken as user actions. Clicks on the map wait in a single-shot timer: a second
 * click inside the wait runs automatic placement, and otherwise the held point goes to the editor
 * as a map click.
 */
#include "linemap/ui/editor/stationpage.h"

#include "base/prompts.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/pagepreview.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/ui/editor/pagewidgets.h"
#include "linemap/ui/editor/sectionpage.h"
#include "widgets/busycursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace corvetta {

namespace {

// The longest a click on the map waits for a second click.
constexpr int kLongestClickWait = 180;

} // namespace

TStationPage::TStationPage(Prompts *prompts, QWidget *parent) : EditorPageOf(prompts, parent)
{
    setObjectName(QStringLiteral("tsStationPrefs"));
    m_clickTimer.setSingleShot(true);
    // The wait is the system double-click interval, clamped to 1..180 ms. For example, a system
    // interval of 400 gives 180, so a single click reaches the editor at most 180 ms late. A
    // reported interval of 0 becomes 1.
    m_clickTimer.setInterval(std::clamp(QApplication::doubleClickInterval(), 1, kLongestClickWait));
    connect(&m_clickTimer, &QTimer::timeout, this, &TStationPage::mapClickTimedOut);
    buildControls();
    // No editor is attached yet, so refresh() takes its no-editor branches and shows empty,
    // disabled controls.
    refresh();
}

TStationPage::~TStationPage() = default;

void TStationPage::buildControls()
{
    auto *row = new QHBoxLayout(this);

    // The stations, the sections and the step size.
    lbStations = named(new QListWidget, "lbStations");
    lbStations->setMinimumWidth(90);
    lbStations->setToolTip(tr("The stations of the line; the right mouse button on the map selects the "
                              "next one"));
    // The stretch factor 1 gives the station list any spare width in the row.
    row->addLayout(labelledColumn(tr("&Stations:"), lbStations, tr("Stations")), 1);
    lbLineSections2 = named(new SectionList, "lbLineSections2");
    lbLineSections2->setFixedWidth(64);
    lbLineSections2->setToolTip(tr("The sections of the line; the current one again moves the station "
                                   "to its start, end or middle"));
    row->addLayout(labelledColumn(tr("Sectio&ns:"), lbLineSections2, tr("Sections")));
    lbStepSize2 = named(new QListWidget, "lbStepSize2");
    lbStepSize2->addItems(StationEditor::stepSizeEntries());
    lbStepSize2->setFixedWidth(56);
    lbStepSize2->setToolTip(tr("Raster cells per step"));
    row->addLayout(labelledColumn(tr("Ste&p:"), lbStepSize2, tr("Step size")));

    // On, Off, Hide all.
    auto *onColumn = new QVBoxLayout;
    rbStationOn = named(new QRadioButton, "rbStationOn");
    rbStationOff = named(new QRadioButton, "rbStationOff");
    setCaptionAndKeys(rbStationOn, tr("&On"), tr("Show the station on the map at the cursor"));
    setCaptionAndKeys(rbStationOff, tr("O&ff"), tr("Take the station off the map"));
    // The group makes On and Off exclusive; refresh() lifts that exclusivity briefly so that
    // neither button is checked.
    m_onOff = new QButtonGroup(this);
    m_onOff->addButton(rbStationOn);
    m_onOff->addButton(rbStationOff);
    bbStationsDeleteAll = named(new QPushButton, "bbStationsDeleteAll");
    setCaptionAndKeys(bbStationsDeleteAll, tr("&Hide all"), tr("Take every station of the line off the map"));
    onColumn->addWidget(rbStationOn);
    onColumn->addWidget(rbStationOff);
    onColumn->addWidget(bbStationsDeleteAll);
    onColumn->addStretch();
    row->addLayout(onColumn);

    // The compass, with "Auto" in its middle.
    bbStationAuto = named(new QPushButton, "bbStationAuto");
    setCaptionAndKeys(bbStationAuto, tr("&Auto"), tr("Place the current station automatically"),
                      tr("double click on the map"));
    // The direction buttons step the current station. The lambda checks m_editor because the
    // buttons exist before any editor is attached.
    row->addLayout(compassColumn(
        QStringLiteral("bbStationDir"),
        [this](TDirection dir) {
            if (m_editor)
                m_editor->step(dir);
        },
        bbStationAuto));

    // Distribute stations, Undo, Redo.
    bbStationsArrange = named(new QPushButton, "bbStationsArrange");
    setCaptionAndKeys(bbStationsArrange, tr("&Distribute stations"),
                      tr("Place every station that is not on the map along the line"));
    row->addLayout(undoColumn("bbUndoStation", "bbRedoStation", {bbStationsArrange}));

    // The text settings: one set of controls, the tab chooses the row they edit.
    m_textSettings = named(new QWidget, "gbStationTextSettings");
    auto *text = new QVBoxLayout(m_textSettings);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    // A single set of controls serves all three tabs. Switching tabs first commits the typed
    // offsets to the tab being left (see tabChanged).
    tcIndividualProperties = named(new QTabBar, "tcIndividualProperties");
    tcIndividualProperties->addTab(tr("Current station"));
    tcIndividualProperties->addTab(tr("Current section"));
    tcIndividualProperties->addTab(tr("Sections of same alignment"));
    tcIndividualProperties->setExpanding(false);
    tcIndividualProperties->setDrawBase(true);
    tcIndividualProperties->setAccessibleName(tr("Station text settings for"));
    tcIndividualProperties->setToolTip(tr("Where the settings below apply: the current station, its "
                                          "section, or every section of the line in its direction"));
    text->addWidget(tcIndividualProperties);
    auto *form = new QFormLayout;
    form->setContentsMargins(6, 4, 6, 0);
    form->setVerticalSpacing(3);
    cbStationDefaultProperties = named(new QCheckBox(tr("Use d&efaults")), "cbStationDefaultProperties");
    cbStationDefaultProperties->setToolTip(
        tr("Place the name as the map's settings say (Alt+E); untick to set it here"));
    form->addRow(cbStationDefaultProperties);
    cbStationTextPosition = named(new QComboBox, "cbStationTextPosition");
    cbStationTextPosition->setMinimumWidth(150);
    m_positionLabel = new QLabel(tr("Pos&ition"));
    m_positionLabel->setBuddy(cbStationTextPosition);
    form->addRow(m_positionLabel, cbStationTextPosition);
    eStationTextDistanceH = named(new QLineEdit, "eStationTextDistanceH");
    eStationTextDistanceV = named(new QLineEdit, "eStationTextDistanceV");
    m_offsetHLabel = new QLabel(tr("Hori&zontal text offset:"));
    m_offsetVLabel = new QLabel(tr("Ver&tical text offset:"));
    addOffsetFields(form, m_offsetHLabel, eStationTextDistanceH, m_offsetVLabel, eStationTextDistanceV);
    text->addLayout(form);
    text->addStretch();
    // In a narrow window the tabs scroll.
    tcIndividualProperties->setUsesScrollButtons(true);
    // The page keeps its layout while the settings are hidden for a station off the map.
    QSizePolicy keep = m_textSettings->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_textSettings->setSizePolicy(keep);
    row->addWidget(m_textSettings);

    // Save, Close without save.
    row->addLayout(saveColumn("bbSaveStation", "bbCancelStations", tr("Save the stations and their text settings"),
                              tr("Close the stations and forget their changes")));

    // These two buttons must not become the default button when they have focus, so Enter does not
    // hide or redistribute every station.
    for (QPushButton *b : {bbStationsDeleteAll, bbStationsArrange})
        b->setAutoDefault(false);

    // Every control forwards to the editor; refresh() shows the result.
    connect(lbStations, &QListWidget::currentRowChanged, this, [this](int r) {
        // m_showing blocks the row changes that refresh() makes itself. r is -1 when the list is
        // emptied. The comparison skips the station the editor already has as current.
        if (m_editor && !m_showing && r >= 0 && r != m_editor->currentStation())
            m_editor->selectStation(r);
    });
    // In click mode every click is reported, including one on the current row. Selecting the
    // current section again is how the station is moved on to the section's start, end or middle.
    connect(lbLineSections2, &SectionList::entryClicked, this, [this](int r) {
        if (m_editor && !m_showing)
            m_editor->selectSection(r);
    });
    connect(lbLineSections2, &QListWidget::currentRowChanged, this, [this](int r) {
        // Moving through the list with the keys.
        if (m_editor && !m_showing && r >= 0 && r != m_editor->currentSection())
            m_editor->selectSection(r);
    });
    // The row number is the step-size index, in the order given by
    // StationEditor::stepSizeEntries().
    connect(lbStepSize2, &QListWidget::currentRowChanged, this, [this](int r) {
        if (m_editor && !m_showing && r >= 0)
            m_editor->setStepSize(r);
    });
    // clicked is emitted only for user clicks and not for setChecked(), so refresh() cannot
    // trigger this handler and no m_showing check is needed.
    connect(rbStationOn, &QRadioButton::clicked, this, [this] {
        if (m_editor)
            m_editor->setStationOn(true);
        refresh(); // a refused choice shows what holds
    });
    connect(rbStationOff, &QRadioButton::clicked, this, [this] {
        if (m_editor)
            m_editor->setStationOn(false);
        refresh();
    });
    connect(bbStationsDeleteAll, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->hideAll();
    });
    connect(bbStationAuto, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->autoPlace();
    });
    connect(bbStationsArrange, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->distribute();
    });
    connect(tcIndividualProperties, &QTabBar::currentChanged, this, &TStationPage::tabChanged);
    // The refresh afterwards shows or hides the position and offset fields to match the new
    // setting.
    connect(cbStationDefaultProperties, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editor && !m_showing)
            m_editor->setUseDefaults(on);
        refresh();
    });
    // activated fires only on a user's choice, not when refresh() sets the current index.
    connect(cbStationTextPosition, &QComboBox::activated, this, [this](int i) {
        if (m_editor && !m_showing)
            m_editor->choosePosition(i);
    });
}

void TStationPage::attachEditor(MapDocument *document)
{
    // A click still held from before is dropped, so it never reaches the editor that replaces the
    // old one.
    m_clickTimer.stop();
    EditorPageOf::attachEditor(document);
    if (m_editor) {
        // While the direction question is asked, the canvas shows the names of the first and
        // last station at the line's ends.
        m_editor->setSwapHint([this](const SwapQuestion *) {
            if (m_doc)
                m_doc->notifyChanged();
        });
    }
}

bool TStationPage::open(int lineId)
{
    // Without an editor the page cannot open. Otherwise the editor's result goes through the
    // base's opened().
    return m_editor && opened(m_editor->open(lineId));
}

void TStationPage::refresh()
{
    // Every handler that checks m_showing ignores the signals raised between here and the end of
    // this method.
    m_showing = true;
    const StationEditor *e = m_editor.get();
    // When there is no editor or the editor is not open, the lists are emptied, set to row -1 and
    // disabled.
    const bool open = e && e->isOpen();

    showEntries(lbStations, open ? e->stationEntries() : QStringList());
    showCurrentRow(lbStations, open ? e->currentStation() : -1);
    lbStations->setEnabled(open);
    showEntries(lbLineSections2, open ? e->sectionEntries() : QStringList());
    showCurrentRow(lbLineSections2, open ? e->currentSection() : -1);
    lbLineSections2->setEnabled(open);
    // Without an editor the step list shows row 0, and the next line disables it.
    showCurrentRow(lbStepSize2, e ? e->stepSizeIndex() : 0);
    lbStepSize2->setEnabled(open && e->stepSizeEnabled());

    const bool hasStation = open && e->currentStation() >= 0;
    const bool on = hasStation && e->stationOn();
    // Neither is selected without a station.
    m_onOff->setExclusive(false);
    rbStationOn->setChecked(on);
    rbStationOff->setChecked(hasStation && !on);
    m_onOff->setExclusive(true);
    // Putting a station on the map also needs a current section; taking one off needs only the
    // station.
    rbStationOn->setEnabled(hasStation && e->currentSection() >= 0);
    rbStationOff->setEnabled(hasStation);
    bbStationsDeleteAll->setEnabled(open && !e->stationEntries().isEmpty());
    showDirectionButtons([&](TDirection dir) { return open && e->directionEnabled(dir); });
    // Both automatic placement and distribution need at least one section to place stations along.
    const bool placeable = open && !e->sectionEntries().isEmpty();
    bbStationAuto->setEnabled(placeable && hasStation);
    bbStationsArrange->setEnabled(placeable && !e->stationEntries().isEmpty());
    showUndoButtons(open);

    // The text settings of the current tab, shown while the station is on the map.
    const bool textShown = open && e->textSettingsVisible();
    // The hidden panel keeps its space because of the retain-size policy set in buildControls().
    m_textSettings->setVisible(textShown);
    if (textShown) {
        tcIndividualProperties->setCurrentIndex(int(e->textTab()));
        const StationTextView v = e->textView();
        cbStationDefaultProperties->setChecked(v.useDefaults);
        showEntries(cbStationTextPosition, v.entries);
        // Index -1 leaves the combo box blank while the defaults apply.
        cbStationTextPosition->setCurrentIndex(v.useDefaults ? -1 : v.selected);
        showOffset(eStationTextDistanceH, v.offsetX);
        showOffset(eStationTextDistanceV, v.offsetY);
        // With defaults on, only the checkbox stays visible in the panel.
        for (QWidget *w :
             std::initializer_list<QWidget *>{m_positionLabel, cbStationTextPosition, m_offsetHLabel,
                                              eStationTextDistanceH, m_offsetVLabel, eStationTextDistanceV})
            w->setVisible(!v.useDefaults);
    }

    showSaveButtons(open);
    m_showing = false;
}

// --- what the canvas shows -------------------------------------------------------------------

PreviewOverlay TStationPage::overlay() const
{
    return m_editor ? stationPreviewOverlay(*m_editor) : PreviewOverlay();
}

PreviewCursor TStationPage::cursor() const
{
    // The cursor is drawn with the width from the document's LineDrawWidth preference.
    return m_editor ? stationPreviewCursor(*m_editor, m_doc->prefs().LineDrawWidth) : PreviewCursor();
}

QString TStationPage::statusText() const
{
    return isOpen() ? m_editor->statusText() : QString();
}

QString TStationPage::lineCaption() const
{
    return isOpen() ? m_editor->lineCaption() : QString();
}

TColor TStationPage::lineColor() const
{
    // With no open line the colour is 0.
    return isOpen() ? m_editor->lineState().AktLineColor : 0;
}

// --- keys and clicks -------------------------------------------------------------------------

void TStationPage::canvasClicked(QPoint mapPoint)
{
    if (!isOpen())
        return;
    // A second click within the wait is a double click: "Auto".
    if (m_clickTimer.isActive()) {
        m_clickTimer.stop();
        m_editor->autoPlace();
        return;
    }
    m_pendingClick = mapPoint;
    m_clickTimer.start();
}

void TStationPage::canvasDoubleClicked(QPoint mapPoint)
{
    // The position is not needed, because "Auto" places the current station wherever it belongs.
    Q_UNUSED(mapPoint);
    // Reported after its button went down; that click has already run "Auto" unless the
    // system reported it as a double click only.
    if (isOpen() && m_clickTimer.isActive()) {
        m_clickTimer.stop();
        m_editor->autoPlace();
    }
}

void TStationPage::canvasReleased(QPoint mapPoint, Qt::MouseButton button)
{
    Q_UNUSED(mapPoint);
    // The right mouse button selects the next station.
    if (button == Qt::RightButton && isOpen())
        m_editor->selectNextStation();
}

void TStationPage::mapClickTimedOut()
{
    // The point sent is the first click's. The editor may have closed during the wait, so it is
    // checked again here.
    if (isOpen())
        m_editor->clickMap(m_pendingClick.x(), m_pendingClick.y());
}

// --- text settings -----------------------------------------------------------------------------

void TStationPage::tabChanged(int index)
{
    // refresh() sets the current tab itself, and m_showing keeps that from committing offsets or
    // setting the tab back on the editor.
    if (!m_editor || m_showing || index < 0)
        return;
    // What was typed into an offset field belongs to the tab being left.
    commitTypedOffsets();
    // The tab index maps directly onto StationTextTab, in the order the tabs were added: station,
    // section, sections of same alignment.
    m_editor->setTextTab(StationTextTab(index));
}

// --- save and cancel ---------------------------------------------------------------------------

void TStationPage::saveClick()
{
    if (!isOpen())
        return;
    // A held map click is dropped so that it is not applied after saving.
    m_clickTimer.stop();
    // Offsets typed but not yet committed would be lost from the save otherwise.
    commitTypedOffsets();
    BusyCursor busy;
    const Result saved = m_editor->save();
    // The busy cursor ends before finishSave(), which reports the result.
    busy.done();
    finishSave(saved);
}

void TStationPage::cancelClick()
{
    if (!isOpen())
        return;
    // A held click is dropped so that it does not reach an editor whose changes were just
    // forgotten.
    m_clickTimer.stop();
    finishCancel(m_editor->cancel());
}

// This is the one explicit instantiation of the page base for StationEditor, made in this source
// file.
template class EditorPageOf<StationEditor>;

} // namespace corvetta
