#pragma once

#include "linemap/ui/editor/pagebase.h"

#include <QTimer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace corvetta {

class SectionList;
class StationEditor;

// `tsStationPrefs`: placing the stations of one line by hand, by "Auto" and by "Distribute
// stations", and the text settings of the current station, its section or every section of
// its orientation. Every click goes to the StationEditor; the page shows what the editor says.
//
// A click on the map waits for the system's double-click time (at most 180 ms): a second
// click within it runs "Auto" instead. The right mouse button selects the next station.
class TStationPage : public EditorPageOf<StationEditor> {
    Q_OBJECT
public:
    explicit TStationPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TStationPage() override;

    bool open(int lineId) override;
    void refresh() override;

    PreviewOverlay overlay() const override;
    PreviewCursor cursor() const override;
    QString statusText() const override;
    QString lineCaption() const override;
    TColor lineColor() const override;

    void canvasClicked(QPoint mapPoint) override;
    void canvasDoubleClicked(QPoint mapPoint) override;
    void canvasReleased(QPoint mapPoint, Qt::MouseButton button) override;

    // How long a click on the map waits for a second one, in milliseconds.
    int singleClickDelay() const { return m_clickTimer.interval(); }
    void setSingleClickDelay(int ms) { m_clickTimer.setInterval(ms); }

private:
    void attachEditor(MapDocument *document) override;
    void saveClick() override;
    void cancelClick() override;
    void buildControls();
    void mapClickTimedOut();
    void tabChanged(int index);

    QTimer m_clickTimer; // the wait after a click on the map
    QPoint m_pendingClick;

    QListWidget *lbStations;
    SectionList *lbLineSections2;
    QListWidget *lbStepSize2;
    QRadioButton *rbStationOn, *rbStationOff;
    QButtonGroup *m_onOff;
    QPushButton *bbStationsDeleteAll;
    QPushButton *bbStationAuto, *bbStationsArrange;
    QWidget *m_textSettings; // the tab control with its contents
    QTabBar *tcIndividualProperties;
    QCheckBox *cbStationDefaultProperties;
    QLabel *m_positionLabel, *m_offsetHLabel, *m_offsetVLabel;
    QComboBox *cbStationTextPosition;
    QLineEdit *eStationTextDistanceH, *eStationTextDistanceV;
};

// Instantiated once, at the end of the page's source file.
extern template class EditorPageOf<StationEditor>;

} // namespace corvetta
