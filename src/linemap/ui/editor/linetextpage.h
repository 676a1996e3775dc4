#pragma once

#include "linemap/ui/editor/pagebase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace corvetta {

class LineTextEditor;
class TFrameColorChoice2;

// `tsLineTextPrefs`: where the name of one line is shown at its ends on this map, in which
// colours, and how far it is shifted at each end. Every click goes to the LineTextEditor; the
// page shows what the editor says.
class TLineTextPage : public EditorPageOf<LineTextEditor> {
    Q_OBJECT
public:
    explicit TLineTextPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TLineTextPage() override;

    bool open(int lineId) override;
    void refresh() override;

    PreviewOverlay overlay() const override;
    PreviewCursor cursor() const override;
    QString statusText() const override;
    QString lineCaption() const override;
    TColor lineColor() const override;

private:
    void saveClick() override;
    void cancelClick() override;
    void buildControls();
    void colorChosen(TFrameColorChoice2 *box);
    // Takes what was typed into the colour and offset fields, as leaving them does.
    bool commitTyped();

    QGroupBox *gbLineTextVisible, *gbLineTextColor, *gbLineTextOffset;
    QCheckBox *cbLineTextVisibleDefaultProperties, *cbLineTextVisibleStart, *cbLineTextVisibleEnd,
        *cbLineTextVisibleOther;
    QCheckBox *cbLineTextColorDefaultProperties, *cbLineTextDefaultLineColor, *cbLineTextDefaultLineBackgroundColor;
    QLabel *m_textColorLabel, *m_backgroundColorLabel;
    TFrameColorChoice2 *cobLineTextColor, *cobLineTextBackgroundColor;
    QComboBox *cbLineTextPosition;
    QCheckBox *cbLineTextNoChange;
    QLineEdit *eLineTextDistanceH, *eLineTextDistanceV;
};

// Instantiated once, at the end of the page's source file.
extern template class EditorPageOf<LineTextEditor>;

} // namespace corvetta
