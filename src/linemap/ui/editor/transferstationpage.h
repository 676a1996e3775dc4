#pragma once

#include "linemap/ui/editor/pagebase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace corvetta {

class TransferStationEditor;

// `tsMultiStationPrefs`: where the names of the map's transfer stations stand. Every click
// goes to the TransferStationEditor; the page shows what the editor says. The cursor points
// at the transfer station chosen in the list.
class TMultiStationPage : public EditorPageOf<TransferStationEditor> {
    Q_OBJECT
public:
    explicit TMultiStationPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TMultiStationPage() override;

    // Opens for the whole map (the line is not used). Does not open, with a beep, when the
    // map has no transfer station.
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

    QListWidget *lbMultiStations;
    QGroupBox *gbMultiStationProperties;
    QCheckBox *cbMultiStationDefaultProperties;
    QLabel *m_positionLabel, *m_alignLabel, *m_directionLabel, *m_offsetHLabel, *m_offsetVLabel;
    QComboBox *cbMultiStationPosition, *cbMultiStationAlign, *cbMultiStationDirection;
    QLineEdit *eMultiStationTextDistanceH, *eMultiStationTextDistanceV;
};

// Instantiated once, at the end of the page's source file.
extern template class EditorPageOf<TransferStationEditor>;

} // namespace corvetta
