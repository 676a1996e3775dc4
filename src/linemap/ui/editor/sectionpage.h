#pragma once

#include "linemap/ui/editor/editorpage.h"

#include <QListWidget>

#include <array>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvetta {

class Prompts;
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
class TSectionPage : public EditorPage {
    Q_OBJECT
public:
    // Messages and the colour boxes' beeps go to `prompts`.
    explicit TSectionPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TSectionPage() override;

    void attach(MapDocument *document) override;
    bool open(int lineId) override;
    bool isOpen() const override;
    void refresh() override;

    PreviewOverlay overlay() const override;
    PreviewCursor cursor() const override;
    QString statusText() const override;
    QString lineCaption() const override;
    TColor lineColor() const override;

    bool directionKey(TDirection dir) override;
    bool enterKey() override;
    bool saveKey() override;
    bool undoKey() override;
    bool redoKey() override;
    void canvasClicked(QPoint mapPoint) override;

    SectionEditor *editor() const { return m_editor.get(); }
    // The direction button of 0, 45, …, 315.
    QPushButton *directionButton(TDirection dir) const;

private:
    void buildControls();
    void stepSizeChosen(int row);
    void listSelectionChanged();
    void saveClick();
    void cancelClick();
    void showMessages(const QStringList &messages);
    bool clickIfEnabled(QAbstractButton *button);

    Prompts *m_prompts;
    MapDocument *m_doc = nullptr;
    std::unique_ptr<SectionEditor> m_editor;
    bool m_showing = false; // controls are being filled from the editor

    SectionList *lbLineSections1;
    QListWidget *lbStepSize1;
    QRadioButton *rbDraw, *rbMove, *rbModify;
    QPushButton *bbLineDrawOnOff;
    std::array<QPushButton *, 8> m_dirButtons{}; // bbDir0 … bbDir315
    QPushButton *bbDeleteSection, *bbDeleteAllSections;
    QPushButton *bbUndoLine, *bbRedoLine;
    QCheckBox *cbLineDefaultColor;
    TFrameColorChoice2 *cobLineColor;
    QCheckBox *cbLineDefaultWidth, *cbVehicleDefaultColor;
    QLineEdit *eLineWidth;
    TFrameColorChoice2 *cobVehicleColor;
    QPushButton *bbSaveLine, *bbCancelLine;
};

// Gives a button its caption with a mnemonic ("&" before the letter) and a tooltip that names
// what it does and its keys, e.g. "Undo the last change (Ctrl+Z, Alt+U)".
void setCaptionAndKeys(QAbstractButton *button, const QString &caption, const QString &what,
                       const QString &keys = QString());

// A compass button for `dir` as the section page has them (arrow and keypad digit, the digit
// as mnemonic, its keys in the tooltip), put in its cell of a 3 × 3 grid.
void addDirectionButton(QGridLayout *compass, QPushButton *button, TDirection dir);

} // namespace corvetta
