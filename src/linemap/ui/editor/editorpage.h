#pragma once

#include "linemap/editor/previewpainter.h"

#include <QPoint>
#include <QString>
#include <QWidget>

namespace corvetta {

class MapDocument;

// One of the bottom pages of the line map editor (lines, line text, stations, transfer
// stations). The window opens a page for a line, draws what the page asks for over the map,
// forwards the canvas clicks and the editing keys to it, and takes the page down again when the
// page says it is done.
//
// A page works through its editor class in the core on the window's map document; the
// document's changed() signal makes the window ask the page for what to show.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The map the window has open (null when none). Called before the first open().
    virtual void attach(MapDocument *document) = 0;
    // Opens the page for a line of the map (the transfer stations page takes the whole map and
    // may ignore it). False when the page cannot open; nothing changes then.
    virtual bool open(int lineId) = 0;
    virtual bool isOpen() const = 0;
    // Shows the editor's state in the page's controls.
    virtual void refresh() = 0;

    // What the page draws over the map, and its cursor.
    virtual PreviewOverlay overlay() const = 0;
    virtual PreviewCursor cursor() const = 0;
    // The status bar text ("Cursor position (x,y): [x, y]"), empty for none.
    virtual QString statusText() const = 0;
    // The caption above the line list and the colour of the bar beside it.
    virtual QString lineCaption() const = 0;
    virtual TColor lineColor() const = 0;

    // The editing keys; each returns whether the page did something with the key, so that an
    // unused key goes on to the control with the focus. The direction keys act only while the
    // page's direction buttons do.
    virtual bool directionKey(TDirection dir)
    {
        Q_UNUSED(dir);
        return false;
    }
    virtual bool enterKey() { return false; } // Enter: Start/Stop
    virtual bool saveKey() { return false; }  // Ctrl+S: "Save changes"
    // When the window closes with the page open: saves and closes the page as "Save changes"
    // does (a failed save leaves it open), or leaves it as "Close without save" does.
    virtual void saveForClose() { saveKey(); }
    virtual void discardForClose() {}
    virtual bool undoKey() { return false; } // Ctrl+Z
    virtual bool redoKey() { return false; } // Ctrl+Shift+Z, Ctrl+Y
    // The mouse on the canvas, in map pixels: the left button went down, a button was
    // released, a double click.
    virtual void canvasClicked(QPoint mapPoint) { Q_UNUSED(mapPoint); }
    virtual void canvasReleased(QPoint mapPoint, Qt::MouseButton button)
    {
        Q_UNUSED(mapPoint);
        Q_UNUSED(button);
    }
    virtual void canvasDoubleClicked(QPoint mapPoint) { Q_UNUSED(mapPoint); }

signals:
    // The page is done with its line: saved (the map changed on disk) or left without saving.
    void closed(bool saved);
};

} // namespace corvetta
