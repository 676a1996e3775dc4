#pragma once

#include "widgets/editstatedialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace corvetta {

class Prompts;

class TFrameColorChoice2;

// Creates, renames and deletes lines and chooses each line's colour: the project's default
// ("Standard") or a colour of its own.
class TfmEditLines : public EditStateDialog {
    Q_OBJECT
public:
    TfmEditLines(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);

    TFrameColorChoice2 *colorFrame() const { return fLineColorChoice; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void cancelEdit() override;

private:
    void btNewLineClick();
    void btLineEditClick();
    void btLineDeleteClick();
    void btSaveClick();
    void cbStandardColorClick();
    void openEditArea();
    void closeEditArea(bool afterSave);
    void showDefaultColorInFrame();
    // Shows red + green·256 + blue·65536 in the colour frame.
    void showColor(int color);
    void updateSelectionButtons();

    // The line being edited; null for a new line.
    QListWidgetItem *m_editing = nullptr;

    QLabel *lLines, *stLineEdit, *lLineName, *lStationList, *lLineColor;
    QListWidget *lbLines, *lbLineStations;
    QPushButton *btNewLine, *btLineEdit, *btLineDelete, *btSave, *btCancel, *btClose;
    QGroupBox *gbLineEdit;
    QLineEdit *leLineName;
    QCheckBox *cbStandardColor;
    QWidget *pLineColorChoice;
    TFrameColorChoice2 *fLineColorChoice;
};

} // namespace corvetta
