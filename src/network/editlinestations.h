#pragma once

#include "widgets/editstatedialog.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace corvetta {

class Prompts;

// Assigns to a line its stations in travelling order: stations are taken from all stations
// or from the recall list, inserted after the selected entry, moved and removed.
class TfmEditLineStations : public EditStateDialog {
    Q_OBJECT
public:
    TfmEditLineStations(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);
    ~TfmEditLineStations() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void cancelEdit() override;

private:
    void fillOfferedStations();
    void btStationEditClick();
    void btSelectAllStationsClick();
    void btStationToLineClick();
    void btStationUpClick();
    void btStationDownClick();
    void btDeleteStationClick();
    void btSaveClick();
    void moveSelected(int by);
    void closeAssignArea(bool afterSave);
    // Enables the assignment's buttons that can act on the lists as they are.
    void updateAssignButtons();

    // Whether the recall list is offered instead of all stations; kept for the whole run.
    static bool s_offerNewStations;
    QString m_lineName;

    QLabel *lLinien, *lLineName;
    QListWidget *lbLines, *lbStations, *lbLineStations;
    QPushButton *btStationEdit, *btSelectAllStations, *btStationToLine, *btStationUp, *btStationDown, *btDeleteStation,
        *btSave, *btCancel, *btClose;
    QGroupBox *gbLineAssign, *gbStations, *gbLineStations;
    QRadioButton *rbAllStations, *rbNewStations;
};

} // namespace corvetta
