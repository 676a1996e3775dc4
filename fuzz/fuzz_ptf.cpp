// Any bytes must give either a table or a clean refusal; a table that was read must write
// and read back to the same file.
#include "storage/ptf.h"
#include "storage/table.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace corvetta;

namespace {

// Aborts on a broken expectation, so the fuzzer records this input as a crash, with the message on
// stderr.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_ptf: %s\n", what);
        std::abort();
    }
}

// A fixed schema of five fields of different kinds, with a unique index on ID and a name index.
// loadTableFromBytes reads into it, while loadTableSchemaFromBytes takes its fields from the file.
Table typedTable()
{
    return Table(QStringLiteral("cdsStations"),
                 {{QStringLiteral("ID"), FieldKind::Integer, 0},
                  {QStringLiteral("Station"), FieldKind::Text, 64},
                  {QStringLiteral("Open"), FieldKind::Boolean, 0},
                  {QStringLiteral("Km"), FieldKind::Float, 0},
                  {QStringLiteral("Kind"), FieldKind::SmallInt, 0}},
                 {{QStringLiteral("idxID"), {QStringLiteral("ID")}, true},
                  {QStringLiteral("idxStationName"), {QStringLiteral("Station")}, false}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The bytes are not copied; they stay valid only during this call, which is the only place
    // they are used.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const auto content = parsePtf(QString::fromUtf8(bytes));
    if (content) {
        const QList<FieldDef> fields = inferPtfColumns(*content);
        check(fields.size() == content->fieldNames.size(), "one field per column");
        check(content->values.size() % content->columnCount() == 0, "whole rows");
    }

    // A file that passes the strict test must also be accepted by the parser.
    check(!isStrictPtf(bytes) || content, "a strict file the reader refuses");

    Table schema;
    const bool read = loadTableSchemaFromBytes(bytes, schema);
    // A table is read only when the parser accepted the same bytes, which lets the next lines use
    // content.
    check(!read || content, "a table from an invalid file");
    if (read) {
        check(schema.rowCount() == content->rowCount(), "every row read");
        const QByteArray written = ptfBytes(schema);
        Table back;
        check(loadTableSchemaFromBytes(written, back), "a written table reads back");
        check(back.rowCount() == schema.rowCount() && back.fieldCount() == schema.fieldCount(), "same shape");
        // Written once, a table must be a fixed point: reading it back and writing it again gives
        // the same bytes.
        check(ptfBytes(back) == written, "writes the same file again");
        check(isStrictPtf(written), "what the program writes is published");
    }

    Table typed = typedTable();
    // The typed table is loaded with a sort order on the name index already in place.
    typed.setSortOrder(QStringLiteral("idxStationName"));
    // The load may refuse bytes that do not fit the schema; only an accepted table is written and
    // read into a fresh schema, and only their row counts are compared.
    if (loadTableFromBytes(bytes, typed)) {
        Table back = typedTable();
        check(loadTableFromBytes(ptfBytes(typed), back), "a typed table reads back");
        check(back.rowCount() == typed.rowCount(), "same rows");
    }
    return 0;
}
