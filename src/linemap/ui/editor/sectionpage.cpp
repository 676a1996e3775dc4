#include "linemap/ui/editor/sectionpage.h"

#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/editor/sectionpreview.h"
#include "storage/prompts.h"
#include "storage/tdm1.h"
#include "widgets/colorchoiceframe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace corvetta {

namespace {

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

constexpr std::array<TDirection, 8> kDirections{0, 45, 90, 135, 180, 225, 270, 315};

struct DirectionLook {
    const char *name;
    QString glyph; // with the keypad digit as mnemonic
    QString what;
    QString keys;
    int row, column; // in the 3 × 3 compass
};

DirectionLook directionLook(TDirection dir)
{
    switch (dir) {
    case 0:
        return {"bbDir0",
                QStringLiteral("↑ &8"),
                QStringLiteral("One step up (0°)"),
                QStringLiteral("Up arrow or keypad 8"),
                0,
                1};
    case 45:
        return {"bbDir45",
                QStringLiteral("↗ &9"),
                QStringLiteral("One step up and right (45°)"),
                QStringLiteral("Page Up or keypad 9"),
                0,
                2};
    case 90:
        return {"bbDir90",
                QStringLiteral("→ &6"),
                QStringLiteral("One step right (90°)"),
                QStringLiteral("Right arrow or keypad 6"),
                1,
                2};
    case 135:
        return {"bbDir135",
                QStringLiteral("↘ &3"),
                QStringLiteral("One step down and right (135°)"),
                QStringLiteral("Page Down or keypad 3"),
                2,
                2};
    case 180:
        return {"bbDir180",
                QStringLiteral("↓ &2"),
                QStringLiteral("One step down (180°)"),
                QStringLiteral("Down arrow or keypad 2"),
                2,
                1};
    case 225:
        return {"bbDir225",
                QStringLiteral("↙ &1"),
                QStringLiteral("One step down and left (225°)"),
                QStringLiteral("End or keypad 1"),
                2,
                0};
    case 270:
        return {"bbDir270",
                QStringLiteral("← &4"),
                QStringLiteral("One step left (270°)"),
                QStringLiteral("Left arrow or keypad 4"),
                1,
                0};
    default:
        return {"bbDir315",
                QStringLiteral("↖ &7"),
                QStringLiteral("One step up and left (315°)"),
                QStringLiteral("Home or keypad 7"),
                0,
                0};
    }
}

// The captions the editor gives, with their mnemonics.
QString withMnemonic(const QString &caption)
{
    static const QHash<QString, QString> marked{
        {QStringLiteral("Start"), QStringLiteral("&Start")},
        {QStringLiteral("Stop"), QStringLiteral("&Stop")},
        {QStringLiteral("Delete"), QStringLiteral("De&lete")},
        {QStringLiteral("Select all"), QStringLiteral("Se&lect all")},
        {QStringLiteral("Delete all"), QStringLiteral("Dele&te all")},
        {QStringLiteral("Deselect all"), QStringLiteral("Deselec&t all")},
    };
    return marked.value(caption, caption);
}

QString mnemonicKey(const QString &caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i)
        if (caption.at(i) == QLatin1Char('&')) {
            if (caption.at(i + 1) == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return QStringLiteral("Alt+") + caption.at(i + 1).toUpper();
        }
    return QString();
}

} // namespace

void setCaptionAndKeys(QAbstractButton *button, const QString &caption, const QString &what, const QString &keys)
{
    button->setText(caption);
    QStringList all;
    if (!keys.isEmpty())
        all.append(keys);
    const QString mnemonic = mnemonicKey(caption);
    if (!mnemonic.isEmpty())
        all.append(mnemonic);
    button->setToolTip(all.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, all.join(QStringLiteral(", "))));
}

void addDirectionButton(QGridLayout *compass, QPushButton *button, TDirection dir)
{
    const DirectionLook look = directionLook(dir);
    setCaptionAndKeys(button, look.glyph, look.what, look.keys);
    button->setAccessibleName(look.what);
    button->setFixedSize(52, 34);
    button->setAutoDefault(false);
    compass->addWidget(button, look.row, look.column);
}

// --- the section list ------------------------------------------------------------------------

void SectionList::mousePressEvent(QMouseEvent *event)
{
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

TSectionPage::TSectionPage(Prompts *prompts, QWidget *parent) : EditorPage(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("tsLinePrefs"));
    buildControls();
    refresh();
}

TSectionPage::~TSectionPage() = default;

void TSectionPage::buildControls()
{
    auto *row = new QHBoxLayout(this);

    // The sections and the step size.
    auto *listColumn = new QVBoxLayout;
    auto *lSections = new QLabel(QStringLiteral("Sections:"));
    lbLineSections1 = named(new SectionList, "lbLineSections1");
    lbLineSections1->setAccessibleName(QStringLiteral("Sections"));
    lbLineSections1->setMinimumWidth(230);
    lSections->setBuddy(lbLineSections1);
    listColumn->addWidget(lSections);
    listColumn->addWidget(lbLineSections1, 1);
    row->addLayout(listColumn, 1);

    auto *stepColumn = new QVBoxLayout;
    auto *lStep = new QLabel(QStringLiteral("Step:"));
    lbStepSize1 = named(new QListWidget, "lbStepSize1");
    lbStepSize1->setAccessibleName(QStringLiteral("Step size"));
    lbStepSize1->addItems(SectionEditor::stepSizeEntries());
    lbStepSize1->setFixedWidth(56);
    lbStepSize1->setToolTip(QStringLiteral("Raster cells per step"));
    lStep->setBuddy(lbStepSize1);
    stepColumn->addWidget(lStep);
    stepColumn->addWidget(lbStepSize1, 1);
    row->addLayout(stepColumn);

    // Draw, Move, Adjust.
    auto *modeColumn = new QVBoxLayout;
    rbDraw = named(new QRadioButton, "rbDraw");
    rbMove = named(new QRadioButton, "rbMove");
    rbModify = named(new QRadioButton, "rbModify");
    setCaptionAndKeys(rbDraw, QStringLiteral("&Draw"), QStringLiteral("Draw sections from the cursor"));
    setCaptionAndKeys(rbMove, QStringLiteral("&Move"), QStringLiteral("Move the selected sections"));
    setCaptionAndKeys(rbModify, QStringLiteral("&Adjust"),
                      QStringLiteral("Move one end of the current section; what hangs on it follows"));
    auto *modes = new QButtonGroup(this);
    modes->addButton(rbDraw, WM_DRAW);
    modes->addButton(rbMove, WM_MOVE);
    modes->addButton(rbModify, WM_MODIFY);
    modeColumn->addWidget(rbDraw);
    modeColumn->addWidget(rbMove);
    modeColumn->addWidget(rbModify);
    modeColumn->addStretch();
    row->addLayout(modeColumn);

    // The compass, with Start/Stop in its middle.
    auto *compass = new QGridLayout;
    compass->setSpacing(2);
    for (int i = 0; i < 8; ++i) {
        const TDirection dir = kDirections[i];
        QPushButton *b = named(new QPushButton, directionLook(dir).name);
        addDirectionButton(compass, b, dir);
        connect(b, &QPushButton::clicked, this, [this, dir] {
            if (m_editor)
                m_editor->step(dir);
        });
        m_dirButtons[i] = b;
    }
    bbLineDrawOnOff = named(new QPushButton, "bbLineDrawOnOff");
    bbLineDrawOnOff->setFixedSize(52, 34);
    compass->addWidget(bbLineDrawOnOff, 1, 1);
    auto *compassColumn = new QVBoxLayout;
    compassColumn->addLayout(compass);
    compassColumn->addStretch();
    row->addLayout(compassColumn);

    // Delete, Delete all, Undo, Redo.
    auto *editColumn = new QVBoxLayout;
    bbDeleteSection = named(new QPushButton, "bbDeleteSection");
    bbDeleteAllSections = named(new QPushButton, "bbDeleteAllSections");
    bbUndoLine = named(new QPushButton, "bbUndoLine");
    bbRedoLine = named(new QPushButton, "bbRedoLine");
    editColumn->addWidget(bbDeleteSection);
    editColumn->addWidget(bbDeleteAllSections);
    editColumn->addSpacing(8);
    editColumn->addWidget(bbUndoLine);
    editColumn->addWidget(bbRedoLine);
    editColumn->addStretch();
    row->addLayout(editColumn);

    // The line colour (the width and vehicle colour controls exist but are not shown).
    auto *colorColumn = new QVBoxLayout;
    cbLineDefaultColor = named(new QCheckBox(QStringLiteral("Default line color")), "cbLineDefaultColor");
    cbLineDefaultColor->setToolTip(QStringLiteral("Draw the line in its color on this map"));
    cobLineColor = named(new TFrameColorChoice2(m_prompts), "cobLineColor");
    cbLineDefaultWidth = named(new QCheckBox(QStringLiteral("Default line width")), "cbLineDefaultWidth");
    eLineWidth = named(new QLineEdit, "eLineWidth");
    eLineWidth->setValidator(new QIntValidator(1, kMaxLineWidth, eLineWidth));
    cbVehicleDefaultColor = named(new QCheckBox(QStringLiteral("Default vehicle color")), "cbVehicleDefaultColor");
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
    auto *saveColumn = new QVBoxLayout;
    bbSaveLine = named(new QPushButton, "bbSaveLine");
    bbCancelLine = named(new QPushButton, "bbCancelLine");
    setCaptionAndKeys(bbSaveLine, QStringLiteral("Sa&ve changes"), QStringLiteral("Save the line"),
                      QStringLiteral("Ctrl+S"));
    setCaptionAndKeys(bbCancelLine, QStringLiteral("&Close without save"),
                      QStringLiteral("Close the line and forget its changes"));
    saveColumn->addWidget(bbSaveLine);
    saveColumn->addWidget(bbCancelLine);
    saveColumn->addStretch();
    row->addLayout(saveColumn);

    for (QPushButton *b :
         {bbLineDrawOnOff, bbDeleteSection, bbDeleteAllSections, bbUndoLine, bbRedoLine, bbSaveLine, bbCancelLine})
        b->setAutoDefault(false);

    // Every control forwards to the editor; refresh() shows the result.
    connect(lbLineSections1, &SectionList::entryClicked, this, [this](int r) {
        if (m_editor && !m_showing)
            m_editor->clickSection(r);
    });
    connect(lbLineSections1, &QListWidget::currentRowChanged, this, [this](int r) {
        // Moving through the list with the keys in Draw and Adjust mode.
        if (m_editor && !m_showing && r >= 0 && !m_editor->sectionListMultiSelection() &&
            !m_editor->selectedEntries().contains(r))
            m_editor->clickSection(r);
    });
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
    connect(bbDeleteSection, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->deleteSection();
    });
    connect(bbDeleteAllSections, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->deleteAllSections();
    });
    connect(bbUndoLine, &QPushButton::clicked, this, [this] {
        if (m_doc)
            m_doc->undoStack()->undo();
    });
    connect(bbRedoLine, &QPushButton::clicked, this, [this] {
        if (m_doc)
            m_doc->undoStack()->redo();
    });
    connect(cbLineDefaultColor, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editor && !m_showing)
            m_editor->setLineDefaultColor(on);
    });
    // The colour box takes a typed value when its field is left: read it once the box is done.
    const auto takeColor = [this] {
        if (!m_editor || m_showing || !cobLineColor->hasColor() || !m_editor->lineColorBoxEnabled())
            return;
        if (cobLineColor->colorValue() != m_editor->state().LineColorChoice)
            m_editor->setLineColor(cobLineColor->colorValue());
    };
    connect(cobLineColor, &TFrameColorChoice2::changed, this, takeColor);
    for (QLineEdit *field : cobLineColor->findChildren<QLineEdit *>())
        connect(field, &QLineEdit::editingFinished, this,
                [this, takeColor] { QTimer::singleShot(0, this, takeColor); });
    connect(cbLineDefaultWidth, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editor && !m_showing)
            m_editor->setLineDefaultWidth(on);
    });
    connect(eLineWidth, &QLineEdit::editingFinished, this, [this] {
        if (m_editor && !m_showing && eLineWidth->hasAcceptableInput())
            m_editor->setLineWidth(eLineWidth->text().toInt());
    });
    connect(bbSaveLine, &QPushButton::clicked, this, &TSectionPage::saveClick);
    connect(bbCancelLine, &QPushButton::clicked, this, &TSectionPage::cancelClick);
}

void TSectionPage::attach(MapDocument *document)
{
    if (m_doc)
        disconnect(m_doc->undoStack(), nullptr, this, nullptr);
    m_doc = document;
    m_editor.reset(document ? new SectionEditor(*document) : nullptr);
    // Undo and redo change what the page shows as any step does.
    if (m_doc)
        connect(m_doc->undoStack(), &QUndoStack::indexChanged, this, &TSectionPage::refresh);
    refresh();
}

bool TSectionPage::open(int lineId)
{
    if (!m_editor || !m_editor->openLine(lineId))
        return false;
    // The first step size is chosen when none is.
    if (lbStepSize1->currentRow() < 0)
        lbStepSize1->setCurrentRow(0);
    refresh();
    return true;
}

bool TSectionPage::isOpen() const
{
    return m_editor && m_editor->isOpen();
}

void TSectionPage::refresh()
{
    m_showing = true;
    const SectionEditor *e = m_editor.get();
    const bool open = e && e->isOpen();

    // The section list, with the editor's selection.
    const QStringList entries = open ? e->sectionEntries() : QStringList();
    bool same = lbLineSections1->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = lbLineSections1->item(i)->text() == entries.at(i);
    if (!same) {
        lbLineSections1->clear();
        lbLineSections1->addItems(entries);
    }
    const bool multi = open && e->sectionListMultiSelection();
    lbLineSections1->setClickMode(!multi);
    lbLineSections1->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
    const QList<int> selected = open ? e->selectedEntries() : QList<int>();
    for (int i = 0; i < lbLineSections1->count(); ++i)
        lbLineSections1->item(i)->setSelected(selected.contains(i));
    if (!selected.isEmpty()) {
        lbLineSections1->setCurrentRow(selected.first(), QItemSelectionModel::NoUpdate);
        lbLineSections1->scrollToItem(lbLineSections1->item(selected.first()));
    }
    lbLineSections1->setEnabled(open && e->sectionListEnabled());

    // The step size the editor steps by.
    if (open) {
        const QString step = QString::number(e->state().AktStepSize);
        for (int i = 0; i < lbStepSize1->count(); ++i)
            if (lbStepSize1->item(i)->text() == step && lbStepSize1->currentRow() != i)
                lbStepSize1->setCurrentRow(i);
    }

    const TWorkMode mode = e ? e->state().WorkMode : WM_DRAW;
    rbDraw->setChecked(mode == WM_DRAW);
    rbMove->setChecked(mode == WM_MOVE);
    rbModify->setChecked(mode == WM_MODIFY);
    rbDraw->setEnabled(open && e->workModeEnabled(WM_DRAW));
    rbMove->setEnabled(open && e->workModeEnabled(WM_MOVE));
    rbModify->setEnabled(open && e->workModeEnabled(WM_MODIFY));

    setCaptionAndKeys(bbLineDrawOnOff, withMnemonic(e ? e->startStopCaption() : QStringLiteral("Start")),
                      QStringLiteral("Start or stop drawing, moving or adjusting"), QStringLiteral("Enter"));
    bbLineDrawOnOff->setEnabled(open && e->startStopEnabled());
    for (int i = 0; i < 8; ++i)
        m_dirButtons[i]->setEnabled(open && e->directionEnabled(kDirections[i]));

    const QString del = e ? e->deleteCaption() : QStringLiteral("Delete");
    const QString delAll = e ? e->deleteAllCaption() : QStringLiteral("Delete all");
    const bool moving = mode == WM_MOVE;
    setCaptionAndKeys(bbDeleteSection, withMnemonic(del),
                      moving ? QStringLiteral("Select every section") : QStringLiteral("Delete the current section"));
    setCaptionAndKeys(bbDeleteAllSections, withMnemonic(delAll),
                      moving ? QStringLiteral("Select no section")
                             : QStringLiteral("Delete every section of the line"));
    const bool deleteVisible = open && e->deleteButtonsVisible();
    bbDeleteSection->setVisible(deleteVisible);
    bbDeleteAllSections->setVisible(deleteVisible);
    bbDeleteSection->setEnabled(deleteVisible && e->deleteEnabled());
    bbDeleteAllSections->setEnabled(deleteVisible && (moving || e->deleteEnabled()));

    QUndoStack *undo = m_doc ? m_doc->undoStack() : nullptr;
    const bool canUndo = open && undo && undo->canUndo(), canRedo = open && undo && undo->canRedo();
    bbUndoLine->setEnabled(canUndo);
    bbRedoLine->setEnabled(canRedo);
    const QString undoText = canUndo ? undo->undoText() : QString();
    const QString redoText = canRedo ? undo->redoText() : QString();
    setCaptionAndKeys(bbUndoLine, QStringLiteral("&Undo"),
                      undoText.isEmpty() ? QStringLiteral("Undo the last change")
                                         : QStringLiteral("Undo: %1").arg(undoText),
                      QStringLiteral("Ctrl+Z"));
    setCaptionAndKeys(bbRedoLine, QStringLiteral("&Redo"),
                      redoText.isEmpty() ? QStringLiteral("Redo the change undone last")
                                         : QStringLiteral("Redo: %1").arg(redoText),
                      QStringLiteral("Ctrl+Shift+Z or Ctrl+Y"));

    // Colour and width.
    if (open) {
        const LineEditState &s = e->state();
        cbLineDefaultColor->setChecked(s.LineDefaultColor);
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
    bbSaveLine->setVisible(saveVisible);
    bbCancelLine->setEnabled(open);
    m_showing = false;
}

// --- what the canvas shows -------------------------------------------------------------------

PreviewOverlay TSectionPage::overlay() const
{
    return m_editor ? SectionPreviewOverlay(*m_editor) : PreviewOverlay();
}

PreviewCursor TSectionPage::cursor() const
{
    return m_editor ? SectionPreviewCursor(*m_editor) : PreviewCursor();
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
    return isOpen() ? m_editor->state().AktLineColor : 0;
}

// --- keys and clicks -------------------------------------------------------------------------

QPushButton *TSectionPage::directionButton(TDirection dir) const
{
    for (int i = 0; i < 8; ++i)
        if (kDirections[i] == dir)
            return m_dirButtons[i];
    return nullptr;
}

bool TSectionPage::clickIfEnabled(QAbstractButton *button)
{
    if (!button || !button->isEnabled() || !button->isVisibleTo(this))
        return false;
    button->click();
    return true;
}

bool TSectionPage::directionKey(TDirection dir)
{
    return clickIfEnabled(directionButton(dir));
}

bool TSectionPage::enterKey()
{
    return clickIfEnabled(bbLineDrawOnOff);
}

bool TSectionPage::saveKey()
{
    return clickIfEnabled(bbSaveLine);
}

bool TSectionPage::undoKey()
{
    return clickIfEnabled(bbUndoLine);
}

bool TSectionPage::redoKey()
{
    return clickIfEnabled(bbRedoLine);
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
    m_editor->setStepSize(lbStepSize1->item(row)->text().toInt());
}

void TSectionPage::listSelectionChanged()
{
    if (!m_editor || m_showing || !m_editor->sectionListMultiSelection())
        return;
    QList<int> rows;
    for (int i = 0; i < lbLineSections1->count(); ++i)
        if (lbLineSections1->item(i)->isSelected())
            rows.append(i);
    m_editor->setSelectedSections(rows);
}

void TSectionPage::showMessages(const QStringList &messages)
{
    if (!m_prompts)
        return;
    for (const QString &m : messages)
        m_prompts->information(m);
}

void TSectionPage::saveClick()
{
    if (!isOpen())
        return;
    // A colour typed into the colour box counts as if its field had been left.
    if (cobLineColor->isEnabled() && !cobLineColor->commitEdit())
        return;
    if (cobLineColor->isEnabled() && cobLineColor->hasColor() &&
        cobLineColor->colorValue() != m_editor->state().LineColorChoice)
        m_editor->setLineColor(cobLineColor->colorValue());
    const SaveSectionsResult result = m_editor->save();
    showMessages(result.messages());
    if (result.ok())
        emit closed(true);
}

void TSectionPage::cancelClick()
{
    if (!isOpen())
        return;
    showMessages(m_editor->cancel());
    emit closed(false);
}

} // namespace corvetta
