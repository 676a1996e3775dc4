#pragma once

#include "linemap/ui/editor/editorpage.h"

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvetta {

class LineTextEditor;
class Prompts;
class TFrameColorChoice2;
enum class OffsetAxis;

// `tsLineTextPrefs`: where the name of one line is shown at its ends on this map, in which
// colours, and how far it is shifted at each end. Every click goes to the LineTextEditor; the
// page shows what the editor says.
class TLineTextPage : public EditorPage {
    Q_OBJECT
public:
    explicit TLineTextPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TLineTextPage() override;

    void attach(MapDocument *document) override;
    bool open(int lineId) override;
    bool isOpen() const override;
    void refresh() override;

    PreviewOverlay overlay() const override;
    PreviewCursor cursor() const override;
    QString statusText() const override;
    QString lineCaption() const override;
    TColor lineColor() const override;

    bool saveKey() override;
    bool undoKey() override;
    bool redoKey() override;

    LineTextEditor *editor() const { return m_editor.get(); }

private:
    void buildControls();
    void colorChosen(TFrameColorChoice2 *box);
    void commitOffset(QLineEdit *field, OffsetAxis axis);
    // Takes what was typed into the colour and offset fields, as leaving them does.
    bool commitTyped();
    void saveClick();
    void cancelClick();
    bool clickIfEnabled(QAbstractButton *button);

    Prompts *m_prompts;
    MapDocument *m_doc = nullptr;
    std::unique_ptr<LineTextEditor> m_editor;
    bool m_showing = false;

    QGroupBox *gbLineTextVisible, *gbLineTextColor, *gbLineTextOffset;
    QCheckBox *cbLineTextVisibleDefaultProperties, *cbLineTextVisibleStart, *cbLineTextVisibleEnd,
        *cbLineTextVisibleOther;
    QCheckBox *cbLineTextColorDefaultProperties, *cbLineTextDefaultLineColor, *cbLineTextDefaultLineBackgroundColor;
    QLabel *m_textColorLabel, *m_backgroundColorLabel;
    TFrameColorChoice2 *cobLineTextColor, *cobLineTextBackgroundColor;
    QComboBox *cbLineTextPosition;
    QCheckBox *cbLineTextNoChange;
    QLineEdit *eLineTextDistanceH, *eLineTextDistanceV;
    QPushButton *btUndoLineText, *btRedoLineText;
    QPushButton *btSaveLineText, *btCancelLineText;
};

} // namespace corvetta
