#pragma once

#include "linemap/editor/textrows.h"
#include "linemap/ui/editor/editorpage.h"

#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QAbstractButton;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace corvetta {

class Prompts;
struct Result;

// What the bottom pages have in common: the window's map document and the prompts, the Undo
// and Redo buttons working on the document's undo stack, "Save changes" and "Close without
// save", the compass of a page that steps, the two text offset fields of a page that shifts
// names, and the keys that click them. A page builds its controls with these pieces in its
// own order (which is the order the Tab key goes through them) and keeps what is its own.
class EditorPageBase : public EditorPage {
    Q_OBJECT
public:
    // Messages go to `prompts` (none in some tests).
    explicit EditorPageBase(Prompts *prompts, QWidget *parent = nullptr);
    ~EditorPageBase() override;

    // Replaces the page's editor for the document; undo and redo change what the page shows
    // as any step does.
    void attach(MapDocument *document) final;

    bool directionKey(TDirection dir) override;
    bool saveKey() override;
    void discardForClose() override;
    bool undoKey() override;
    bool redoKey() override;

    // The direction button of 0, 45, …, 315; null on a page without a compass.
    QPushButton *directionButton(TDirection dir) const;

protected:
    // Replaces the editor with one for `document` (none for null) and connects it.
    virtual void attachEditor(MapDocument *document) = 0;
    // What "Save changes" and "Close without save" do.
    virtual void saveClick() = 0;
    virtual void cancelClick() = 0;
    // Stores what was typed into an offset field (pages with offset fields).
    virtual OffsetCommit storeOffset(OffsetAxis axis, const QString &typed);
    // What Undo and Redo do: undo and redo on the document's history.
    virtual void undoClick();
    virtual void redoClick();

    // The Undo and Redo buttons, below `above` (with a gap) in a column of their own.
    QVBoxLayout *undoColumn(const char *undoName, const char *redoName, std::initializer_list<QWidget *> above = {});
    // The "Save changes" and "Close without save" buttons in a column of their own.
    QVBoxLayout *saveColumn(const char *saveName, const char *cancelName, const QString &saveWhat,
                            const QString &cancelWhat);
    // The compass in a column of its own: the eight direction buttons, named `namePrefix` and
    // the angle, stepping by `step`, and the page's own button `middle` in their midst.
    QVBoxLayout *compassColumn(const QString &namePrefix, const std::function<void(TDirection)> &step,
                               QPushButton *middle);
    // The horizontal and vertical offset fields as labelled rows of `form`; what is typed goes
    // to storeOffset() when a field is left.
    void addOffsetFields(QFormLayout *form, QLabel *hLabel, QLineEdit *h, QLabel *vLabel, QLineEdit *v);

    QPushButton *undoButton() const { return m_undo; }
    QPushButton *redoButton() const { return m_redo; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The state of the shared buttons, for refresh().
    void showUndoButtons(bool open);
    // Undo and Redo while a pass of steps is open: they take back and make again its steps.
    void showStepUndoButtons(bool canUndo, bool canRedo);
    void showSaveButtons(bool open);
    void showDirectionButtons(const std::function<bool(TDirection)> &enabled);

    // Clicks a button the user could click; false when it is disabled, hidden or missing.
    bool clickIfEnabled(QAbstractButton *button);
    // Takes what was typed into an offset field, as leaving it does.
    void commitOffset(QLineEdit *field, OffsetAxis axis);
    // Takes what was typed into the offset fields and not yet taken.
    void commitTypedOffsets();

    // After opening: shows why the page did not open, or what it opened. Returns whether it
    // opened.
    bool opened(const Result &result);
    // After "Save changes" and "Close without save": shows what they said and closes the page
    // when it is done (a save that succeeded has the window write the map image).
    void finishSave(const Result &result);
    void finishCancel(const Result &result);

    Prompts *m_prompts;
    MapDocument *m_doc = nullptr;
    bool m_showing = false; // controls are being filled from the editor

private:
    QPushButton *m_undo = nullptr, *m_redo = nullptr, *m_save = nullptr, *m_cancel = nullptr;
    std::array<QPushButton *, 8> m_dirButtons{};
    QLineEdit *m_offsetH = nullptr, *m_offsetV = nullptr;
};

// A page that works through one editor class of the core, made for the window's document.
// Each page instantiates it in its own source file, where its editor class is known.
template <typename Editor> class EditorPageOf : public EditorPageBase {
public:
    using EditorPageBase::EditorPageBase;

    bool isOpen() const override;
    Editor *editor() const { return m_editor.get(); }

protected:
    void attachEditor(MapDocument *document) override;
    OffsetCommit storeOffset(OffsetAxis axis, const QString &typed) override;

    std::unique_ptr<Editor> m_editor;
};

template <typename Editor> bool EditorPageOf<Editor>::isOpen() const
{
    return m_editor && m_editor->isOpen();
}

template <typename Editor> void EditorPageOf<Editor>::attachEditor(MapDocument *document)
{
    m_editor.reset(document ? new Editor(*document) : nullptr);
    // An editor that tells when its state changed is shown again then.
    if constexpr (requires { &Editor::changed; })
        if (m_editor)
            connect(m_editor.get(), &Editor::changed, this, &EditorPageOf::refresh);
}

template <typename Editor> OffsetCommit EditorPageOf<Editor>::storeOffset(OffsetAxis axis, const QString &typed)
{
    if constexpr (requires { m_editor->commitOffset(axis, typed); })
        return m_editor->commitOffset(axis, typed);
    else
        return EditorPageBase::storeOffset(axis, typed);
}

} // namespace corvetta
