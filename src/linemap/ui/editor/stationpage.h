#pragma once

#include "linemap/ui/editor/editorpage.h"

#include <QTimer>

#include <array>
#include <memory>

class QAbstractButton;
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

class Prompts;
class SectionList;
class StationEditor;
enum class OffsetAxis;

// `tsStationPrefs`: placing the stations of one line by hand, by "Auto" and by "Distribute
// stations", and the text settings of the current station, its section or every section of
// its orientation. Every click goes to the StationEditor; the page shows what the editor says.
//
// A click on the map waits for the system's double-click time (at most 180 ms): a second
// click within it runs "Auto" instead. The right mouse button selects the next station.
class TStationPage : public EditorPage {
    Q_OBJECT
public:
    explicit TStationPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TStationPage() override;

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
    bool saveKey() override;
    bool undoKey() override;
    bool redoKey() override;
    void canvasClicked(QPoint mapPoint) override;
    void canvasDoubleClicked(QPoint mapPoint) override;
    void canvasReleased(QPoint mapPoint, Qt::MouseButton button) override;

    StationEditor *editor() const { return m_editor.get(); }
    // The direction button of 0, 45, …, 315.
    QPushButton *directionButton(TDirection dir) const;
    // How long a click on the map waits for a second one, in milliseconds.
    int singleClickDelay() const { return m_clickTimer.interval(); }
    void setSingleClickDelay(int ms) { m_clickTimer.setInterval(ms); }

private:
    void buildControls();
    void mapClickTimedOut();
    void tabChanged(int index);
    // Takes what was typed into an offset field, as leaving it does.
    void commitOffset(QLineEdit *field, OffsetAxis axis);
    void commitTypedOffsets();
    void saveClick();
    void cancelClick();
    bool clickIfEnabled(QAbstractButton *button);

    Prompts *m_prompts;
    MapDocument *m_doc = nullptr;
    std::unique_ptr<StationEditor> m_editor;
    bool m_showing = false; // controls are being filled from the editor
    QTimer m_clickTimer;    // the wait after a click on the map
    QPoint m_pendingClick;

    QListWidget *lbStations;
    SectionList *lbLineSections2;
    QListWidget *lbStepSize2;
    QRadioButton *rbStationOn, *rbStationOff;
    QButtonGroup *m_onOff;
    QPushButton *bbStationsDeleteAll;
    std::array<QPushButton *, 8> m_dirButtons{}; // bbStationDir0 … bbStationDir315
    QPushButton *bbStationAuto, *bbStationsArrange;
    QPushButton *bbUndoStation, *bbRedoStation;
    QWidget *m_textSettings; // the tab control with its contents
    QTabBar *tcIndividualProperties;
    QCheckBox *cbStationDefaultProperties;
    QLabel *m_positionLabel, *m_offsetHLabel, *m_offsetVLabel;
    QComboBox *cbStationTextPosition;
    QLineEdit *eStationTextDistanceH, *eStationTextDistanceV;
    QPushButton *bbSaveStation, *bbCancelStations;
};

} // namespace corvetta
