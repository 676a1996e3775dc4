#include "linemap/ui/editor/transferstationpage.h"

#include "linemap/editor/mapdocument.h"
#include "linemap/editor/pagepreview.h"
#include "linemap/editor/transferstationeditor.h"
#include "linemap/ui/editor/pagewidgets.h"
#include "linemap/ui/editor/sectionpage.h"
#include "storage/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace corvetta {

TMultiStationPage::TMultiStationPage(Prompts *prompts, QWidget *parent) : EditorPage(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("tsMultiStationPrefs"));
    buildControls();
    refresh();
}

TMultiStationPage::~TMultiStationPage() = default;

void TMultiStationPage::buildControls()
{
    auto *row = new QHBoxLayout(this);

    auto *listColumn = new QVBoxLayout;
    auto *lList = new QLabel(QStringLiteral("&Transfer stations"));
    lbMultiStations = named(new QListWidget, "lbMultiStations");
    lbMultiStations->setAccessibleName(QStringLiteral("Transfer stations"));
    lbMultiStations->setMinimumWidth(200);
    lList->setBuddy(lbMultiStations);
    listColumn->addWidget(lList);
    listColumn->addWidget(lbMultiStations, 1);
    row->addLayout(listColumn, 2);

    gbMultiStationProperties =
        named(new QGroupBox(QStringLiteral("Properties for transfer stations")), "gbMultiStationProperties");
    auto *form = new QFormLayout(gbMultiStationProperties);
    form->setVerticalSpacing(3);
    cbMultiStationDefaultProperties =
        named(new QCheckBox(QStringLiteral("Use d&efaults")), "cbMultiStationDefaultProperties");
    cbMultiStationDefaultProperties->setToolTip(
        QStringLiteral("Place the name as the map's settings say (Alt+E); untick to set it here"));
    form->addRow(cbMultiStationDefaultProperties);
    cbMultiStationPosition = named(new QComboBox, "cbMultiStationPosition");
    cbMultiStationAlign = named(new QComboBox, "cbMultiStationAlign");
    cbMultiStationDirection = named(new QComboBox, "cbMultiStationDirection");
    cbMultiStationAlign->addItems(TransferStationEditor::alignmentEntries());
    m_positionLabel = new QLabel(QStringLiteral("Position of station te&xt:"));
    m_alignLabel = new QLabel(QStringLiteral("Text p&lacement:"));
    m_directionLabel = new QLabel(QStringLiteral("Text &direction:"));
    for (auto [label, box] : {std::pair{m_positionLabel, cbMultiStationPosition},
                              {m_alignLabel, cbMultiStationAlign},
                              {m_directionLabel, cbMultiStationDirection}}) {
        label->setBuddy(box);
        box->setMinimumWidth(150);
        form->addRow(label, box);
    }
    eMultiStationTextDistanceH = named(new QLineEdit, "eMultiStationTextDistanceH");
    eMultiStationTextDistanceV = named(new QLineEdit, "eMultiStationTextDistanceV");
    m_offsetHLabel = new QLabel(QStringLiteral("&Horizontal placement"));
    m_offsetVLabel = new QLabel(QStringLiteral("Vert&ical placement:"));
    for (auto [label, field] :
         {std::pair{m_offsetHLabel, eMultiStationTextDistanceH}, {m_offsetVLabel, eMultiStationTextDistanceV}}) {
        label->setBuddy(field);
        field->setMaximumWidth(80);
        field->setToolTip(QStringLiteral("Pixels; a whole number, taken when the field is left"));
        form->addRow(label, field);
    }
    row->addWidget(gbMultiStationProperties, 3);

    auto *editColumn = new QVBoxLayout;
    bbUndoMultiStation = named(new QPushButton, "bbUndoMultiStation");
    bbRedoMultiStation = named(new QPushButton, "bbRedoMultiStation");
    makeUndoButtons(bbUndoMultiStation, bbRedoMultiStation);
    editColumn->addWidget(bbUndoMultiStation);
    editColumn->addWidget(bbRedoMultiStation);
    editColumn->addStretch();
    row->addLayout(editColumn);

    auto *saveColumn = new QVBoxLayout;
    bbSaveMultiStations = named(new QPushButton, "bbSaveMultiStations");
    bbCancelMultiStations = named(new QPushButton, "bbCancelMultiStations");
    makeSaveButtons(bbSaveMultiStations, bbCancelMultiStations, QStringLiteral("Save the transfer station texts"),
                    QStringLiteral("Close the transfer stations and forget their changes"));
    saveColumn->addWidget(bbSaveMultiStations);
    saveColumn->addWidget(bbCancelMultiStations);
    saveColumn->addStretch();
    row->addLayout(saveColumn);
    row->addStretch(1);

    connect(lbMultiStations, &QListWidget::currentRowChanged, this, [this](int r) {
        if (m_editor && !m_showing && r >= 0) {
            commitTypedOffsets();
            m_editor->selectStation(r);
        }
    });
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
    connect(eMultiStationTextDistanceH, &QLineEdit::editingFinished, this,
            [this] { commitOffset(eMultiStationTextDistanceH, OffsetAxis::Horizontal); });
    connect(eMultiStationTextDistanceV, &QLineEdit::editingFinished, this,
            [this] { commitOffset(eMultiStationTextDistanceV, OffsetAxis::Vertical); });
    connect(bbUndoMultiStation, &QPushButton::clicked, this, [this] {
        if (m_doc)
            m_doc->undoStack()->undo();
    });
    connect(bbRedoMultiStation, &QPushButton::clicked, this, [this] {
        if (m_doc)
            m_doc->undoStack()->redo();
    });
    connect(bbSaveMultiStations, &QPushButton::clicked, this, &TMultiStationPage::saveClick);
    connect(bbCancelMultiStations, &QPushButton::clicked, this, &TMultiStationPage::cancelClick);
}

void TMultiStationPage::attach(MapDocument *document)
{
    if (m_doc)
        disconnect(m_doc->undoStack(), nullptr, this, nullptr);
    m_doc = document;
    m_editor.reset(document ? new TransferStationEditor(*document) : nullptr);
    if (m_editor)
        connect(m_editor.get(), &TransferStationEditor::changed, this, &TMultiStationPage::refresh);
    if (m_doc)
        connect(m_doc->undoStack(), &QUndoStack::indexChanged, this, &TMultiStationPage::refresh);
    refresh();
}

bool TMultiStationPage::open(int lineId)
{
    Q_UNUSED(lineId);
    if (!m_editor)
        return false;
    if (!m_editor->open().opened) {
        // No station of the map is served by two lines: nothing to set.
        if (m_prompts)
            m_prompts->beep();
        return false;
    }
    refresh();
    return true;
}

bool TMultiStationPage::isOpen() const
{
    return m_editor && m_editor->isOpen();
}

void TMultiStationPage::refresh()
{
    m_showing = true;
    const TransferStationEditor *e = m_editor.get();
    const bool open = e && e->isOpen();

    showEntries(lbMultiStations, open ? e->stationEntries() : QStringList());
    showCurrentRow(lbMultiStations, open ? e->currentStation() : -1);
    lbMultiStations->setEnabled(open);

    const TransferStationView v = open ? e->view() : TransferStationView();
    gbMultiStationProperties->setEnabled(open);
    cbMultiStationDefaultProperties->setChecked(v.useDefaults);
    if (cbMultiStationPosition->count() == 0)
        cbMultiStationPosition->addItems(TransferStationEditor::positionEntries());
    // Without a row of its own the lists and fields are cleared and hidden.
    cbMultiStationPosition->setCurrentIndex(v.useDefaults ? -1 : v.position);
    cbMultiStationAlign->setCurrentIndex(v.useDefaults ? -1 : v.alignment);
    cbMultiStationAlign->setEnabled(!v.useDefaults && v.alignmentEnabled);
    showEntries(cbMultiStationDirection, v.useDefaults ? QStringList() : v.directions);
    cbMultiStationDirection->setCurrentIndex(v.useDefaults ? -1 : v.direction);
    showOffset(eMultiStationTextDistanceH, v.useDefaults ? QString() : v.offsetX);
    showOffset(eMultiStationTextDistanceV, v.useDefaults ? QString() : v.offsetY);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_positionLabel, cbMultiStationPosition, m_alignLabel, cbMultiStationAlign,
                                          m_directionLabel, cbMultiStationDirection, m_offsetHLabel,
                                          eMultiStationTextDistanceH, m_offsetVLabel, eMultiStationTextDistanceV})
        w->setVisible(!v.useDefaults);

    showUndoButtons(bbUndoMultiStation, bbRedoMultiStation, m_doc ? m_doc->undoStack() : nullptr, open);
    bbSaveMultiStations->setEnabled(open);
    bbCancelMultiStations->setEnabled(open);
    m_showing = false;
}

// --- what the canvas shows -------------------------------------------------------------------

PreviewOverlay TMultiStationPage::overlay() const
{
    return PreviewOverlay(); // the whole map as it stands, no line open
}

PreviewCursor TMultiStationPage::cursor() const
{
    return m_editor ? TransferStationPreviewCursor(*m_editor, m_doc->prefs().LineDrawWidth) : PreviewCursor();
}

QString TMultiStationPage::statusText() const
{
    if (!isOpen())
        return QString();
    const std::optional<QPoint> at = m_editor->stationPoint();
    return at ? QStringLiteral("Cursor position (x,y): [%1, %2]").arg(at->x()).arg(at->y()) : QString();
}

QString TMultiStationPage::lineCaption() const
{
    return QString();
}

TColor TMultiStationPage::lineColor() const
{
    return 0;
}

// --- keys ------------------------------------------------------------------------------------

bool TMultiStationPage::clickIfEnabled(QAbstractButton *button)
{
    if (!button || !button->isEnabled() || !button->isVisibleTo(this))
        return false;
    button->click();
    return true;
}

bool TMultiStationPage::saveKey()
{
    return clickIfEnabled(bbSaveMultiStations);
}

bool TMultiStationPage::undoKey()
{
    return clickIfEnabled(bbUndoMultiStation);
}

bool TMultiStationPage::redoKey()
{
    return clickIfEnabled(bbRedoMultiStation);
}

// --- offsets, save, cancel -------------------------------------------------------------------

void TMultiStationPage::commitOffset(QLineEdit *field, OffsetAxis axis)
{
    if (!m_editor || m_showing || !m_editor->isOpen())
        return;
    commitOffsetField(
        field, [&](const QString &typed) { return m_editor->commitOffset(axis, typed); }, m_prompts);
}

void TMultiStationPage::commitTypedOffsets()
{
    if (eMultiStationTextDistanceH->isModified())
        commitOffset(eMultiStationTextDistanceH, OffsetAxis::Horizontal);
    if (eMultiStationTextDistanceV->isModified())
        commitOffset(eMultiStationTextDistanceV, OffsetAxis::Vertical);
}

void TMultiStationPage::saveClick()
{
    if (!isOpen())
        return;
    commitTypedOffsets();
    const PageSaveResult r = m_editor->save();
    if (m_prompts)
        for (const QString &m : r.messages)
            m_prompts->information(m);
    if (r.closed)
        emit closed(r.writeMapImage);
}

void TMultiStationPage::cancelClick()
{
    if (!isOpen())
        return;
    const Result cancelled = m_editor->cancel();
    if (m_prompts)
        m_prompts->show(cancelled);
    emit closed(false);
}

} // namespace corvetta
