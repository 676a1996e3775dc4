#pragma once

#include "widgets/editstatedialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace corvetta {

class Prompts;

// Creates, renames and deletes the project's stations. New stations are entered several at
// a time, one per line, and may be put on the recall list the line stations editor offers.
class TfmEditStations : public EditStateDialog {
    Q_OBJECT
public:
    TfmEditStations(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void cancelEdit() override;

private:
    void btNewStationClick();
    void btStationEditClick();
    void btStationDeleteClick();
    void btSaveClick();
    void saveNewStations();
    void saveRename();
    void openEditArea();
    void closeEditArea(bool afterSave);
    void updateSelectionButtons();

    // The station being renamed; null while entering new stations.
    QListWidgetItem *m_renaming = nullptr;

    QLabel *lStations, *stStationEdit, *lStationNames, *lStationName;
    QListWidget *lbStations;
    QPushButton *btNewStation, *btStationEdit, *btStationDelete, *btSave, *btCancel, *btClose;
    QGroupBox *gbStationEdit;
    QPlainTextEdit *mStationNames;
    QLineEdit *leStationName;
    QCheckBox *cbStationNewLine, *cbStationNewLineClear;
};

} // namespace corvetta
