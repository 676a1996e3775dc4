#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

namespace corvetta {

// The kinds a table field (and so a table file column) can have.
enum class FieldKind { Integer, SmallInt, Boolean, Float, Text };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Integer;
    int width = 0; // maximum length of a text field, in characters
};

// A named sort order: rows are kept ascending by its key fields. A unique one refuses
// a second row with the same key.
struct SortOrder {
    QString name;
    QStringList keys;
    bool unique = false;
};

// One row: a value per field in field order. An invalid QVariant is a null. Values are
// held as int (integer and small integer), bool, double or QString, by the field's kind.
using Row = QList<QVariant>;

// An in-memory table with typed fields, named sort orders and rows kept in the current
// sort order. Rows with equal keys keep the order in which they were added.
//
// Row numbers are positions in the current order: they shift when rows are added,
// removed, re-keyed or the order is changed.
class Table {
public:
    using Predicate = std::function<bool(const Table &, int row)>;

    Table() = default;
    Table(QString name, QList<FieldDef> fields, QList<SortOrder> orders = {});

    const QString &name() const { return m_name; }

    // --- its file -------------------------------------------------------------------
    // The file the table is kept in, relative to the project folder ("stations.ptf"). A table
    // that holds the rows of one map (or one line) at a time has a file per ID: fileName() is
    // then the prefix ("lms_") and fileNameFor() gives the file of one ID ("lms_3.ptf").
    //
    // The file belongs to the table, not to its rows: assigning another table to it (a table
    // read afresh, an undo step's copy, another table of the catalogue) replaces its schema and
    // rows and keeps its file. A copy knows the file of the table it was copied from.
    void setFileName(const QString &fileName, bool onePerId = false);
    const QString &fileName() const { return m_file.name; }
    bool hasFilePerId() const { return m_file.onePerId; }
    QString fileNameFor(int id) const;

    // --- schema -------------------------------------------------------------------
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const; // -1 when the table has no such field
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const QList<SortOrder> &sortOrders() const { return m_orders; }
    // Replaces fields and sort orders; removes every row and makes the table unsorted.
    void setSchema(QList<FieldDef> fields, QList<SortOrder> orders);

    // --- sort order -----------------------------------------------------------------
    // An empty name means unsorted (rows in the order they were added). False for an
    // unknown order name; the order is then unchanged.
    bool setSortOrder(const QString &orderName);
    const QString &sortOrder() const { return m_currentOrder; }

    // --- rows -----------------------------------------------------------------------
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row &row(int r) const { return m_rows.at(r).values; }

    // A new row with every field null, to be filled with set() and added with append().
    Row newRow() const;
    // Stores v in field `field` of `row`, converted to the field's kind.
    void set(Row &row, const QString &field, const QVariant &v) const;
    void set(Row &row, int field, const QVariant &v) const;

    // Adds a row; false (nothing added) when a unique sort order already has its key.
    // `atRow` receives the new row's position.
    bool append(const Row &row, int *atRow = nullptr);
    // Adds a row built from name/value pairs; the other fields are null.
    bool appendValues(std::initializer_list<std::pair<QString, QVariant>> values, int *atRow = nullptr);
    // Adds rows in the given order, as append() one by one would, until a unique sort order
    // refuses one; returns how many were added. A sorted table is put in order once.
    qsizetype appendRows(QList<Row> rows);
    // Replaces row r; false (unchanged) when a unique sort order refuses the new key.
    // `movedTo` receives the row's new position.
    bool update(int r, const Row &values, int *movedTo = nullptr);
    // Sets one field of row r (see update()).
    bool setValue(int r, const QString &field, const QVariant &v, int *movedTo = nullptr);
    bool setNull(int r, const QString &field, int *movedTo = nullptr);
    void removeRow(int r);
    // Removes every row the predicate accepts; returns how many.
    int removeIf(const Predicate &accept);
    // Removes all rows; fields and sort orders stay.
    void clear();

    // --- reading ----------------------------------------------------------------------
    const QVariant &value(int r, int field) const { return m_rows.at(r).values.at(field); }
    QVariant value(int r, const QString &field) const;
    bool isNull(int r, const QString &field) const;
    // Reads by field number, for loops that look the numbers up once; a missing field (−1)
    // or a null reads as 0 / false.
    int intAt(int r, int field) const { return field < 0 ? 0 : value(r, field).toInt(); }
    bool boolAt(int r, int field) const { return field >= 0 && value(r, field).toBool(); }
    // Typed reads: a null reads as 0, an empty text, false or 0.0.
    int intValue(int r, const QString &field) const;
    QString textValue(int r, const QString &field) const;
    bool boolValue(int r, const QString &field) const;
    double floatValue(int r, const QString &field) const;

    // --- finding ----------------------------------------------------------------------
    // The first row, in the current order, whose first key.size() key fields of the current
    // sort order equal `key` (texts compare exactly). -1 when none matches or unsorted.
    int find(const QVariantList &key) const;
    // The same on a named sort order, which becomes the current order.
    int find(const QString &orderName, const QVariantList &key);
    // The first row at or after `from` that the predicate accepts, -1 if none.
    int findIf(const Predicate &accept, int from = 0) const;
    // Rows the predicate accepts, in the current order.
    QList<int> rowsWhere(const Predicate &accept) const;
    // Predicate: every named field equals the given value (nulls equal 0/empty like typed reads).
    static Predicate fieldEquals(std::initializer_list<std::pair<QString, QVariant>> values);

    // Converts a value to what a field of `kind` holds (invalid stays null).
    static QVariant toKind(FieldKind kind, const QVariant &v);
    // A number as a field of `kind` holds it: fractions cut toward zero, clamped to the range.
    static int toIntClamped(double d, FieldKind kind = FieldKind::Integer);

private:
    struct StoredRow {
        Row values;
        quint64 seq; // insertion sequence: equal keys keep it
    };
    struct OrderKeys {
        QList<int> fields;
        bool unique = false;
        bool intKey = false; // one integer field: its index needs no text keys
    };
    // A key in a unique index: the number for a single integer field, else a text.
    struct IndexKey {
        qint64 number = 0;
        QString text;
        bool operator==(const IndexKey &o) const { return number == o.number && text == o.text; }
        friend size_t qHash(const IndexKey &k, size_t seed = 0)
        {
            return k.text.isEmpty() ? qHash(k.number, seed) : qHash(k.text, seed);
        }
    };

    int orderIndex(const QString &name) const;
    int compareRows(const StoredRow &a, const StoredRow &b, const QList<int> &keyFields) const;
    bool rowLess(const StoredRow &a, const StoredRow &b) const;
    int insertPosition(const StoredRow &row) const;
    void resort();
    QString uniqueKey(const Row &row, const QList<int> &keyFields) const;
    IndexKey indexKey(const Row &row, int order) const;
    bool uniqueAllows(const Row &row, const Row *replacing) const;
    // Checks the row's keys in every unique order and, when all are free, takes them.
    bool claimUniqueKeys(const Row &row);
    void indexAdd(const Row &row);
    void indexRemove(const Row &row);
    void rebuildUniqueIndexes();

    // Set by setFileName() only: assigning another table leaves it as it is, and a table moved
    // from still knows it (so that a swap keeps each table's file).
    struct File {
        QString name;
        bool onePerId = false;
        File() = default;
        File(const File &) = default;
        File &operator=(const File &) { return *this; }
    };

    QString m_name;
    File m_file;
    QList<FieldDef> m_fields;
    QHash<QString, int> m_fieldByName;
    QList<SortOrder> m_orders;
    QList<OrderKeys> m_orderKeys;
    QString m_currentOrder;
    QList<int> m_currentKeys; // field numbers of the current order
    QList<StoredRow> m_rows;
    quint64 m_nextSeq = 0;
    // For each unique sort order: how many rows hold each key.
    QList<QHash<IndexKey, int>> m_uniqueIndexes;
};

int compareValues(const QVariant &a, const QVariant &b);

} // namespace corvetta
