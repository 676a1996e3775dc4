/*
 * Runs the line text page on behalf of the window. open loads the line's stored drawing into the
 * document's line state and starts the document's history. Each setter snapshots the three line
 * text tables with edit(), applies its change through a textrows function and, when that function
 * reports a change, pushes one undo step through record(). save writes the tables and cancel reads
 * them again, and both leave through close(), which puts back a state with no line open. m_lineId
 * > 0 is the open flag that every entry point checks, and m_position selects the end the offset
 * functions work on.
 */
#include "linemap/editor/linetexteditor.h"

#include <QCoreApplication>

#include "linemap/editor/mapdocument.h"
#include "linemap/editor/storedline.h"
#include "storage/tdm1.h"

namespace corvetta {

namespace {

// Empties the table and reads it from the project's file when there is one.
Result reload(Tdm1 &dm, Table &table)
{
    // The translated error text and the table's project path are passed on, so a failed read names
    // the file.
    return loadOptionalTable(dm, table, QCoreApplication::translate("MapEditor", "Error loading the file %1!"),
                             dm.projectFile(table.fileName()));
}

} // namespace

LineTextEditor::LineTextEditor(MapDocument &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
}

LineTextEditor::~LineTextEditor()
{
    // Destroying the editor while a line is open starts the document's history again, but leaves
    // the line state as it is.
    if (isOpen())
        m_doc.startHistory();
}

QStringList LineTextEditor::offsetPositionEntries()
{
    return {QCoreApplication::translate("MapEditor", "Start of line"),
            QCoreApplication::translate("MapEditor", "End of line")};
}

void LineTextEditor::notify()
{
    // The editor's own signal is emitted before the document's.
    emit changed();
    m_doc.notifyChanged();
}

Result LineTextEditor::open(int lineId)
{
    // Opening is refused, with no message, while a line is already open here or on the section
    // page.
    if (isOpen() || m_doc.lineState().LineMode)
        return Result::failure();
    if (!hasLineRecord(m_doc, lineId))
        return Result::failure(QCoreApplication::translate("MapEditor", "Line has not been created"));
    // withoutLine keeps the cursor, step size and work mode, and loadStoredLine fills in the
    // line's sections, colour and width.
    LineEditState line = withoutLine(m_doc.lineState());
    loadStoredLine(m_doc, lineId, line);
    m_lineId = lineId;
    m_position = LineTextAtStart;
    m_doc.startHistory();
    m_doc.setLineState(line);
    emit changed();
    return Result::success();
}

Result LineTextEditor::save()
{
    if (!isOpen())
        return Result::failure();
    Tdm1 &dm = m_doc.dm();
    Result result;
    // Each table that fails to write adds its own message with that table's file path.
    const auto wrote = [&](const Result &r, const Table &table) {
        result.take(
            r,
            QCoreApplication::translate("MapEditor", "Error saving the file %1").arg(dm.projectFile(table.fileName())));
    };
    // All three tables are attempted even when an earlier one fails.
    wrote(dm.saveLineMapLineTextVisible(), dm.cdsLineMapLineTextVisible);
    wrote(dm.saveLineMapLineTextColor(), dm.cdsLineMapLineTextColor);
    wrote(dm.saveLineMapLineTextOffset(), dm.cdsLineMapLineTextOffset);
    // What could not be written stays on the page, for the user to save again.
    if (result)
        close();
    return result;
}

Result LineTextEditor::cancel()
{
    Result result;
    if (!isOpen())
        return result;
    Tdm1 &dm = m_doc.dm();
    // Each failed reload adds to the result, and the page closes regardless of the outcome.
    result.take(reload(dm, dm.cdsLineMapLineTextVisible));
    result.take(reload(dm, dm.cdsLineMapLineTextColor));
    result.take(reload(dm, dm.cdsLineMapLineTextOffset));
    close();
    return result;
}

void LineTextEditor::close()
{
    // The state is rebuilt from the current one, so the cursor, step size and work mode outlast
    // the line.
    const LineEditState closed = withoutLine(m_doc.lineState());
    m_lineId = -1;
    m_position = LineTextAtStart;
    m_doc.startHistory();
    m_doc.setLineState(closed);
    emit changed();
}

QString LineTextEditor::lineCaption() const
{
    return QCoreApplication::translate("MapEditor", "Line: %1").arg(m_doc.lineName(m_lineId));
}

LineTextVisibilityView LineTextEditor::visibility() const
{
    return viewLineTextVisibility(m_doc.dm(), m_doc.lineMapId(), m_lineId, m_doc.prefs());
}

LineTextColorView LineTextEditor::colors() const
{
    return viewLineTextColor(m_doc.dm(), m_doc.lineMapId(), m_lineId, m_doc.prefs(), m_doc.defaultLineColor(m_lineId));
}

LineTextOffsetView LineTextEditor::offset() const
{
    return viewLineTextOffset(m_doc.dm(), m_doc.lineMapId(), m_lineId, m_position);
}

TableEdit LineTextEditor::edit() const
{
    Tdm1 &dm = m_doc.dm();
    return TableEdit({&dm.cdsLineMapLineTextVisible, &dm.cdsLineMapLineTextColor, &dm.cdsLineMapLineTextOffset});
}

bool LineTextEditor::record(bool changed, const QString &text, const TableEdit &edit)
{
    // Without a change, no undo step is pushed and no signal is sent, and the caller learns this
    // from the false.
    if (!changed)
        return false;
    // Undo and redo show the end of the line whose offset row they change.
    const LineTextEnd position = m_position;
    // The snapshot taken before the change supplies the old rows. When command returns null,
    // nothing is pushed, but notify still runs.
    if (QUndoCommand *step = edit.command(text, [this, position] {
            m_position = position;
            notify();
        }))
        m_doc.undoStack()->push(step);
    notify();
    return true;
}

void LineTextEditor::setVisibilityDefaults(bool defaults)
{
    if (!isOpen())
        return;
    // The snapshot has to be taken before the setter below changes the rows, or the undo step
    // would hold the new values.
    const TableEdit before = edit();
    record(setLineTextVisibilityDefaults(m_doc.dm(), m_doc.lineMapId(), m_lineId, defaults, m_doc.prefs()),
           QCoreApplication::translate("MapEditor", "Line text defaults"), before);
}

void LineTextEditor::setVisible(LineTextEnd which, bool visible)
{
    if (!isOpen())
        return;
    const TableEdit before = edit();
    record(setLineTextVisible(m_doc.dm(), m_doc.lineMapId(), m_lineId, which, visible),
           QCoreApplication::translate("MapEditor", "Show line text"), before);
}

void LineTextEditor::setColorDefaults(bool defaults)
{
    if (!isOpen())
        return;
    const TableEdit before = edit();
    record(setLineTextColorDefaults(m_doc.dm(), m_doc.lineMapId(), m_lineId, defaults, m_doc.prefs()),
           QCoreApplication::translate("MapEditor", "Line text colour defaults"), before);
}

void LineTextEditor::setColorFromLine(LineTextColorPart part, bool fromLine)
{
    if (!isOpen())
        return;
    const TableEdit before = edit();
    record(setLineTextColorFromLine(m_doc.dm(), m_doc.lineMapId(), m_lineId, part, fromLine),
           QCoreApplication::translate("MapEditor", "Line text colour"), before);
}

void LineTextEditor::setColor(LineTextColorPart part, TColor color)
{
    if (!isOpen())
        return;
    const TableEdit before = edit();
    record(setLineTextColor(m_doc.dm(), m_doc.lineMapId(), m_lineId, part, color),
           QCoreApplication::translate("MapEditor", "Line text colour"), before);
}

void LineTextEditor::selectOffsetPosition(int index)
{
    // Any index other than 1 selects the start. Choosing the end already shown sends no signal.
    const LineTextEnd p = index == 1 ? LineTextAtEnd : LineTextAtStart;
    if (!isOpen() || p == m_position)
        return;
    m_position = p;
    emit changed();
}

void LineTextEditor::setNoOffset(bool noOffset)
{
    if (!isOpen())
        return;
    const TableEdit before = edit();
    // The section count of the line as opened is passed along with the selected end.
    record(setLineTextNoOffset(m_doc.dm(), m_doc.lineMapId(), m_lineId, m_position, noOffset,
                               int(m_doc.lineState().AktLineSections.size())),
           QCoreApplication::translate("MapEditor", "Line text offset"), before);
}

OffsetCommit LineTextEditor::commitOffset(OffsetAxis axis, const QString &text)
{
    if (!isOpen())
        return {};
    const TableEdit before = edit();
    // The commit is returned to the window even when nothing changed, so it can show what the text
    // became.
    const OffsetCommit c = commitLineTextOffset(m_doc.dm(), m_doc.lineMapId(), m_lineId, m_position, axis, text);
    record(c.changed, QCoreApplication::translate("MapEditor", "Line text offset"), before);
    return c;
}

} // namespace corvetta
