#pragma once

#include "linemap/ui/editor/pagebase.h"

#include <QListWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvetta {

class SectionEditor;
class TFrameColorChoice2;

// The section list: in Draw and Adjust mode a click only reports the entry (the editor decides
// which entry is current, and clicking the current one again moves the cursor on); in Move mode
// it selects several entries as lists do.
class SectionList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    void setClickMode(bool on) { m_clickMode = on; }

signals:
    void entryClicked(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_clickMode = true;
};

// `tsLinePrefs`: drawing the sections of one line. Every click goes to the SectionEditor; the
// page shows what the editor says.
class TSectionPage : public EditorPageOf<SectionEditor> {
    Q_OBJECT
public:
    // Messages and the colour boxes' beeps go to `prompts`.
    explicit TSectionPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TSectionPage() override;

    bool open(int lineId) override;
    void refresh() override;

    PreviewOverlay overlay() const override;
    PreviewCursor cursor() const override;
    QString statusText() const override;
    QString lineCaption() const override;
    TColor lineColor() const override;

    bool enterKey() override;
    // A line being drawn is stopped first, as the user would before saving.
    void saveForClose() override;
    void canvasClicked(QPoint mapPoint) override;

private:
    void saveClick() override;
    void cancelClick() override;
    void undoClick() override;
    void redoClick() override;
    void buildControls();
    void stepSizeChosen(int row);
    void listSelectionChanged();
    // "Draw automatically".
    void drawAutomatically();

    SectionList *lbLineSections1;
    QListWidget *lbStepSize1;
    QRadioButton *rbDraw, *rbMove, *rbModify;
    QPushButton *bbLineDrawOnOff;
    QPushButton *bbLineDrawAutomatically;
    QPushButton *bbDeleteSection, *bbDeleteAllSections;
    QCheckBox *cbLineDefaultColor;
    TFrameColorChoice2 *cobLineColor;
    QCheckBox *cbLineDefaultWidth, *cbVehicleDefaultColor;
    QLineEdit *eLineWidth;
    TFrameColorChoice2 *cobVehicleColor;
};

// Instantiated once, at the end of the page's source file.
extern template class EditorPageOf<SectionEditor>;

} // namespace corvetta
