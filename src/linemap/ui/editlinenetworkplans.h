#pragma once

#include "linemap/prefs/linemapprefs.h"
#include "linemap/prefs/maplimits.h"
#include "widgets/editstatedialog.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace corvetta {

class Prompts;

class ArrangeNamesActions;
class NumberEdit;
class PicturePreview;
class TFrameColorChoice2;

// "Edit line maps": the project's line maps with their settings. Creates, renames and
// deletes maps, edits a map's preference record with a live preview, and opens a map in
// the line map editor or in map output.
class TfmEditLineNetworkPlans : public EditStateDialog {
    Q_OBJECT
public:
    TfmEditLineNetworkPlans(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);

    // The largest width and height of a map, and its largest number of pixels.
    static constexpr int kMaxMapSide = kLargestMapSide;
    static constexpr qint64 kMaxMapPixels = kLargestMapPixels;

    const TLineMapPrefs &AktMapPrefs() const { return m_prefs; }
    TAlignment AktLineDirection() const { return m_cls; }
    bool EditMode() const { return m_editMode; }

protected:
    // Opens the line map editor for a map; with `writeImageOnClose` (after the settings of an
    // existing map were saved) the map image is written when the editor closes.
    virtual void openLineMapEditor(int lineMapId, bool writeImageOnClose);
    // Opens map output for a map.
    virtual void openMapOutput(const QString &mapName);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void cancelEdit() override;

private:
    void buildControls();
    QWidget *buildCommonTab();
    QWidget *buildLinesTab();
    QWidget *buildStationsTab();
    QWidget *buildMultiStationsTab();
    NumberEdit *numberField(const char *name, bool allowMinus, const std::function<int()> &get,
                            const std::function<void(int)> &set);
    // A colour frame that writes into the given colour of the record being edited.
    TFrameColorChoice2 *colorFrame(const char *name, TColor TLineMapPrefs::*color);
    // A "use the line colour" switch for the given flag of the record being edited.
    QCheckBox *defaultColorSwitch(const QString &caption, const char *name, bool TLineMapPrefs::*useDefault);
    QLineEdit *fontField(const char *name, QToolButton *&picker, const char *pickerName, TFontPrefs *font);

    void btNewLineMapClick();
    void btLineMapEditClick();
    void btLineMapDeleteClick();
    void bbLineMapWorkClick();
    void btLineMapPrintClick();
    void btLineMapArrangeClick();
    void btLineMapAddLinesClick();
    void btSaveClick();
    void updateSelectionButtons();

    void openSettings();
    void closeSettings(bool afterSave);
    void showAllValues();
    void showStationClass();
    void showMultiStation();
    void showBackgroundImage();
    void showFont(QLineEdit *field, const TFontPrefs &font);
    void changed();
    void redrawPreview();

    void sizeLeft(NumberEdit *field, int &value);
    void rasterLeft();
    void chooseClass(TAlignment cls);
    void stationPositionClicked(int position);
    void stationAlignChosen(int index);
    void stationDirectionChosen(int index);
    void multiPositionChosen(int index);
    void multiAlignChosen(int index);
    void multiDirectionChosen(int index);
    void cbBackgroundImageOnClick();
    void sbBackgroundImageClick();
    void setBackgroundImage(const QString &path);
    void pickFont(QLineEdit *field, TFontPrefs &font);
    void showColorVisibility();

    // The map being edited; null for a new map.
    QListWidgetItem *m_editing = nullptr;
    TLineMapPrefs m_prefs;
    TAlignment m_cls = WE;
    bool m_editMode = false;
    bool m_showing = false; // controls are being filled from m_prefs
    bool m_inEntry = false; // a message about an entry is open

    QLabel *lMaps;
    QListWidget *lbMaps;
    QPushButton *btNewLineMap, *btLineMapEdit, *btLineMapDelete, *bbLineMapWork, *btLineMapPrint;
    QPushButton *btLineMapArrange;  // "Arrange automatically…": a new map drawn from the selected one's network
    QPushButton *btLineMapAddLines; // "Add lines automatically…": the lines it lacks drawn into the selected map
    QPushButton *btSave, *btCancel, *btClose;
    ArrangeNamesActions *m_arrangeNames; // btArrangeNames, btUndoArrangeNames
    QGroupBox *gbLineMapEdit;
    QTabWidget *pcLineMapPrefs;
    PicturePreview *pbPreview;

    // Common
    QLineEdit *eMapName;
    NumberEdit *eMapWidth, *eMapHeight, *eLineRasterWidth;
    TFrameColorChoice2 *cobBackgroundColor;
    QCheckBox *cbBackgroundImageOn;
    QLineEdit *eBackgroundImage;
    QToolButton *sbBackgroundImage;
    QLabel *lBackgroundImage, *iBackgroundImage;

    // Lines
    QCheckBox *cbLineDefaultColor;
    QLabel *lLineColor;
    TFrameColorChoice2 *cobLineColor;
    NumberEdit *eLineWidth;
    QCheckBox *cbLineTextStart, *cbLineTextEnd, *cbLineTextOther;
    QLineEdit *eLineTextFont;
    QToolButton *sbLineTextFont;
    QCheckBox *cbLineTextDefaultColor, *cbLineTextDefaultBackgroundColor;
    QLabel *lLineTextColor, *lLineTextBackgroundColor;
    TFrameColorChoice2 *cobLineTextColor, *cobLineTextBackgroundColor;
    NumberEdit *eLineTextDistance;

    // Stations
    QLineEdit *eStationFont;
    QToolButton *sbStationFont;
    QToolButton *bbLineWE, *bbLineNS, *bbLineNWSE, *bbLineSWNE;
    QGroupBox *rgStationPosition;
    QButtonGroup *m_positionGroup;
    QRadioButton *rbStationPosition0, *rbStationPosition1;
    QLabel *lStationTextDistanceH, *lStationTextDistanceV, *lStationAlign, *lStationDirection;
    NumberEdit *eStationTextDistanceH, *eStationTextDistanceV;
    QComboBox *cbStationAlign, *cbStationDirection;

    // Transfer stations
    QLineEdit *eMultiStationFont;
    QToolButton *sbMultiStationFont;
    QCheckBox *cbMultiStationRoundSelfPos, *cbMultiStationTextInheritSelfPos, *cbMultiStationRoundParallel,
        *cbMultiStationAutoPos;
    QComboBox *cbMultiStationPosition, *cbMultiStationAlign, *cbMultiStationDirection;
    NumberEdit *eMultiStationDistanceH, *eMultiStationDistanceV;
};

} // namespace corvetta
