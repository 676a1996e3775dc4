/*
 * A page for editing the sections of one line. It shows a section list, step sizes, the Draw, Move
 * and Adjust modes, a compass with Start/Stop in its middle, delete, undo and save buttons, and
 * the line's colour controls. Each handler passes the user's action to the SectionEditor, and
 * refresh() rewrites every control from the editor's state. m_showing is set during refresh, so
 * the signals controls send while being filled are not taken as user actions. SectionList either
 * behaves as a normal Qt list or, in click mode, only reports clicked rows, leaving the editor to
 * decide the selection.
 */
#include "linemap/ui/editor/sectionpage.h"

#include "base/prompts.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/editor/sectionpreview.h"
#include "linemap/route/routeproject.h"
#include "linemap/ui/editor/pagewidgets.h"
#include "storage/tdm1.h"
#include "widgets/busycursor.h"
#include "widgets/colorchoiceframe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>

namespace corvetta {

namespace {

// The captions the editor gives, with their mnemonics.
QString withMnemonic(const QString &caption)
{
    // The editor names its captions in English; the page shows them in the window's language.
    const QHash<QString, QString> marked{
        {QStringLiteral("Start"), TSectionPage::tr("&Start")},
        {QStringLiteral("Stop"), TSectionPage::tr("&Stop")},
        {QStringLiteral("Delete"), TSectionPage::tr("De&lete")},
        {QStringLiteral("Select all"), TSectionPage::tr("Se&lect all")},
        {QStringLiteral("Delete all"), TSectionPage::tr("Dele&te all")},
        {QStringLiteral("Deselect all"), TSectionPage::tr("Deselec&t all")},
    };
    // A caption not in the table comes back unchanged, without a mnemonic.
    return marked.value(caption, caption);
}

} // namespace

// --- the section list ------------------------------------------------------------------------

void SectionList::mousePressEvent(QMouseEvent *event)
{
    // In click mode Qt's selection handling is bypassed. A press only takes focus and reports the
    // row under the pointer, and the list shows only the selection refresh() sets from the editor.
    // A press on empty space, or with another button, reports nothing.
    if (!m_clickMode) {
        QListWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        emit entryClicked(index.row());
    event->accept();
}

void SectionList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_clickMode)
        event->accept(); // no selecting by dragging
    else
        QListWidget::mouseMoveEvent(event);
}

void SectionList::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_clickMode)
        mousePressEvent(event); // the second click of a double click counts as a click
    else
        QListWidget::mouseDoubleClickEvent(event);
}

// --- the page --------------------------------------------------------------------------------

TSectionPage::TSectionPage(Prompts *prompts, QWidget *parent) : EditorPageOf(prompts, parent)
{
    setObjectName(QStringLiteral("tsLinePrefs"));
    buildControls();
    // No editor is attached yet, so refresh() shows every control in its closed state.
    refresh();
}

TSectionPage::~TSectionPage() = default;

void TSectionPage::buildControls()
{
    auto *row = new QHBoxLayout(this);

    // The sections and the step size.
    lbLineSections1 = named(new SectionList, "lbLineSections1");
    lbLineSections1->setMinimumWidth(170);
    row->addLayout(labelledColumn(tr("Sections:"), lbLineSections1, tr("Sections")), 1);
    lbStepSize1 = named(new QListWidget, "lbStepSize1");
    // The entries come from the editor class. refresh() selects the entry whose text equals the
    // editor's step size, and stepSizeChosen() reads the number back from that text.
    lbStepSize1->addItems(SectionEditor::stepSizeEntries());
    lbStepSize1->setFixedWidth(56);
    lbStepSize1->setToolTip(tr("Raster cells per step"));
    row->addLayout(labelledColumn(tr("Step:"), lbStepSize1, tr("Step size")));

    // Draw, Move, Adjust.
    auto *modeColumn = new QVBoxLayout;
    rbDraw = named(new QRadioButton, "rbDraw");
    rbMove = named(new QRadioButton, "rbMove");
    rbModify = named(new QRadioButton, "rbModify");
    setCaptionAndKeys(rbDraw, tr("&Draw"), tr("Draw sections from the cursor"));
    setCaptionAndKeys(rbMove, tr("&Move"), tr("Move the selected sections"));
    setCaptionAndKeys(rbModify, tr("&Adjust"), tr("Move one end of the current section; what hangs on it follows"));
    auto *modes = new QButtonGroup(this);
    // The group ids are the work-mode values, so idClicked can hand its id straight to
    // setWorkMode.
    modes->addButton(rbDraw, WM_DRAW);
    modes->addButton(rbMove, WM_MOVE);
    modes->addButton(rbModify, WM_MODIFY);
    modeColumn->addWidget(rbDraw);
    modeColumn->addWidget(rbMove);
    modeColumn->addWidget(rbModify);
    modeColumn->addStretch();
    // Drawing the line automatically into the map as it stands.
    bbLineDrawAutomatically = named(new QPushButton, "bbLineDrawAutomatically");
    bbLineDrawAutomatically->setAutoDefault(false);
    setCaptionAndKeys(bbLineDrawAutomatically, tr("Draw a&utomatically"),
                      tr("Draw the line into the map automatically, moving nothing else"));
    modeColumn->addWidget(bbLineDrawAutomatically);
    row->addLayout(modeColumn);

    // The compass, with Start/Stop in its middle.
    bbLineDrawOnOff = named(new QPushButton, "bbLineDrawOnOff");
    row->addLayout(compassColumn(
        QStringLiteral("bbDir"),
        [this](TDirection dir) {
            // A step reaches the editor only while one is attached; refresh() decides which
            // directions are enabled.
            if (m_editor)
                m_editor->step(dir);
        },
        bbLineDrawOnOff));

    // Delete, Delete all, Undo, Redo.
    bbDeleteSection = named(new QPushButton, "bbDeleteSection");
    bbDeleteAllSections = named(new QPushButton, "bbDeleteAllSections");
    for (QPushButton *b : {bbDeleteSection, bbDeleteAllSections})
        b->setAutoDefault(false);
    // "Delete" becomes "Select all" and "Delete all" "Deselect all" in Move mode.
    fitAllCaptions(bbDeleteSection,
                   {withMnemonic(QStringLiteral("Delete")), withMnemonic(QStringLiteral("Select all"))});
    fitAllCaptions(bbDeleteAllSections,
                   {withMnemonic(QStringLiteral("Delete all")), withMnemonic(QStringLiteral("Deselect all"))});
    // The delete buttons sit above Undo and Redo in the same column.
    row->addLayout(undoColumn("bbUndoLine", "bbRedoLine", {bbDeleteSection, bbDeleteAllSections}));

    // The line colour (the width and vehicle colour controls exist but are not shown).
    auto *colorColumn = new QVBoxLayout;
    cbLineDefaultColor = named(new QCheckBox(tr("Default line color")), "cbLineDefaultColor");
    cbLineDefaultColor->setToolTip(tr("Draw the line in its color on this map"));
    cobLineColor = named(new TFrameColorChoice2(m_prompts), "cobLineColor");
    cbLineDefaultWidth = named(new QCheckBox(tr("Default line width")), "cbLineDefaultWidth");
    eLineWidth = named(new QLineEdit, "eLineWidth");
    // Only whole numbers from 1 to kMaxLineWidth count as acceptable input.
    eLineWidth->setValidator(new QIntValidator(1, kMaxLineWidth, eLineWidth));
    cbVehicleDefaultColor = named(new QCheckBox(tr("Default vehicle color")), "cbVehicleDefaultColor");
    cobVehicleColor = named(new TFrameColorChoice2(m_prompts), "cobVehicleColor");
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{cbLineDefaultWidth, eLineWidth, cbVehicleDefaultColor, cobVehicleColor})
        hidden->hide();
    colorColumn->addWidget(cbLineDefaultColor);
    colorColumn->addWidget(cobLineColor);
    colorColumn->addWidget(cbLineDefaultWidth);
    colorColumn->addWidget(eLineWidth);
    colorColumn->addWidget(cbVehicleDefaultColor);
    colorColumn->addWidget(cobVehicleColor);
    colorColumn->addStretch();
    row->addLayout(colorColumn);

    // Save, Close without save.
    row->addLayout(
        saveColumn("bbSaveLine", "bbCancelLine", tr("Save the line"), tr("Close the line and forget its changes")));

    // Every control forwards to the editor; refresh() shows the result.
    connect(lbLineSections1, &SectionList::entryClicked, this, [this](int r) {
        // In click mode every row click goes to the editor, which decides what becomes selected.
        if (m_editor && !m_showing)
            m_editor->clickSection(r);
    });
    // In single selection, only a row the editor does not already hold as selected is passed on,
    // so a key that lands on the selected row changes nothing.
    connect(lbLineSections1, &QListWidget::currentRowChanged, this, [this](int r) {
        // Moving through the list with the keys in Draw and Adjust mode.
        if (m_editor && !m_showing && r >= 0 && !m_editor->sectionListMultiSelection() &&
            !m_editor->selectedEntries().contains(r))
            m_editor->clickSection(r);
    });
    // In multi-selection the list's own selection is the source, and it is passed to the editor
    // whole.
    connect(lbLineSections1, &QListWidget::itemSelectionChanged, this, &TSectionPage::listSelectionChanged);
    connect(lbStepSize1, &QListWidget::currentRowChanged, this, &TSectionPage::stepSizeChosen);
    connect(modes, &QButtonGroup::idClicked, this, [this](int mode) {
        if (m_editor)
            m_editor->setWorkMode(TWorkMode(mode));
        refresh(); // a refused choice shows the mode that holds
    });
    connect(bbLineDrawOnOff, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->startStop();
    });
    connect(bbLineDrawAutomatically, &QPushButton::clicked, this, &TSectionPage::drawAutomatically);
    connect(bbDeleteSection, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->deleteSection();
    });
    connect(bbDeleteAllSections, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->deleteAllSections();
    });
    connect(cbLineDefaultColor, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editor && !m_showing)
            m_editor->setLineDefaultColor(on);
    });
    // The colour box takes a typed value when its field is left: read it once the box is done.
    const auto takeColor = [this] {
        // Nothing is sent while refresh fills the box, while the box holds no complete colour, or
        // while the editor does not allow a line-colour choice. A value equal to the current
        // choice is not sent either.
        if (!m_editor || m_showing || !cobLineColor->hasColor() || !m_editor->lineColorBoxEnabled())
            return;
        if (cobLineColor->colorValue() != m_editor->state().LineColorChoice)
            m_editor->setLineColor(cobLineColor->colorValue());
    };
    connect(cobLineColor, &TFrameColorChoice2::changed, this, takeColor);
    // Every line edit inside the box is connected, whichever of its fields the user leaves.
    for (QLineEdit *field : cobLineColor->findChildren<QLineEdit *>())
        connect(field, &QLineEdit::editingFinished, this,
                [this, takeColor] { QTimer::singleShot(0, this, takeColor); });
    connect(cbLineDefaultWidth, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editor && !m_showing)
            m_editor->setLineDefaultWidth(on);
    });
    connect(eLineWidth, &QLineEdit::editingFinished, this, [this] {
        // Only acceptable input reaches the editor.
        if (m_editor && !m_showing && eLineWidth->hasAcceptableInput())
            m_editor->setLineWidth(eLineWidth->text().toInt());
    });
}

bool TSectionPage::open(int lineId)
{
    // This fails when no editor is attached, because no document is set, or when the editor does
    // not open the line.
    if (!m_editor || !m_editor->openLine(lineId))
        return false;
    // The first step size is chosen when none is.
    if (lbStepSize1->currentRow() < 0)
        lbStepSize1->setCurrentRow(0);
    refresh();
    return true;
}

void TSectionPage::refresh()
{
    // m_showing stays set until the end of the method, which has no early return. Signals sent
    // while controls are filled, such as currentRowChanged and itemSelectionChanged, are therefore
    // ignored by the handlers.
    m_showing = true;
    const SectionEditor *e = m_editor.get();
    // With no editor or no open line, the controls are emptied or disabled. `e` is used only
    // behind `open`, or behind its own null check.
    const bool open = e && e->isOpen();

    // The section list, with the editor's selection.
    showEntries(lbLineSections1, open ? e->sectionEntries() : QStringList());
    const bool multi = open && e->sectionListMultiSelection();
    // A multi-selection list uses Qt's extended selection; otherwise click mode leaves the choice
    // to the editor.
    lbLineSections1->setClickMode(!multi);
    lbLineSections1->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
    const QList<int> selected = open ? e->selectedEntries() : QList<int>();
    // Every row's selection is set from the editor, which also clears rows the editor does not
    // hold.
    for (int i = 0; i < lbLineSections1->count(); ++i)
        lbLineSections1->item(i)->setSelected(selected.contains(i));
    if (!selected.isEmpty()) {
        // NoUpdate moves the current row to the first selected entry without touching the
        // selection just set.
        lbLineSections1->setCurrentRow(selected.first(), QItemSelectionModel::NoUpdate);
        lbLineSections1->scrollToItem(lbLineSections1->item(selected.first()));
    }
    lbLineSections1->setEnabled(open && e->sectionListEnabled());

    // The step size the editor steps by.
    if (open) {
        // The step size is matched by text against the entries; a size not in the list leaves the
        // current choice as it is.
        const QString step = QString::number(e->state().AktStepSize);
        for (int i = 0; i < lbStepSize1->count(); ++i)
            if (lbStepSize1->item(i)->text() == step && lbStepSize1->currentRow() != i)
                lbStepSize1->setCurrentRow(i);
    }

    // With no editor attached, Draw shows as checked and all three modes are disabled.
    const TWorkMode mode = e ? e->state().WorkMode : WM_DRAW;
    rbDraw->setChecked(mode == WM_DRAW);
    rbMove->setChecked(mode == WM_MOVE);
    rbModify->setChecked(mode == WM_MODIFY);
    rbDraw->setEnabled(open && e->workModeEnabled(WM_DRAW));
    rbMove->setEnabled(open && e->workModeEnabled(WM_MOVE));
    rbModify->setEnabled(open && e->workModeEnabled(WM_MODIFY));

    // The editor gives the Start/Stop caption in English; withMnemonic turns it into the
    // translated caption with its mnemonic.
    setCaptionAndKeys(bbLineDrawOnOff, withMnemonic(e ? e->startStopCaption() : QStringLiteral("Start")),
                      tr("Start or stop drawing, moving or adjusting"), tr("Enter"));
    bbLineDrawOnOff->setEnabled(open && e->startStopEnabled());
    // Automatic drawing is offered only while no pass is started.
    bbLineDrawAutomatically->setEnabled(open && !e->isStarted());
    showDirectionButtons([&](TDirection dir) { return open && e->directionEnabled(dir); });

    const QString del = e ? e->deleteCaption() : QStringLiteral("Delete");
    const QString delAll = e ? e->deleteAllCaption() : QStringLiteral("Delete all");
    // In Move mode the delete buttons select every section or none. "Delete all" is then enabled
    // whenever it is visible, while "Delete" always follows deleteEnabled.
    const bool moving = mode == WM_MOVE;
    setCaptionAndKeys(bbDeleteSection, withMnemonic(del),
                      moving ? tr("Select every section") : tr("Delete the current section"));
    setCaptionAndKeys(bbDeleteAllSections, withMnemonic(delAll),
                      moving ? tr("Select no section") : tr("Delete every section of the line"));
    const bool deleteVisible = open && e->deleteButtonsVisible();
    bbDeleteSection->setVisible(deleteVisible);
    bbDeleteAllSections->setVisible(deleteVisible);
    bbDeleteSection->setEnabled(deleteVisible && e->deleteEnabled());
    bbDeleteAllSections->setEnabled(deleteVisible && (moving || e->deleteEnabled()));

    // While a pass is started, Undo and Redo act on its steps; otherwise they act on the
    // document's history, if the editor allows it.
    if (open && e->isStarted())
        showStepUndoButtons(e->canUndoStep(), e->canRedoStep());
    else
        showUndoButtons(open && e->undoAllowed());

    // Colour and width.
    if (open) {
        const LineEditState &s = e->state();
        cbLineDefaultColor->setChecked(s.LineDefaultColor);
        // With the default colour on, the box shows the line's current colour; otherwise it shows
        // the chosen colour. The box is written only when it differs.
        const TColor shown = s.LineDefaultColor ? s.AktLineColor : s.LineColorChoice;
        if (!cobLineColor->hasColor() || cobLineColor->colorValue() != shown)
            cobLineColor->SetRGBColor(colorRed(shown), colorGreen(shown), colorBlue(shown));
        cbLineDefaultWidth->setChecked(s.LineDefaultWidth);
        eLineWidth->setText(QString::number(s.LineDefaultWidth ? s.AktDrawWidth : s.LineWidthChoice));
        cbVehicleDefaultColor->setChecked(s.VehicleDefaultColor);
        cobVehicleColor->SetRGBColor(colorRed(s.AktVehicleColor), colorGreen(s.AktVehicleColor),
                                     colorBlue(s.AktVehicleColor));
    }
    cbLineDefaultColor->setEnabled(open);
    cobLineColor->setEnabled(open && e->lineColorBoxEnabled());
    eLineWidth->setEnabled(open && e->lineWidthFieldEnabled());

    const bool saveVisible = open && e->saveVisible();
    // Save is hidden, not disabled, when the editor says so. "Close without save" is enabled
    // whenever a line is open.
    saveButton()->setVisible(saveVisible);
    cancelButton()->setEnabled(open);
    m_showing = false;
}

// --- what the canvas shows -------------------------------------------------------------------

PreviewOverlay TSectionPage::overlay() const
{
    // With no editor, the canvas gets an empty overlay and cursor.
    return m_editor ? sectionPreviewOverlay(*m_editor) : PreviewOverlay();
}

PreviewCursor TSectionPage::cursor() const
{
    return m_editor ? sectionPreviewCursor(*m_editor) : PreviewCursor();
}

QString TSectionPage::statusText() const
{
    return isOpen() ? m_editor->statusText() : QString();
}

QString TSectionPage::lineCaption() const
{
    return isOpen() ? m_editor->lineCaption() : QString();
}

TColor TSectionPage::lineColor() const
{
    // A closed page reports colour 0.
    return isOpen() ? m_editor->state().AktLineColor : 0;
}

// --- keys and clicks -------------------------------------------------------------------------

bool TSectionPage::enterKey()
{
    // Enter presses Start/Stop only when the user could click it, and returns false otherwise.
    return clickIfEnabled(bbLineDrawOnOff);
}

void TSectionPage::canvasClicked(QPoint mapPoint)
{
    if (m_editor)
        m_editor->clickCanvas(mapPoint.x(), mapPoint.y());
}

void TSectionPage::stepSizeChosen(int row)
{
    if (!m_editor || m_showing || row < 0)
        return;
    // The step size is read back from the entry's text.
    m_editor->setStepSize(lbStepSize1->item(row)->text().toInt());
}

void TSectionPage::listSelectionChanged()
{
    // The list's selection is passed on only in multi-selection; in click mode, entryClicked does
    // that work.
    if (!m_editor || m_showing || !m_editor->sectionListMultiSelection())
        return;
    QList<int> rows;
    for (int i = 0; i < lbLineSections1->count(); ++i)
        if (lbLineSections1->item(i)->isSelected())
            rows.append(i);
    m_editor->setSelectedSections(rows);
}

void TSectionPage::saveClick()
{
    if (!isOpen())
        return;
    // A colour typed into the colour box counts as if its field had been left.
    if (cobLineColor->isEnabled() && !cobLineColor->commitEdit())
        return;
    // The typed colour reaches the editor before saving, as takeColor would have sent it. A value
    // equal to the current choice is not sent.
    if (cobLineColor->isEnabled() && cobLineColor->hasColor() &&
        cobLineColor->colorValue() != m_editor->state().LineColorChoice)
        m_editor->setLineColor(cobLineColor->colorValue());
    BusyCursor busy;
    // A line drawn automatically has the names of its new stations placed as it is saved.
    const auto saved = route::saveDrawnLine(*m_editor);
    // The busy cursor ends before finishSave shows any message.
    busy.done();
    finishSave(saved);
}

void TSectionPage::drawAutomatically()
{
    if (!isOpen() || m_editor->isStarted())
        return;
    BusyCursor busy;
    const ResultOf<route::DrawnAutomatically> drawn = route::drawAutomatically(*m_editor);
    busy.done();
    // Without prompts, nothing is shown about the result.
    if (!m_prompts)
        return;
    m_prompts->show(drawn);
    // Entries that could not be drawn are listed after the summary.
    if (!drawn.value.broken.entries.isEmpty())
        m_prompts->showList(drawn.value.broken);
}

void TSectionPage::saveForClose()
{
    // When the editor's DrawMode is on, startStop() runs first. The page then saves as the save
    // key does.
    if (isOpen() && m_editor->state().DrawMode)
        m_editor->startStop();
    saveKey();
}

void TSectionPage::cancelClick()
{
    if (!isOpen())
        return;
    // The editor's cancel result goes to finishCancel, which shows it and closes the page when
    // cancelling is done.
    finishCancel(m_editor->cancel());
}

void TSectionPage::undoClick()
{
    // While a pass is open, its last step; else the last change of the history.
    if (m_editor && m_editor->isStarted())
        m_editor->undoStep();
    else
        EditorPageBase::undoClick();
}

void TSectionPage::redoClick()
{
    // The same split as in undoClick.
    if (m_editor && m_editor->isStarted())
        m_editor->redoStep();
    else
        EditorPageBase::redoClick();
}

// The template is instantiated here, where SectionEditor is a complete type, so the members of
// EditorPageOf<SectionEditor> are compiled in this file.
template class EditorPageOf<SectionEditor>;

} // namespace corvetta
