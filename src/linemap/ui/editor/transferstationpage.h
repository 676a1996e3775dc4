#pragma once

#include "linemap/ui/editor/editorpage.h"

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvetta {

class Prompts;
class TransferStationEditor;
enum class OffsetAxis;

// `tsMultiStationPrefs`: where the names of the map's transfer stations stand. Every click
// goes to the TransferStationEditor; the page shows what the editor says. The cursor points
// at the transfer station chosen in the list.
class TMultiStationPage : public EditorPage {
    Q_OBJECT
public:
    explicit TMultiStationPage(Prompts *prompts, QWidget *parent = nullptr);
    ~TMultiStationPage() override;

    void attach(MapDocument *document) override;
    // Opens for the whole map (the line is not used). Does not open, with a beep, when the
    // map has no transfer station.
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

    TransferStationEditor *editor() const { return m_editor.get(); }

private:
    void buildControls();
    void commitOffset(QLineEdit *field, OffsetAxis axis);
    void commitTypedOffsets();
    void saveClick();
    void cancelClick();
    bool clickIfEnabled(QAbstractButton *button);

    Prompts *m_prompts;
    MapDocument *m_doc = nullptr;
    std::unique_ptr<TransferStationEditor> m_editor;
    bool m_showing = false;

    QListWidget *lbMultiStations;
    QGroupBox *gbMultiStationProperties;
    QCheckBox *cbMultiStationDefaultProperties;
    QLabel *m_positionLabel, *m_alignLabel, *m_directionLabel, *m_offsetHLabel, *m_offsetVLabel;
    QComboBox *cbMultiStationPosition, *cbMultiStationAlign, *cbMultiStationDirection;
    QLineEdit *eMultiStationTextDistanceH, *eMultiStationTextDistanceV;
    QPushButton *bbUndoMultiStation, *bbRedoMultiStation;
    QPushButton *bbSaveMultiStations, *bbCancelMultiStations;
};

} // namespace corvetta
