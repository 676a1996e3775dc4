/*
 * Drives the transfer station text page: open collects the transfer stations, save writes their
 * prefs table to its file, and cancel reloads it. Between those calls, each edit passes the
 * document's multiStationPrefs table to a textrows function, and a change is pushed onto the
 * document's undo stack. m_current indexes m_stations, and currentStationId gives −1 when that
 * index is out of range. Open, close and the destructor while open all call startHistory on the
 * document, and each state change both emits changed and notifies the document.
 */
#include "linemap/editor/transferstationeditor.h"

#include "linemap/editor/mapdocument.h"
#include "linemap/prefs/stationtextrules.h"
#include "storage/linemaprows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QRect>

namespace corvetta {

TransferStationEditor::TransferStationEditor(MapDocument &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
}

TransferStationEditor::~TransferStationEditor()
{
    // Matches what close does for a session that is still open.
    if (m_open)
        m_doc.startHistory();
}

QStringList TransferStationEditor::positionEntries()
{
    return StationTextRules::multiPositionTexts();
}

QStringList TransferStationEditor::alignmentEntries()
{
    return StationTextRules::alignmentTexts();
}

void TransferStationEditor::notify()
{
    emit changed();
    m_doc.notifyChanged();
}

Result TransferStationEditor::open()
{
    const MapRows &rows = m_doc.rows();
    QList<TMultiStation> list = collectTransferStations(m_doc.dm(), rows.stations, rows.multiStationPrefs);
    // An empty list fails and leaves the editor closed, with its previous state untouched.
    if (list.isEmpty())
        return Result::failure();
    m_stations = list;
    m_current = 0;
    m_open = true;
    m_doc.startHistory();
    notify();
    return Result::success();
}

Result TransferStationEditor::save()
{
    if (!m_open)
        return Result::failure();
    Tdm1 &dm = m_doc.dm();
    Result result;
    // On a failed save, the result carries the message and the editor stays open, so the user can
    // retry or cancel.
    if (!result.take(m_doc.rows().saveMultiStationPrefs(dm),
                     QCoreApplication::translate("MapEditor", "Error saving the file %1")
                         .arg(dm.projectFile(dm.cdsLineMapIndividualMultiStationPrefs.fileNameFor(m_doc.lineMapId())))))
        return result;
    close();
    return result;
}

Result TransferStationEditor::cancel()
{
    if (!m_open)
        return Result::success();
    // The reload discards the session's edits; the editor closes whatever the reload result, and
    // that result is returned.
    const Result reloaded = m_doc.rows().reloadMultiStationPrefs(m_doc.dm());
    close();
    return reloaded;
}

void TransferStationEditor::close()
{
    m_open = false;
    m_stations.clear();
    m_current = -1;
    m_doc.startHistory();
    notify();
}

QStringList TransferStationEditor::stationEntries() const
{
    QStringList out;
    for (const TMultiStation &s : m_stations)
        out << s.StationName;
    return out;
}

int TransferStationEditor::currentStationId() const
{
    // Returns −1 when closed (m_current is −1) or when the index is out of range.
    return m_current >= 0 && m_current < m_stations.size() ? m_stations.at(m_current).StationID : -1;
}

std::optional<QPoint> TransferStationEditor::stationPoint() const
{
    const int id = currentStationId();
    std::optional<QRect> box;
    if (id < 0)
        return std::nullopt;
    using S = LineMapStationRow;
    // Every placement of the station, across all lines, is merged into one bounding box.
    for (const S &row : readRows<S>(m_doc.rows().stations, {{&S::StationID, id}})) {
        const QPoint at(clampMapValue(row.XPos), clampMapValue(row.YPos));
        box = box ? box->united(QRect(at, at)) : QRect(at, at);
    }
    if (!box)
        return std::nullopt;
    // Centre of the box with integer halving: points (10,20) and (15,30) give left 10, right 15,
    // top 20, bottom 30, so the centre is (12,25).
    return QPoint(box->left() + (box->right() - box->left()) / 2, box->top() + (box->bottom() - box->top()) / 2);
}

TransferStationView TransferStationEditor::view() const
{
    return viewTransferStation(m_doc.rows().multiStationPrefs, currentStationId());
}

void TransferStationEditor::selectStation(int index)
{
    // Reselecting the current index is ignored, so no redundant notification is sent.
    if (!m_open || index < 0 || index >= m_stations.size() || index == m_current)
        return;
    m_current = index;
    notify();
}

bool TransferStationEditor::record(bool changed, const QString &text, const TableEdit &edit)
{
    // An unchanged edit adds no undo step and sends no notification.
    if (!changed)
        return false;
    // Undo and redo show the station whose text they change.
    const int current = m_current;
    // The undo step restores the station that was current at the time of the edit before
    // notifying; when command returns null, nothing is pushed but the change is still notified.
    if (QUndoCommand *step = edit.command(text, [this, current] {
            m_current = current;
            notify();
        }))
        m_doc.undoStack()->push(step);
    notify();
    return true;
}

void TransferStationEditor::setUseDefaults(bool useDefaults)
{
    if (!m_open)
        return;
    Table &t = m_doc.rows().multiStationPrefs;
    // The snapshot is taken before the edit runs, so the undo step can restore the previous rows.
    const TableEdit before({&t});
    record(setTransferStationDefaults(t, currentStationId(), useDefaults, m_doc.prefs()),
           QCoreApplication::translate("MapEditor", "Use defaults"), before);
}

void TransferStationEditor::changePosition(int position)
{
    if (!m_open)
        return;
    Table &t = m_doc.rows().multiStationPrefs;
    const TableEdit before({&t});
    record(changeTransferStationPosition(t, currentStationId(), position),
           QCoreApplication::translate("MapEditor", "Transfer text position"), before);
}

void TransferStationEditor::changeAlignment(int alignment)
{
    if (!m_open)
        return;
    Table &t = m_doc.rows().multiStationPrefs;
    const TableEdit before({&t});
    record(changeTransferStationAlignment(t, currentStationId(), alignment),
           QCoreApplication::translate("MapEditor", "Transfer text placement"), before);
}

void TransferStationEditor::changeDirection(int index)
{
    if (!m_open)
        return;
    Table &t = m_doc.rows().multiStationPrefs;
    const TableEdit before({&t});
    record(changeTransferStationDirection(t, currentStationId(), index),
           QCoreApplication::translate("MapEditor", "Transfer text direction"), before);
}

OffsetCommit TransferStationEditor::commitOffset(OffsetAxis axis, const QString &text)
{
    // When closed, the caller gets the default commit: NoRow with an empty field.
    if (!m_open)
        return {};
    Table &t = m_doc.rows().multiStationPrefs;
    const TableEdit before({&t});
    const OffsetCommit c = commitTransferStationOffset(t, currentStationId(), axis, text);
    // An undo step is recorded only for a real change, but the commit is returned either way, so
    // the field can show the stored value or the message.
    record(c.changed, QCoreApplication::translate("MapEditor", "Transfer text offset"), before);
    return c;
}

} // namespace corvetta
