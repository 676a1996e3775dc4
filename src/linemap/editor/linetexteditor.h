#pragma once

#include "linemap/editor/pagesupport.h"
#include "linemap/editor/textrows.h"
#include "linemap/geometry/geometry.h"
#include "storage/table.h"

#include <QObject>
#include <QStringList>

namespace corvetta {

class MapDocument;

// The line text page of the line map editor (button "Edit line text"): where the line's name
// is shown at its ends, its colours and its shift at each end, in the data module's three
// line text tables (rows of all maps). The window shows what the query functions say and
// forwards:
//
//   bbEditLineText            → open(lineId); show the result when it did not open
//   cbLineTextVisibleDefaultProperties → setVisibilityDefaults(checked)
//   cbLineTextVisibleStart / End      → setVisible(LineTextAtStart / LineTextAtEnd, checked)
//   cbLineTextColorDefaultProperties   → setColorDefaults(checked)
//   cbLineTextDefaultLineColor / cbLineTextDefaultLineBackgroundColor released
//                             → setColorFromLine(Text / Background, checked)
//   cobLineTextColor / cobLineTextBackgroundColor → setColor(Text / Background, colour)
//   cbLineTextPosition        → selectOffsetPosition(index 0 → start, 1 → end)
//   cbLineTextNoChange        → setNoOffset(checked)
//   eLineTextDistanceH/V losing the focus → commitOffset(axis, text)
//   btSaveLineText            → save();  btCancelLineText → cancel()
//
// While the page is open the document's line state holds the open line (AktLineID, its stored
// sections, colour and width, LineMode off), so the canvas draws it and its labels.
// "Different ends" (cbLineTextVisibleOther) is shown from the view but stays hidden and
// disabled. Every change of a row is one step on the document's undo stack, which keeps the
// rows changed (undo and redo show again the end of the offset fields the change was made on);
// save and cancel clear the stack. changed() (and the document's changed()) follow every change, so that the
// window redraws the labels.
class LineTextEditor : public QObject {
    Q_OBJECT
public:
    explicit LineTextEditor(MapDocument &doc, QObject *parent = nullptr);
    ~LineTextEditor() override;

    // The entries of cbLineTextPosition ("Start of line", "End of line").
    static QStringList offsetPositionEntries();

    // "Line has not been created" when the line has no line record on this map.
    Result open(int lineId);
    bool isOpen() const { return m_lineId > 0; }
    // Writes the three line text files; each that cannot be written adds
    // "Error saving the file <path>: <reason>", and the page stays open to be saved again.
    Result save();
    // Closes without writing and reads the three files again; each that cannot be read makes
    // the result a failure with "Error loading the file <path>!" after what the reader said,
    // for the window to show. The page closes all the same.
    Result cancel();

    int lineId() const { return m_lineId; }
    QString lineCaption() const; // "Line: " and the line's name

    LineTextVisibilityView visibility() const;
    LineTextColorView colors() const;
    LineTextEnd offsetPosition() const { return m_position; }
    int offsetPositionIndex() const { return m_position == LineTextAtStart ? 0 : 1; }
    LineTextOffsetView offset() const;

    void setVisibilityDefaults(bool defaults);
    void setVisible(LineTextEnd which, bool visible);
    void setColorDefaults(bool defaults);
    void setColorFromLine(LineTextColorPart part, bool fromLine);
    void setColor(LineTextColorPart part, TColor color);
    void selectOffsetPosition(int index);
    void setNoOffset(bool noOffset);
    OffsetCommit commitOffset(OffsetAxis axis, const QString &text);

signals:
    void changed();

private:
    // An edit of the three line text tables; record() pushes the rows it changed.
    TableEdit edit() const;
    bool record(bool changed, const QString &text, const TableEdit &before);
    void notify();
    void close();

    MapDocument &m_doc;
    int m_lineId = -1;
    LineTextEnd m_position = LineTextAtStart;
};

} // namespace corvetta
