/*
 * Keeps a table's rows in memory in the current sort order, with an insertion sequence breaking
 * ties, and counts the keys of each unique sort order in hash indexes so that a duplicate is
 * refused before any row changes. set() and find() pass values through toKind(), so a field holds
 * one type by its kind, and compareValues() orders values for sorting, finding and matching. Each
 * change to m_rows is paired with an index change: append() and appendRows() claim keys first,
 * update() checks with uniqueAllows() and then swaps keys, and removals release them. setSchema()
 * drops all rows, so it must run before rows are added.
 */
#include "storage/table.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvetta {

namespace {

// True only for the integer and floating types listed; Bool and strings are not numbers here, so
// they never take the numeric comparison below.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

// Puts nulls first, with two nulls equal. Then it compares int with int, string with string
// (case-sensitive) and bool with bool, then any two numbers as doubles, and otherwise their text
// forms. Example: null against 3 gives -1, and int 2 against double 2.5 compares 2.0 < 2.5 and
// gives -1.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // Fast path for the common int/int case, which skips the conversion to double.
    if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int) {
        const int x = a.toInt(), y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    // false minus true gives -1, so false sorts before true.
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed kinds, such as a number against a string, are compared by their text.
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
}

Table::Table(QString name, QList<FieldDef> fields, QList<SortOrder> orders) : m_name(std::move(name))
{
    setSchema(std::move(fields), std::move(orders));
}

int Table::fieldIndex(const QString &name) const
{
    return m_fieldByName.value(name, -1);
}

void Table::setFileName(const QString &fileName, bool onePerId)
{
    m_file.name = fileName;
    m_file.onePerId = onePerId;
}

QString Table::fileNameFor(int id) const
{
    return m_file.onePerId ? m_file.name + QString::number(id) + QStringLiteral(".ptf") : m_file.name;
}

// Key names that the new fields lack are dropped from an order, so an order can end up with fewer
// keys than it names, or with none.
void Table::setSchema(QList<FieldDef> fields, QList<SortOrder> orders)
{
    m_fields = std::move(fields);
    m_fieldByName.clear();
    // With duplicate field names, QHash::insert keeps the later field's number.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldByName.insert(m_fields[i].name, i);
    m_orders = std::move(orders);
    m_orderKeys.clear();
    for (const SortOrder &o : m_orders) {
        OrderKeys k;
        k.unique = o.unique;
        for (const QString &f : o.keys)
            if (int i = fieldIndex(f); i >= 0)
                k.fields.append(i);
        // Set only for exactly one key field of Integer or SmallInt kind; the size check runs
        // first, so first() is never read on an empty list.
        k.intKey = k.fields.size() == 1 && (m_fields[k.fields.first()].kind == FieldKind::Integer ||
                                            m_fields[k.fields.first()].kind == FieldKind::SmallInt);
        m_orderKeys.append(k);
    }
    // Rows built for the old fields would no longer line up, so they are dropped together with the
    // current order; rebuildUniqueIndexes() then creates one empty index per order.
    m_rows.clear();
    m_currentOrder.clear();
    m_currentKeys.clear();
    rebuildUniqueIndexes();
}

int Table::orderIndex(const QString &name) const
{
    for (int i = 0; i < m_orders.size(); ++i)
        if (m_orders[i].name == name)
            return i;
    return -1;
}

bool Table::setSortOrder(const QString &orderName)
{
    // Choosing the current order again returns without re-sorting.
    if (orderName == m_currentOrder)
        return true;
    if (orderName.isEmpty()) {
        m_currentOrder.clear();
        m_currentKeys.clear();
        // With no keys, rowLess() compares sequences only, which restores insertion order.
        resort();
        return true;
    }
    const int o = orderIndex(orderName);
    if (o < 0)
        return false;
    m_currentOrder = orderName;
    m_currentKeys = m_orderKeys[o].fields;
    resort();
    return true;
}

// Compares key fields left to right, and the first difference decides; an empty key list gives 0.
int Table::compareRows(const StoredRow &a, const StoredRow &b, const QList<int> &keyFields) const
{
    for (int f : keyFields)
        if (int c = compareValues(a.values[f], b.values[f]); c != 0)
            return c;
    return 0;
}

bool Table::rowLess(const StoredRow &a, const StoredRow &b) const
{
    const int c = compareRows(a, b, m_currentKeys);
    // With equal keys the earlier-added row comes first; each stored row has its own sequence, so
    // two rows never tie.
    return c != 0 ? c < 0 : a.seq < b.seq;
}

void Table::resort()
{
    // The insertion sequence breaks ties, so the order is total and a plain sort is stable.
    std::sort(m_rows.begin(), m_rows.end(), [this](const StoredRow &a, const StoredRow &b) { return rowLess(a, b); });
}

int Table::insertPosition(const StoredRow &row) const
{
    // Rows mostly arrive in order: check the end before searching.
    if (m_rows.isEmpty() || !rowLess(row, m_rows.last()))
        return int(m_rows.size());
    // upper_bound places the row after every row that is not greater than it. Because update()
    // keeps a row's old sequence, an updated row goes back to where it was among rows with equal
    // keys.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                     [this](const StoredRow &a, const StoredRow &b) { return rowLess(a, b); });
    return int(it - m_rows.begin());
}

// Builds the text key of a unique order. Each part is followed by a separator character, so
// ("1","23") and ("12","3") give different keys, and a single field skips the separator. A null
// becomes a fixed marker, and an int is formatted straight from its storage.
QString Table::uniqueKey(const Row &row, const QList<int> &keyFields) const
{
    const auto part = [](const QVariant &v) {
        if (!v.isValid())
            return QStringLiteral("\x01");
        if (v.typeId() == QMetaType::Int)
            return QString::number(*static_cast<const int *>(v.constData()));
        return v.toString();
    };
    if (keyFields.size() == 1)
        return part(row[keyFields.first()]);
    QString key;
    for (int f : keyFields) {
        key += part(row[f]);
        key += QChar(0x1f);
    }
    return key;
}

// An integer-keyed order yields the number with empty text; any other order yields the text with
// number 0.
Table::IndexKey Table::indexKey(const Row &row, int order) const
{
    const OrderKeys &keys = m_orderKeys[order];
    if (keys.intKey) {
        const QVariant &v = row[keys.fields.first()];
        if (!v.isValid())
            return {std::numeric_limits<qint64>::min(), {}}; // no 32-bit value collides
        if (v.typeId() == QMetaType::Int)
            return {*static_cast<const int *>(v.constData()), {}};
        // An integer field may hold a value that is not an int, which is converted with
        // toLongLong().
        return {v.toLongLong(), {}};
    }
    return {0, uniqueKey(row, keys.fields)};
}

// Tells whether row could be stored, in place of *replacing when that is given, without a clash in
// any unique order, and changes nothing. The replaced row's own key is discounted: changing ID 5
// to 5 finds count 1, less 1 gives 0, so it is allowed; changing it to an ID 6 already held gives
// 1, so it is refused.
bool Table::uniqueAllows(const Row &row, const Row *replacing) const
{
    for (int o = 0; o < m_orderKeys.size(); ++o) {
        if (!m_orderKeys[o].unique)
            continue;
        const IndexKey key = indexKey(row, o);
        int count = m_uniqueIndexes[o].value(key, 0);
        if (replacing && indexKey(*replacing, o) == key)
            --count;
        if (count > 0)
            return false;
    }
    return true;
}

bool Table::claimUniqueKeys(const Row &row)
{
    // Keys are collected first and counted only after every unique order accepts them, so a
    // refusal leaves all indexes unchanged. Up to two unique orders fit without a heap allocation.
    QVarLengthArray<std::pair<int, IndexKey>, 2> keys;
    for (int o = 0; o < m_orderKeys.size(); ++o) {
        if (!m_orderKeys[o].unique)
            continue;
        IndexKey key = indexKey(row, o);
        // contains() is enough because indexRemove() erases a key once its count drops to zero.
        if (m_uniqueIndexes[o].contains(key))
            return false;
        keys.append({o, std::move(key)});
    }
    for (auto &[o, key] : keys)
        ++m_uniqueIndexes[o][std::move(key)];
    return true;
}

void Table::indexAdd(const Row &row)
{
    for (int o = 0; o < m_orderKeys.size(); ++o)
        if (m_orderKeys[o].unique)
            ++m_uniqueIndexes[o][indexKey(row, o)];
}

void Table::indexRemove(const Row &row)
{
    for (int o = 0; o < m_orderKeys.size(); ++o) {
        if (!m_orderKeys[o].unique)
            continue;
        auto it = m_uniqueIndexes[o].find(indexKey(row, o));
        // A key that is not found is ignored; erasing at zero keeps contains() true only for keys
        // that some row still holds.
        if (it != m_uniqueIndexes[o].end() && --it.value() <= 0)
            m_uniqueIndexes[o].erase(it);
    }
}

void Table::rebuildUniqueIndexes()
{
    m_uniqueIndexes.clear();
    // One hash per sort order, unique or not, so the indexes line up with m_orderKeys by position;
    // only the unique ones receive entries.
    m_uniqueIndexes.resize(m_orderKeys.size());
    for (const StoredRow &r : m_rows)
        indexAdd(r.values);
}

Row Table::newRow() const
{
    // fieldCount() invalid QVariants, that is, a row of nulls.
    return Row(m_fields.size());
}

// Example: for SmallInt, 40000.7 truncates to 40000 and is clamped to 32767, and -2.9 becomes -2.
// NaN returns 0 before the clamp is reached.
int Table::toIntClamped(double d, FieldKind kind)
{
    const double lo = kind == FieldKind::SmallInt ? -32768.0 : double(std::numeric_limits<int>::min());
    const double hi = kind == FieldKind::SmallInt ? 32767.0 : double(std::numeric_limits<int>::max());
    if (std::isnan(d))
        return 0;
    return int(std::clamp(std::trunc(d), lo, hi));
}

QVariant Table::toKind(FieldKind kind, const QVariant &v)
{
    // A null of any type other than string becomes a field null; strings, even null ones, go on to
    // be converted.
    if (!v.isValid() || (v.isNull() && v.typeId() != QMetaType::QString))
        return QVariant();
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        if (v.typeId() == QMetaType::Int)
            return v;
        if (v.typeId() == QMetaType::Double)
            return toIntClamped(v.toDouble(), kind);
        // Other types, such as strings, use QVariant's int conversion, so text that is not a
        // number gives 0.
        return v.toInt();
    case FieldKind::Boolean:
        if (v.typeId() == QMetaType::QString)
            return v.toString() == QLatin1String("true");
        return v.toBool();
    case FieldKind::Float:
        if (v.typeId() == QMetaType::QString)
            return QLocale::c().toDouble(v.toString());
        return v.toDouble();
    case FieldKind::Text:
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return v.toString();
    }
    return v;
}

void Table::set(Row &row, int field, const QVariant &v) const
{
    row[field] = toKind(m_fields[field].kind, v);
}

void Table::set(Row &row, const QString &field, const QVariant &v) const
{
    const int f = fieldIndex(field);
    // An unknown field name stops debug builds; other builds leave the row unchanged.
    Q_ASSERT_X(f >= 0, "Table::set", qPrintable(m_name + QLatin1Char('.') + field));
    if (f >= 0)
        set(row, f, v);
}

bool Table::append(const Row &values, int *atRow)
{
    Row row = values;
    // Extra values are dropped and missing ones become nulls, so a short row is accepted.
    row.resize(m_fields.size());
    if (!claimUniqueKeys(row))
        return false;
    // The sequence is taken only after the keys are claimed, so a refused row uses no sequence
    // number.
    StoredRow stored{row, m_nextSeq++};
    // An unsorted table adds the row at the end.
    const int pos = m_currentKeys.isEmpty() ? int(m_rows.size()) : insertPosition(stored);
    m_rows.insert(pos, std::move(stored));
    if (atRow)
        *atRow = pos;
    return true;
}

qsizetype Table::appendRows(QList<Row> rows)
{
    const qsizetype before = m_rows.size();
    // Reserves room for the whole batch in the rows and in each unique index before the loop.
    m_rows.reserve(before + rows.size());
    for (int o = 0; o < m_orderKeys.size(); ++o)
        if (m_orderKeys[o].unique)
            m_uniqueIndexes[o].reserve(m_uniqueIndexes[o].size() + rows.size());
    qsizetype added = 0;
    for (Row &row : rows) {
        row.resize(m_fields.size());
        // The first refused row ends the batch, and later rows are not added even if their keys
        // are free.
        if (!claimUniqueKeys(row))
            break;
        m_rows.append(StoredRow{std::move(row), m_nextSeq++});
        ++added;
    }
    // New rows sit at the end in arrival order. The tail is sorted on its own and is merged with
    // the older rows only if its first row belongs before the old last row. Because rowLess() is a
    // total order, the result matches inserting the rows one by one.
    if (!m_currentKeys.isEmpty() && added > 0) {
        const auto less = [this](const StoredRow &a, const StoredRow &b) { return rowLess(a, b); };
        const auto mid = m_rows.begin() + before;
        if (!std::is_sorted(mid, m_rows.end(), less))
            std::sort(mid, m_rows.end(), less);
        if (mid != m_rows.begin() && less(*mid, *(mid - 1)))
            std::inplace_merge(m_rows.begin(), mid, m_rows.end(), less);
    }
    return added;
}

bool Table::appendValues(std::initializer_list<std::pair<QString, QVariant>> values, int *atRow)
{
    // Fields that are not named stay null.
    Row row = newRow();
    for (const auto &[field, v] : values)
        set(row, field, v);
    return append(row, atRow);
}

bool Table::update(int r, const Row &values, int *movedTo)
{
    Row row = values;
    row.resize(m_fields.size());
    // A copy, used both to discount the old keys in the check and to release them afterwards.
    const Row old = m_rows[r].values;
    if (!uniqueAllows(row, &old))
        return false;
    // The old keys are released and the new ones counted only after the check passes, so a refused
    // update leaves both the indexes and the row unchanged.
    indexRemove(old);
    indexAdd(row);
    // The row keeps its sequence, so among equal keys it keeps its place relative to rows added
    // before and after it.
    StoredRow stored{row, m_rows[r].seq};
    m_rows.removeAt(r);
    // In an unsorted table the row stays at r; r must be a valid row number.
    const int pos = m_currentKeys.isEmpty() ? r : insertPosition(stored);
    m_rows.insert(pos, std::move(stored));
    if (movedTo)
        *movedTo = pos;
    return true;
}

bool Table::setValue(int r, const QString &field, const QVariant &v, int *movedTo)
{
    // With an unknown field name the row is left unchanged, and update() still runs and reports
    // the row's position.
    Row row = m_rows[r].values;
    set(row, field, v);
    return update(r, row, movedTo);
}

bool Table::setNull(int r, const QString &field, int *movedTo)
{
    Row row = m_rows[r].values;
    // An unknown field name leaves the row as it is; update() still runs.
    if (int f = fieldIndex(field); f >= 0)
        row[f] = QVariant();
    return update(r, row, movedTo);
}

void Table::removeRow(int r)
{
    // The keys are released while the row's values are still there.
    indexRemove(m_rows[r].values);
    m_rows.removeAt(r);
}

int Table::removeIf(const Predicate &accept)
{
    // Decide for every row first, then compact once: removing one by one is quadratic.
    QList<bool> remove(m_rows.size(), false);
    int removed = 0;
    for (int r = 0; r < m_rows.size(); ++r)
        if (accept(*this, r)) {
            remove[r] = true;
            ++removed;
        }
    if (removed == 0)
        return 0;
    // to counts the kept rows, and each kept row moves down to slot to-1; nothing moves until a
    // row has been removed. Example: with A, B, C and B removed, A stays, C moves to slot 1, and
    // the list is resized to 2.
    qsizetype to = 0;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        if (remove[r])
            indexRemove(m_rows[r].values);
        else if (to++ != r)
            m_rows[to - 1] = std::move(m_rows[r]);
    }
    m_rows.resize(to);
    return removed;
}

void Table::clear()
{
    // The schema, the current order and the sequence counter stay; the indexes are emptied.
    m_rows.clear();
    rebuildUniqueIndexes();
}

QVariant Table::value(int r, const QString &field) const
{
    const int f = fieldIndex(field);
    // An unknown field reads as null; r must be in range.
    return f < 0 ? QVariant() : m_rows.at(r).values.at(f);
}

bool Table::isNull(int r, const QString &field) const
{
    return !value(r, field).isValid();
}

int Table::intValue(int r, const QString &field) const
{
    const QVariant v = value(r, field);
    // A stored double is truncated and clamped to the int range, so 3.9 reads as 3.
    if (v.typeId() == QMetaType::Double)
        return toIntClamped(v.toDouble());
    return v.toInt();
}

QString Table::textValue(int r, const QString &field) const
{
    const QVariant v = value(r, field);
    // Doubles and bools go through the Text conversion, so 2.5 reads as "2.5" and true reads as
    // "true".
    return v.isValid() ? toKind(FieldKind::Text, v).toString() : QString();
}

bool Table::boolValue(int r, const QString &field) const
{
    return value(r, field).toBool();
}

double Table::floatValue(int r, const QString &field) const
{
    return value(r, field).toDouble();
}

int Table::find(const QVariantList &key) const
{
    // -1 when the table is unsorted, the key is empty, or the key is longer than the order's key
    // fields.
    if (m_currentKeys.isEmpty() || key.isEmpty() || key.size() > m_currentKeys.size())
        return -1;
    Row probe(m_fields.size());
    QList<int> prefix;
    for (int i = 0; i < key.size(); ++i) {
        const int f = m_currentKeys[i];
        // Key values are converted to their field kinds, so a text "3" finds an integer 3.
        probe[f] = toKind(m_fields[f].kind, key[i]);
        prefix.append(f);
    }
    // Only the prefix fields of the probe are set; its sequence is unused, because comparisons
    // look only at the prefix.
    const StoredRow p{probe, 0};
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), p, [&](const StoredRow &a, const StoredRow &b) {
        return compareRows(a, b, prefix) < 0;
    });
    if (it == m_rows.end() || compareRows(*it, p, prefix) != 0)
        return -1;
    return int(it - m_rows.begin());
}

int Table::find(const QString &orderName, const QVariantList &key)
{
    // The named order becomes current and renumbers the rows even when nothing is found; an
    // unknown name leaves the order as it was.
    if (!setSortOrder(orderName))
        return -1;
    return find(key);
}

int Table::findIf(const Predicate &accept, int from) const
{
    // A negative from starts at row 0.
    for (int r = std::max(0, from); r < m_rows.size(); ++r)
        if (accept(*this, r))
            return r;
    return -1;
}

QList<int> Table::rowsWhere(const Predicate &accept) const
{
    QList<int> out;
    for (int r = 0; r < m_rows.size(); ++r)
        if (accept(*this, r))
            out.append(r);
    return out;
}

Table::Predicate Table::fieldEquals(std::initializer_list<std::pair<QString, QVariant>> values)
{
    // The pairs are copied because the initializer list's storage does not outlive this call.
    QList<std::pair<QString, QVariant>> wanted(values.begin(), values.end());
    return [wanted](const Table &t, int r) {
        for (const auto &[field, v] : wanted) {
            const int f = t.fieldIndex(field);
            // A field the table lacks makes the predicate refuse every row.
            if (f < 0)
                return false;
            QVariant have = t.value(r, f);
            if (!have.isValid())
                have = toKind(t.fields()[f].kind, QVariant(0)); // null reads as the empty value
            if (t.fields()[f].kind == FieldKind::Text && !t.value(r, f).isValid())
                have = QString();
            // The wanted value is converted to the field's kind first, so "5" matches an integer
            // 5.
            if (compareValues(have, toKind(t.fields()[f].kind, v)) != 0)
                return false;
        }
        return true;
    };
}

} // namespace corvetta
