/*
 * Gives every line map editor page its shared parts: undo and save button columns, an eight-way
 * compass of direction buttons, two offset fields, and the handling of the editor's results.
 * attach() ties the page to a document and refreshes it whenever the document's undo stack moves.
 * Editing keys press the matching button only when it is enabled and visible, so a key does
 * exactly what a click would. Save and cancel results end in the closed() signal, and a failed
 * save may be retried through saveClick().
 */
#include "linemap/ui/editor/pagebase.h"

#include "base/prompts.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/pagesupport.h"
#include "linemap/ui/editor/pagewidgets.h"
#include "widgets/failedsave.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace corvetta {

namespace {

// Compass directions in 45-degree steps; index i here matches m_dirButtons[i] in compassColumn(),
// showDirectionButtons() and directionButton().
constexpr std::array<TDirection, 8> kDirections{0, 45, 90, 135, 180, 225, 270, 315};

} // namespace

EditorPageBase::EditorPageBase(Prompts *prompts, QWidget *parent) : EditorPage(parent), m_prompts(prompts)
{
}

EditorPageBase::~EditorPageBase() = default;

void EditorPageBase::attach(MapDocument *document)
{
    // Drops the connection to the previous document's stack, so a replaced document no longer
    // triggers refresh().
    if (m_doc)
        disconnect(m_doc->undoStack(), nullptr, this, nullptr);
    m_doc = document;
    attachEditor(document);
    // indexChanged fires on each push, undo and redo, so the page shows the editor's state again
    // after every step.
    if (m_doc)
        connect(m_doc->undoStack(), &QUndoStack::indexChanged, this, &EditorPageBase::refresh);
    refresh();
}

// --- building the shared controls --------------------------------------------------------------

QVBoxLayout *EditorPageBase::undoColumn(const char *undoName, const char *redoName,
                                        std::initializer_list<QWidget *> above)
{
    m_undo = named(new QPushButton, undoName);
    m_redo = named(new QPushButton, redoName);
    makeUndoButtons(m_undo, m_redo);
    connect(m_undo, &QPushButton::clicked, this, [this] { undoClick(); });
    connect(m_redo, &QPushButton::clicked, this, [this] { redoClick(); });
    auto *column = new QVBoxLayout;
    for (QWidget *w : above)
        column->addWidget(w);
    // The gap separates extra widgets from undo and redo, and is left out when there are none.
    if (above.size() > 0)
        column->addSpacing(8);
    column->addWidget(m_undo);
    column->addWidget(m_redo);
    column->addStretch();
    // A button that comes and goes keeps its room, so the others never move under the pointer.
    for (QWidget *w : above)
        keepPlaceWhenHidden(w);
    return column;
}

QVBoxLayout *EditorPageBase::saveColumn(const char *saveName, const char *cancelName, const QString &saveWhat,
                                        const QString &cancelWhat)
{
    m_save = named(new QPushButton, saveName);
    m_cancel = named(new QPushButton, cancelName);
    makeSaveButtons(m_save, m_cancel, saveWhat, cancelWhat);
    connect(m_save, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    auto *column = new QVBoxLayout;
    column->addWidget(m_save);
    column->addWidget(m_cancel);
    column->addStretch();
    // Only the save button keeps its room when hidden; cancel stays below it.
    keepPlaceWhenHidden(m_save);
    return column;
}

QVBoxLayout *EditorPageBase::compassColumn(const QString &namePrefix, const std::function<void(TDirection)> &step,
                                           QPushButton *middle)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < 8; ++i) {
        const TDirection dir = kDirections[i];
        auto *b = new QPushButton;
        // The object name is the prefix followed by the degrees, for example prefix + "135".
        b->setObjectName(namePrefix + QString::number(dir));
        addDirectionButton(grid, b, dir);
        // Each lambda captures its own direction by value, so every button steps its own way.
        connect(b, &QPushButton::clicked, this, [step, dir] { step(dir); });
        m_dirButtons[i] = b;
    }
    middle->setFixedSize(52, 34);
    middle->setAutoDefault(false);
    // Cell (1,1) is the centre of the 3x3 grid, with the eight direction buttons around it.
    grid->addWidget(middle, 1, 1);
    auto *column = new QVBoxLayout;
    column->addLayout(grid);
    column->addStretch();
    return column;
}

void EditorPageBase::addOffsetFields(QFormLayout *form, QLabel *hLabel, QLineEdit *h, QLabel *vLabel, QLineEdit *v)
{
    // Kept so commitTypedOffsets() and the editingFinished handlers can find both fields.
    m_offsetH = h;
    m_offsetV = v;
    for (auto [label, field] : {std::pair{hLabel, h}, {vLabel, v}}) {
        label->setBuddy(field);
        field->setMaximumWidth(80);
        field->setToolTip(tr("Pixels; a whole number, taken when the field is left"));
        form->addRow(label, field);
    }
    connect(h, &QLineEdit::editingFinished, this, [this] { commitOffset(m_offsetH, OffsetAxis::Horizontal); });
    connect(v, &QLineEdit::editingFinished, this, [this] { commitOffset(m_offsetV, OffsetAxis::Vertical); });
}

// --- showing their state -----------------------------------------------------------------------

void EditorPageBase::showUndoButtons(bool open)
{
    // Passes a null stack when no document is attached.
    corvetta::showUndoButtons(m_undo, m_redo, m_doc ? m_doc->undoStack() : nullptr, open);
}

void EditorPageBase::showStepUndoButtons(bool canUndo, bool canRedo)
{
    // The caller's flags decide the enabling here, not the document's undo stack.
    m_undo->setEnabled(canUndo);
    m_redo->setEnabled(canRedo);
    setCaptionAndKeys(m_undo, QCoreApplication::translate("EditorPage", "&Undo"), tr("Take back the last step"),
                      QCoreApplication::translate("EditorPage", "Ctrl+Z"));
    setCaptionAndKeys(m_redo, QCoreApplication::translate("EditorPage", "&Redo"), tr("Take the step back again"),
                      QCoreApplication::translate("EditorPage", "Ctrl+Shift+Z or Ctrl+Y"));
}

void EditorPageBase::undoClick()
{
    if (m_doc)
        m_doc->undoStack()->undo();
}

void EditorPageBase::redoClick()
{
    if (m_doc)
        m_doc->undoStack()->redo();
}

void EditorPageBase::showSaveButtons(bool open)
{
    m_save->setEnabled(open);
    m_cancel->setEnabled(open);
}

void EditorPageBase::showDirectionButtons(const std::function<bool(TDirection)> &enabled)
{
    for (int i = 0; i < 8; ++i)
        m_dirButtons[i]->setEnabled(enabled(kDirections[i]));
}

// --- keys --------------------------------------------------------------------------------------

QPushButton *EditorPageBase::directionButton(TDirection dir) const
{
    for (int i = 0; i < 8; ++i)
        if (kDirections[i] == dir)
            return m_dirButtons[i];
    // No button for a direction outside the table, for example 30; the key then falls through.
    return nullptr;
}

bool EditorPageBase::clickIfEnabled(QAbstractButton *button)
{
    // A null, disabled or hidden button is not pressed and false is returned, so the key goes on
    // to the focused control.
    if (!button || !button->isEnabled() || !button->isVisibleTo(this))
        return false;
    button->click();
    return true;
}

bool EditorPageBase::directionKey(TDirection dir)
{
    return clickIfEnabled(directionButton(dir));
}

bool EditorPageBase::saveKey()
{
    // saveForClose() reaches saveClick() through here, so closing the window saves only when the
    // save button is usable.
    return clickIfEnabled(m_save);
}

void EditorPageBase::discardForClose()
{
    // Presses cancel only when it is enabled and visible, as the user could.
    clickIfEnabled(m_cancel);
}

bool EditorPageBase::undoKey()
{
    return clickIfEnabled(m_undo);
}

bool EditorPageBase::redoKey()
{
    return clickIfEnabled(m_redo);
}

// --- offsets -----------------------------------------------------------------------------------

OffsetCommit EditorPageBase::storeOffset(OffsetAxis axis, const QString &typed)
{
    Q_UNUSED(axis);
    Q_UNUSED(typed);
    // The base stores nothing and returns a default OffsetCommit.
    return OffsetCommit();
}

void EditorPageBase::commitOffset(QLineEdit *field, OffsetAxis axis)
{
    // Nothing is stored while refresh() fills the fields or while no line is open.
    if (m_showing || !isOpen())
        return;
    commitOffsetField(
        field, [&](const QString &typed) { return storeOffset(axis, typed); }, m_prompts);
}

void EditorPageBase::commitTypedOffsets()
{
    // QLineEdit::isModified is set only by user edits and cleared by setText, so a field untouched
    // since it was filled is not stored again.
    if (m_offsetH && m_offsetH->isModified())
        commitOffset(m_offsetH, OffsetAxis::Horizontal);
    if (m_offsetV && m_offsetV->isModified())
        commitOffset(m_offsetV, OffsetAxis::Vertical);
}

// --- results -----------------------------------------------------------------------------------

bool EditorPageBase::opened(const Result &result)
{
    // On failure the message is shown and nothing is refreshed.
    if (!result) {
        if (m_prompts)
            m_prompts->show(result);
        return false;
    }
    refresh();
    return true;
}

void EditorPageBase::finishSave(const Result &result)
{
    // A successful result is shown too, then the window is told the map changed on disk.
    if (result) {
        if (m_prompts)
            m_prompts->show(result);
        emit closed(true);
        return;
    }
    // One box for what could not be written; saved elsewhere, the save is tried again there.
    if (m_prompts && reportFailedSave(*m_prompts, result))
        saveClick();
}

void EditorPageBase::finishCancel(const Result &result)
{
    // Cancel always closes the page unsaved, even when its result reports a failure.
    if (m_prompts)
        m_prompts->show(result);
    emit closed(false);
}

} // namespace corvetta
