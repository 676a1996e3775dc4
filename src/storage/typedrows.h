#pragma once

// Typed rows: a struct per table whose members are named like the table's columns, and the
// few operations the program needs on them (read, find, append, replace, store, delete). A
// row type lists its columns once, in a specialisation of RowColumns:
//
//     template <> struct RowColumns<LineMapLineRow> {
//         static constexpr auto list = std::make_tuple(column("LineMapID", &LineMapLineRow::LineMapID), ...);
//     };
//
// and every operation below then works on it. Conditions name the members, not the column
// texts: readRows<LineMapLineSectionRow>(t, {{&LineMapLineSectionRow::LineMapID, mapId}}).
//
// A column the table lacks (an older file) reads as 0, false, 0.0 or an empty text and is not
// written; columns of the table the row type does not list are kept by replaceRow and storeRow
// and are null in an appended row.

#include "storage/table.h"

#include <QVarLengthArray>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <type_traits>

namespace corvetta {

// One column of a typed row: its name in the table and the member holding it.
template <class R, class T> struct RowColumn {
    const char *name;
    T R::*member;
};

template <class R, class T> constexpr RowColumn<R, T> column(const char *name, T R::*member)
{
    return {name, member};
}

// Specialised for each row type with `static constexpr auto list`, a tuple of column()s.
template <class R> struct RowColumns;

// A condition on a row: an integer member equals a value. A list of them must all hold.
template <class R> struct Is {
    int R::*member;
    int value;
};
template <class R> class Where {
public:
    Where() = default;
    Where(std::initializer_list<Is<R>> all) : m_all(all) {}
    auto begin() const { return m_all.cbegin(); }
    auto end() const { return m_all.cend(); }

private:
    QVarLengthArray<Is<R>, 4> m_all;
};

namespace rows_detail {

template <class R> inline constexpr std::size_t kColumnCount = std::tuple_size_v<decltype(RowColumns<R>::list)>;

template <class T> T fromVariant(const QVariant &v)
{
    if constexpr (std::is_same_v<T, int>)
        return v.toInt();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else
        return v.toString();
}

// The field number of a column named `name` that a row type lists at position `at`. Row types
// list their columns in the order of their table, so the field at that position is tried first
// (without building a text); a table of another layout is searched by name.
inline int fieldNamed(const Table &t, const char *name, std::size_t at)
{
    const QLatin1String wanted(name);
    if (at < std::size_t(t.fieldCount()) && t.fields().at(qsizetype(at)).name == wanted)
        return int(at);
    return t.fieldIndex(QString(wanted));
}

// The table's field number of each column, in the order of the list (−1 for a missing one).
template <class R> std::array<int, kColumnCount<R>> fieldsIn(const Table &t)
{
    std::array<int, kColumnCount<R>> out{};
    std::size_t i = 0;
    std::apply([&](const auto &...c) { ((out[i] = fieldNamed(t, c.name, i), ++i), ...); }, RowColumns<R>::list);
    return out;
}

// The field number of the column a member stands for (−1 when the table lacks it).
template <class R, class T> int fieldOf(const Table &t, T R::*member)
{
    int found = -1;
    std::size_t i = 0;
    const auto check = [&](const auto &c) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(c.member)>, T R::*>)
            if (found < 0 && c.member == member)
                found = fieldNamed(t, c.name, i);
        ++i;
    };
    std::apply([&](const auto &...c) { (check(c), ...); }, RowColumns<R>::list);
    return found;
}

// Sets the columns of `row` in `out`, a row of table t whose field numbers are `fields`.
template <class R>
void writeInto(const Table &t, const std::array<int, kColumnCount<R>> &fields, const R &row, Row &out)
{
    std::size_t i = 0;
    const auto write = [&](const auto &c) {
        const int f = fields[i++];
        if (f >= 0)
            t.set(out, f, QVariant::fromValue(row.*c.member));
    };
    std::apply([&](const auto &...c) { (write(c), ...); }, RowColumns<R>::list);
}

} // namespace rows_detail

// Reads rows of one table as R, looking its columns up once: for loops over many rows.
template <class R> class RowReader {
public:
    explicit RowReader(const Table &table) : m_table(table), m_fields(rows_detail::fieldsIn<R>(table)) {}

    R operator()(int r) const
    {
        R out{};
        std::size_t i = 0;
        std::apply([&](const auto &...c) { (read(out, c, m_fields[i++], r), ...); }, RowColumns<R>::list);
        return out;
    }

private:
    template <class T> void read(R &out, const RowColumn<R, T> &c, int field, int r) const
    {
        out.*c.member = field < 0 ? T{} : rows_detail::fromVariant<T>(m_table.value(r, field));
    }

    const Table &m_table;
    std::array<int, rows_detail::kColumnCount<R>> m_fields;
};

// Reads one column of many rows as the member `member` of R, looking it up once: for loops
// that look at a single member of every row.
template <class R, class T> class ColumnReader {
public:
    ColumnReader(const Table &table, T R::*member) : m_table(table), m_field(rows_detail::fieldOf(table, member)) {}

    T operator()(int r) const { return m_field < 0 ? T{} : rows_detail::fromVariant<T>(m_table.value(r, m_field)); }

private:
    const Table &m_table;
    int m_field;
};

// Tests rows of one table against a condition, looking its columns up once.
template <class R> class RowMatch {
public:
    RowMatch(const Table &table, const Where<R> &where)
    {
        for (const Is<R> &is : where)
            m_tests.append({rows_detail::fieldOf(table, is.member), is.value});
    }

    // Nulls and missing columns equal 0, as the typed reads give them.
    bool operator()(const Table &t, int r) const
    {
        for (const auto &[field, value] : m_tests)
            if (t.intAt(r, field) != value)
                return false;
        return true;
    }

private:
    QVarLengthArray<std::pair<int, int>, 4> m_tests;
};

// Row r read as R.
template <class R> R readRowAt(const Table &t, int r)
{
    return RowReader<R>(t)(r);
}

// Every row that meets the condition (all rows without one), in the table's current order.
template <class R> QList<R> readRows(const Table &t, const Where<R> &where = {})
{
    const RowReader<R> read(t);
    const RowMatch<R> match(t, where);
    QList<R> out;
    for (int r = 0; r < t.rowCount(); ++r)
        if (match(t, r))
            out.append(read(r));
    return out;
}

// The number of the first row, in the current order, that meets the condition; −1 for none.
template <class R> int findRowAt(const Table &t, const Where<R> &where)
{
    return t.findIf(RowMatch<R>(t, where));
}

// The first row that meets the condition; nothing when none does.
template <class R> std::optional<R> findRow(const Table &t, const Where<R> &where)
{
    const int r = findRowAt<R>(t, where);
    if (r < 0)
        return std::nullopt;
    return readRowAt<R>(t, r);
}

// `row` as the table holds it, built on `base` (a row of the table, or its newRow()).
template <class R> Row makeRow(const Table &t, const R &row, Row base)
{
    rows_detail::writeInto(t, rows_detail::fieldsIn<R>(t), row, base);
    return base;
}

// Adds one row; false (nothing added) when a unique sort order refuses its key.
template <class R> bool appendRow(Table &t, const R &row)
{
    return t.append(makeRow(t, row, t.newRow()));
}

// Adds rows in list order (a sorted table is put in order once); returns how many were
// added before a unique sort order refused one.
template <class R> qsizetype appendRows(Table &t, const QList<R> &rows)
{
    const auto fields = rows_detail::fieldsIn<R>(t);
    QList<Row> stored;
    stored.reserve(rows.size());
    for (const R &row : rows) {
        Row out = t.newRow();
        rows_detail::writeInto(t, fields, row, out);
        stored.append(std::move(out));
    }
    return t.appendRows(std::move(stored));
}

// Replaces row r by `row`, keeping the columns R does not list; false (unchanged) when a
// unique sort order refuses the new key.
template <class R> bool replaceRow(Table &t, int r, const R &row)
{
    return t.update(r, makeRow(t, row, t.row(r)));
}

// Sets one column of row r and leaves the others as they are (a null stays a null); false
// when the table lacks the column or a unique sort order refuses the new key.
template <class R, class T> bool setColumn(Table &t, int r, T R::*member, const T &value)
{
    const int f = rows_detail::fieldOf(t, member);
    if (f < 0)
        return false;
    Row row = t.row(r);
    t.set(row, f, QVariant::fromValue(value));
    return t.update(r, row);
}

// Sets one column of row r when it holds another value (a null always does); false when it
// already held this one, the table lacks the column or a unique sort order refuses the key.
template <class R, class T> bool changeColumn(Table &t, int r, T R::*member, const T &value)
{
    const int f = rows_detail::fieldOf(t, member);
    if (f < 0 || t.value(r, f) == Table::toKind(t.fields().at(f).kind, QVariant::fromValue(value)))
        return false;
    return setColumn(t, r, member, value);
}

// Replaces the first row that meets the condition, or adds `row` when none does.
template <class R> bool storeRow(Table &t, const Where<R> &where, const R &row)
{
    const int r = findRowAt<R>(t, where);
    return r >= 0 ? replaceRow(t, r, row) : appendRow(t, row);
}

// Removes every row that meets the condition; returns how many went.
template <class R> int deleteRows(Table &t, const Where<R> &where)
{
    return t.removeIf(RowMatch<R>(t, where));
}

} // namespace corvetta
