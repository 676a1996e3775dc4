#pragma once

#include "base/result.h"
#include "storage/table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvetta {

// The table file format: a UTF-8 file that is at the same time a JavaScript statement
// appending one flat array (field names, values row by row, field count) to the global
// array porTables, which is how the browser viewer reads a project without a server.

enum class PtfTokenKind { Text, Boolean, Null, Number, Count };

struct PtfToken {
    PtfTokenKind kind;
    QString text; // unescaped text, or the characters as written (white space removed)
};

// A file split into its parts; the values are row by row.
struct PtfContent {
    QStringList fieldNames;
    QList<PtfToken> values; // fieldNames.size() * rowCount
    int columnCount() const { return int(fieldNames.size()); }
    int rowCount() const { return fieldNames.isEmpty() ? 0 : int(values.size() / fieldNames.size()); }
};

// Tokenizes and validates the text of a table file. No value for an invalid file.
std::optional<PtfContent> parsePtf(QStringView text);
// Whether the bytes are a table file in its strict form, safe for a browser to run as a
// script: an optional byte order mark, block comments and white space, then only the
// statement "porTables[porTables.length] = new Array(" with quoted texts, numbers, true,
// false and null between commas, ")" and an optional ";". The reader must also accept it.
// A file with anything else a browser would run (code before or after the statement,
// names, calls, operators) fails, even where the lenient reader would take it.
bool isStrictPtf(const QByteArray &bytes);
// The columns a file's values suggest: numbers give floats, text widths in UTF-16 units.
QList<FieldDef> inferPtfColumns(const PtfContent &content);

// The bytes of a table file for `table` in its current order.
QByteArray ptfBytes(const Table &table);
// Text value as it stands between the quotes in a file.
QString ptfEscape(const QString &text);
// A float as the file writes it: shortest form that reads back to the same value.
QString ptfFloat(double value);

// Writes the whole table atomically; when it cannot be written the old file stays whole and
// the result fails with the system's reason (Result::reason), for the caller to word.
Result SaveTableToPTF(const QString &path, const Table &table);
// Empties the table and fills it from the file, columns to fields by position. Fails without
// a message when the file is missing or invalid (table unchanged); when a value cannot be
// stored it fails with "Error by load PTF-File: <path>", keeping the rows read.
Result LoadTableFromPTF(const QString &path, Table &table);
// Gives the table the file's columns (kinds inferred) and fills it; no message on failure.
bool LoadTableSchemaFromPTF(const QString &path, Table &table);
// Empties the table, copies the file's rows matching columns to fields by name and fills
// fields the file lacks from `defaults` ("Name=value" entries). Returns whether the file read.
bool MergeTableFromPTF(const QString &path, Table &table, const QStringList &defaults);
// The same two from the bytes of a file that stand in for its content (a file converted in
// memory); `path` only names the file in the message.
Result loadTableFromPTFBytes(const QByteArray &bytes, const QString &path, Table &table);
bool mergeTableFromPTFBytes(const QByteArray &bytes, Table &table, const QStringList &defaults);

// The same fills from the bytes of a file already in memory, without any message: the
// table keeps its fields (a table without fields takes the file's), or takes the file's.
bool loadTableFromBytes(const QByteArray &bytes, Table &table);
bool loadTableSchemaFromBytes(const QByteArray &bytes, Table &table);

// Reads a whole file; empty optional when it cannot be read.
ResultOf<QByteArray> readWholeFile(const QString &path);
// A table file's bytes with its header line (the third line, which names the columns) as
// `rewrite` gives it, the rest byte for byte; nothing when the file has fewer lines or
// `rewrite` gives nothing (the line needs no change).
std::optional<QByteArray> withHeaderLine(const QByteArray &bytes,
                                         const std::function<std::optional<QByteArray>(const QByteArray &)> &rewrite);
// Writes a whole file atomically (see SaveTableToPTF for a failure).
Result writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace corvetta
