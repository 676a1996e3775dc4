/*
 * Turns a page's edit of tables into one undo step. TableEdit keeps the tables as they were, and
 * command() compares each with its state after the edit through RowChange::between. The tables
 * that changed go into a single RowsCommand. A RowChange keeps only the rows between the runs of
 * equal rows the two states share at front and back, and its swap() finds those rows by value, not
 * by position. The command's first redo does nothing, because the edit is already made.
 */
#include "linemap/editor/pagesupport.h"

#include "linemap/editor/listchange.h"
#include "linemap/editor/mapdocument.h"
#include "storage/linemaprows.h"
#include "storage/tdm1.h"

namespace corvetta {

bool hasLineRecord(const MapDocument &doc, int lineId)
{
    using L = LineMapLineRow;
    // A line exists on this map only if a row with both this map's ID and the line's ID is found.
    return lineId > 0 &&
           findRowAt<L>(doc.dm().cdsLineMapLines, {{&L::LineMapID, doc.lineMapId()}, {&L::LineID, lineId}}) >= 0;
}

RowChange RowChange::between(const Table &before, const Table &after)
{
    RowChange c;
    const int n1 = before.rowCount(), n2 = after.rowCount();
    // Example: before A B C D and after A X D share front 1 and back 1, so m_out holds X (in the
    // table now) and m_in holds B C.
    const auto [front, back] =
        sharedEnds(n1, n2, [&](qsizetype i, qsizetype j) { return before.row(int(i)) == after.row(int(j)); });
    for (int r = int(front); r < n2 - back; ++r)
        c.m_out.append(after.row(r));
    for (int r = int(front); r < n1 - back; ++r)
        c.m_in.append(before.row(r));
    return c;
}

namespace {

// `taken` keeps two equal rows of m_out from both matching the same table row.
int findRow(const Table &table, const Row &values, const QList<int> &taken)
{
    for (int r = 0; r < table.rowCount(); ++r)
        if (!taken.contains(r) && table.row(r) == values)
            return r;
    return -1;
}

} // namespace

void RowChange::swap(Table &table)
{
    // An edit of rows in place is taken back in place, so the rows keep their order.
    QList<int> at;
    for (const Row &row : std::as_const(m_out))
        at.append(findRow(table, row, at));
    // In place only when the counts match and every row was found. Otherwise the rows are removed
    // by value and the others appended at the end, so their order can change.
    const bool inPlace = m_out.size() == m_in.size() && !at.contains(-1);
    if (inPlace) {
        for (int i = 0; i < at.size(); ++i)
            table.update(at.at(i), m_in.at(i));
    } else {
        for (const Row &row : std::as_const(m_out))
            if (const int r = findRow(table, row, {}); r >= 0)
                table.removeRow(r);
        for (const Row &row : std::as_const(m_in))
            table.append(row);
    }
    // The roles change places, so the next swap takes this one back.
    std::swap(m_out, m_in);
}

namespace {

class RowsCommand : public QUndoCommand {
public:
    RowsCommand(const QString &text, QList<std::pair<Table *, RowChange>> changes, std::function<void()> shown)
        : QUndoCommand(text), m_changes(std::move(changes)), m_shown(std::move(shown))
    {
    }
    void undo() override { swap(); }
    void redo() override
    {
        // The first call is QUndoStack's push, made after the edit already happened.
        if (m_done)
            swap();
        m_done = true;
    }

private:
    void swap()
    {
        for (auto &[table, change] : m_changes)
            change.swap(*table);
        if (m_shown)
            m_shown();
    }
    QList<std::pair<Table *, RowChange>> m_changes;
    std::function<void()> m_shown;
    bool m_done = false;
};

} // namespace

TableEdit::TableEdit(QList<Table *> tables) : m_tables(std::move(tables))
{
    for (const Table *t : std::as_const(m_tables))
        m_before.append(*t);
}

QUndoCommand *TableEdit::command(const QString &text, std::function<void()> shown) const
{
    QList<std::pair<Table *, RowChange>> changes;
    for (int i = 0; i < m_tables.size(); ++i) {
        RowChange c = RowChange::between(m_before.at(i), *m_tables.at(i));
        if (!c.isEmpty())
            changes.append({m_tables.at(i), std::move(c)});
    }
    // Null lets the page push nothing for an edit that changed no row.
    if (changes.isEmpty())
        return nullptr;
    return new RowsCommand(text, std::move(changes), std::move(shown));
}

} // namespace corvetta
