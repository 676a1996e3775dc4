#pragma once

#include "linemap/output/mapexport.h"
#include "linemap/render/mapscene.h"
#include "storage/maprows.h"
#include "widgets/showelementboxes.h"

#include <QDialog>
#include <QImage>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace corvetta {

class Prompts;

class Tdm1;

// "Line map output": draws one map into a preview at a chosen zoom, with chosen elements
// and an optional replacement background image, and saves, copies or prints it.
//
// The plans manager opens it for the selected map with execForMap(name).
class TfmPrintLineMap : public QDialog {
    Q_OBJECT
public:
    TfmPrintLineMap(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);

    // Prepares the window for the map and shows it modally; returns QDialog::Rejected
    // without showing anything when the map cannot be drawn (after saying why).
    int execForMap(const QString &mapName);
    // The preparation alone: loads the map's settings and rows, fits the zoom and draws the
    // preview. False (after a message) when the map or its settings are missing.
    bool openForMap(const QString &mapName);

    const QImage &preview() const { return m_preview; }
    bool hasPreview() const { return m_hasPreview; }
    ZoomedSize currentSize() const { return m_size; }

    // The rectangle an image of `image` size takes when scaled to fit `area` with its
    // proportions kept: at the top-left corner, or centred.
    static QRect fitImage(const QSize &image, const QRect &area, bool centred);
    // One page: the image scaled to the printable area, at its top-left corner.
    static void printImage(QPrinter &printer, const QImage &image);
    // One page: the image fitted and centred above a footer with the map's name.
    static void printImageWithFooter(QPrinter &printer, const QImage &image, const QString &footer);
    // The same onto any painter, within `area` (the page inside its margins).
    static void paintWithFooter(QPainter &painter, const QRect &area, const QImage &image, const QString &footer);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    void leZoomFactorExit();
    void leWidthExit();
    void leHeightExit();
    void applyEntry(const SizeEntry &entry);
    void showSize();
    void showElementsChanged();
    void cbBackgroundImageClick();
    void sbBackgroundImageClick();
    bool drawPreview();
    void updateStatus();
    void setPreviewPresent(bool present);
    void tbSaveClick();
    void tbPrintClick();
    void tbCopyClick();
    void tbClearClick();
    void bbPrintPreviewClick();
    QString replacementImage() const;

    Tdm1 &m_dm;
    Prompts &m_prompts;
    int m_mapId = -1;                // the map shown
    TLineMapPrefs m_prefs;           // AktMapPrefs
    MapRows m_rows;                  // the map's own station and text rows
    std::optional<MapScene> m_scene; // what the preview draws
    ZoomedSize m_size{-1, -1, -1};   // the zoom factor and the map's zoomed width and height
    MapRenderOptions m_drawn;        // how the preview was drawn
    QImage m_preview;
    bool m_hasPreview = false;
    bool m_inEntry = false; // a message box of an entry is open

    QLabel *lZoomFactor, *lWidth, *lHeight, *lMapFilename, *iPreview;
    QLineEdit *leZoomFactor, *leWidth, *leHeight, *eBackgroundImage;
    ShowElementBoxes m_showBoxes; // cbShowRaster … cbShowMultipleStations
    QCheckBox *cbBackgroundImage;
    QPushButton *sbBackgroundImage, *bbRefreshPreview, *bbPrintPreview, *btClose;
    QToolButton *tbSave, *tbPrint, *tbCopy, *tbClear;
    QScrollArea *sbPreview;
    QStatusBar *StatusBar;
    QLabel *lStatusImageSize, *lStatusStorage;
};

} // namespace corvetta
