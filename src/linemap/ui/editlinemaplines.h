#pragma once

#include "linemap/editor/previewpainter.h"
#include "widgets/showelementboxes.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QStatusBar;

namespace corvetta {

class Prompts;

class ArrangeNamesActions;
class EditorPage;
class MapDocument;
class PreviewScrollArea;
class TSectionPage;
class Tdm1;

// "Line map editor": one line map at its full size with the lines of the project beside it and
// one page at the bottom for the line being worked on (its sections, its text, its stations, or
// the transfer stations of the map).
//
// The window shows the map document and the open page's state and forwards clicks and keys to
// the page; it never edits anything itself. Keys: whatever control has the focus (except a text
// field), the arrow keys, Home, Page Up, Page Down, End and the keypad's digits do what the
// direction buttons do while those are enabled, Enter is Start/Stop, Ctrl+S saves the open page,
// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; Ctrl + wheel and Ctrl + plus, minus and 0 zoom
// the view, Ctrl+9 fits the whole map into it. A map larger than the view opens fitted.
class TfmEditLineMapLines : public QDialog {
    Q_OBJECT
public:
    TfmEditLineMapLines(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);
    ~TfmEditLineMapLines() override;

    // The pages the window switches between. Each is opened by its button beside the line list.
    enum class PageKind { Lines, LineText, Stations, TransferStations };
    // Puts a page in place of a kind's placeholder and makes its button work.
    void setPage(PageKind kind, EditorPage *page);
    EditorPage *page(PageKind kind) const { return m_pages[size_t(kind)]; }
    TSectionPage *sectionPage() const { return m_sectionPage; }

    // Loads the map and draws it, on the empty page with no line open. False (after a message)
    // when the map does not exist or its files cannot be read.
    bool openForMap(int lineMapId);
    // openForMap(), then shows the window modally. With `writeImageOnClose` the map image is
    // written when the window closes.
    int execForMap(int lineMapId, bool writeImageOnClose = false);

    // A line, its text, its stations or the transfer stations are being edited: the line list
    // is disabled and the window does not close.
    bool isEditing() const;
    MapDocument *document() const { return m_doc.get(); }
    PreviewPainter &painter() { return m_painter; }
    PreviewScrollArea *scrollArea() const { return ScrollBox1; }
    TShowElements showElements() const { return m_show; }
    // Where the mouse button last went down on the map.
    QPoint mouseClick() const { return m_mouseClick; }

    // Writes the canvas as drawn with the default view switches as the map image; a failure is
    // shown.
    bool writeMapImage();

    // The direction of a direction key, −1 for other keys.
    static TDirection directionOfKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

public slots:
    void reject() override;

private:
    void buildControls();
    bool handleKey(QKeyEvent *key, bool inTextField);
    int selectedLineId();
    void openPage(PageKind kind);
    void pageClosed(bool saved);
    // Scrolls the line's drawn sections into the middle of the view (the cursor for a line
    // without sections); the zoom stays.
    void showLine(int lineId);
    // Scrolls a station of the map into the middle of the view.
    void showStation(int stationId);
    void rebuildScene();
    // Shows the document's state: the page's controls, the canvas, the status bar.
    void refreshView();
    void viewSwitchClicked();
    // The view switches as the user left them last (all on at first).
    static TShowElements rememberedView();
    // The page buttons can act with a map open and, but for the transfer stations, a line chosen.
    void updatePageButtons();
    // Before the window closes with a page open: asks whether to save, discard or go back.
    // True when no page is open any more.
    bool closeOpenPage();
    void zoomChanged(double percent);
    void showPanelFor(bool editing);
    // Where the zoom keys keep the map in place (in the view's coordinates).
    std::optional<QPoint> zoomAnchor() const;

    Tdm1 &m_dm;
    Prompts &m_prompts;
    std::unique_ptr<MapDocument> m_doc;
    PreviewPainter m_painter;
    TShowElements m_show = kEditorDefaultShow; // the view switches: raster … transfer stations
    QPoint m_mouseClick;                       // where the map was last clicked
    std::array<EditorPage *, 4> m_pages{};
    std::array<QWidget *, 4> m_placeholders{};
    std::array<QPushButton *, 4> m_pageButtons{};
    EditorPage *m_current = nullptr;
    TSectionPage *m_sectionPage = nullptr;
    bool m_filtering = false;
    int m_emptyPageHeight = 0;

    PreviewScrollArea *ScrollBox1;
    QWidget *pSelectLine;
    QLabel *lLineName;
    QFrame *shapeLineColor;
    QListWidget *lbLines;
    QGroupBox *gbShow;
    ShowElementBoxes m_showBoxes; // cbShowRaster … cbShowMultipleStations
    QPushButton *bbEditLine, *bbEditLineText, *bbEditStations, *bbEditMultiStations;
    ArrangeNamesActions *m_arrangeNames; // bbArrangeNames, bbUndoArrangeNames: while no page is open
    QScrollArea *m_pageArea;             // around pcPrefs
    QStackedWidget *pcPrefs;
    QWidget *tsEmptyPrefs;
    QPushButton *btClose;
    QStatusBar *InfoStatusBar;
    QLabel *m_cursorPanel, *m_zoomPanel;
};

} // namespace corvetta
