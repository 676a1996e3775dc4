/*
 * Tests how tables are written to and read from the Portable Table Format, a JavaScript statement
 * that fills one `new Array(...)` with quoted field names, the row values and a closing field
 * count. Writing goes through SaveTableToPTF or ptfBytes and is compared byte for byte with
 * fixtures. Reading is tested at each layer: parsePtf gives the names and raw tokens,
 * inferPtfColumns guesses field kinds, the byte loaders fill typed or fieldless tables, and
 * MergeTableFromPTF matches columns by name. isStrictPtf is checked against the lenient parser.
 * Files go into a temporary directory held by the test object, and fixtures come from the source
 * tree.
 */
#include "base/prompts.h"
#include "storage/ptf.h"
#include "storage/table.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

using namespace corvetta;
using corvetta::test::ptfLines;

// Qt Test class: every private slot is one test, and a slot ending in _data feeds rows to the slot
// of the same name, which reads them with QFETCH.
class TstPtf : public QObject {
    Q_OBJECT
private slots:
    void writesFixtureBytes_data();
    void writesFixtureBytes();
    void readsFixtureBack();
    void emptyTableReadsBack();
    void textRoundTrip_data();
    void textRoundTrip();
    void nullEmptyAndWordNull();
    void oddFieldNamesStayReadable();
    void floatRoundTrip_data();
    void floatRoundTrip();
    void floatsIgnoreDecimalCommaLocale();
    void invalidFiles_data();
    void invalidFiles();
    void tokenizing_data();
    void tokenizing();
    void valuesIntoTypedFields_data();
    void valuesIntoTypedFields();
    void columnInference_data();
    void columnInference();
    void failingValueKeepsEarlierRows_data();
    void failingValueKeepsEarlierRows();
    void missingOrInvalidFileLeavesTable();
    void fieldlessTableTakesFileColumnsKeepsOrders();
    void mergeByName();
    void mergeMissingFileEmptiesTable();
    void failedSaveKeepsWhatWasThere();
    void hostileInputsFailCleanly_data();
    void hostileInputsFailCleanly();
    void strictForm_data();
    void strictForm();

private:
    // Created when the test object is built and removed with it, so every file a test writes lands
    // here and not in the source tree.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // A failing QVERIFY here returns only from this helper; the test is marked failed but the
    // caller goes on. The QFile closes at scope end, so the bytes are on disk before the caller
    // reads them.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

namespace {

// Aborts the whole run with qFatal when a fixture is absent, because no comparison against it
// could mean anything.
QByteArray fixture(const QString &name)
{
    QFile f(corvetta::test::testSourceDir() + QStringLiteral("/storage/fixtures/ptf/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Four integer fields and one order on LineID whose third element is false; its saved form must
// equal the line_graphic fixtures.
Table lineGraphic()
{
    return Table(QStringLiteral("cdsLineGraphic"),
                 {{"LineID", FieldKind::Integer, 0},
                  {"ColorRed", FieldKind::Integer, 0},
                  {"ColorGreen", FieldKind::Integer, 0},
                  {"ColorBlue", FieldKind::Integer, 0}},
                 {{"idxLineID", {"LineID"}, false}});
}

// One field of each kind the loaders handle, with a unique order on ID, so a repeated ID in a file
// makes the typed load fail.
Table stationsLike()
{
    return Table(QStringLiteral("x"),
                 {{"ID", FieldKind::Integer, 0},
                  {"Station", FieldKind::Text, 64},
                  {"Open", FieldKind::Boolean, 0},
                  {"Km", FieldKind::Float, 0}},
                 {{"idxID", {"ID"}, true}});
}

// Only a text field gets a width (64); other kinds get 0.
Table oneField(FieldKind kind, const QString &name = QStringLiteral("V"))
{
    return Table(QStringLiteral("x"), {{name, kind, kind == FieldKind::Text ? 64 : 0}});
}

// A file of the given header and row lines, the count added.
QByteArray ptf(const QStringList &header, const QStringList &rows)
{
    // Builds a file as a comment line, the opening of the statement, one header line of names, the
    // given row lines, and the count with the closing `);`. For example, ptf({"V"}, {"1,"}) gives
    // the lines: comment, opening, `"V",`, `1,`, `1);`.
    QStringList lines{QStringLiteral("/* Portable Table Format 1.0 */"),
                      QStringLiteral("porTables[porTables.length] = new Array(")};
    QString h;
    for (const QString &name : header)
        h += QLatin1Char('"') + name + QStringLiteral("\",");
    lines << h << rows << QString::number(header.size()) + QStringLiteral(");");
    return ptfLines(lines);
}

// The bytes between the quotes of the single text value of a one-field, one-row file.
QByteArray writtenText(const QByteArray &file)
{
    // Index 0 is the comment, 1 the opening and 2 the header, so index 3 is the only row; trimmed
    // drops the CR that is left after splitting on LF.
    const QList<QByteArray> lines = file.split('\n');
    const QByteArray row = lines.at(3).trimmed();
    // Drops the opening quote and the closing quote plus comma. For the row `"ab",` (size 5),
    // mid(1, 2) gives ab; for `"",` (size 3), mid(1, 0) gives an empty array.
    return row.mid(1, row.size() - 3); // "…",
}

bool sameDouble(double a, double b)
{
    // Compares bit patterns, unlike QCOMPARE's fuzzy compare for doubles, so a round trip must
    // give the exact value and -0.0 differs from 0.0.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// One case saves the table with a single row, the other with none; each has its own fixture.
void TstPtf::writesFixtureBytes_data()
{
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QString>("fixtureName");
    QTest::newRow("one row: five lines") << true << "line_graphic.ptf";
    QTest::newRow("no rows: four lines") << false << "line_graphic_empty.ptf";
}

void TstPtf::writesFixtureBytes()
{
    QFETCH(bool, withRow);
    QFETCH(QString, fixtureName);
    // Table rows are filled here, then saved, then read back raw, so the comparison covers the
    // whole file, including the comment line and the line ends.
    Table t = lineGraphic();
    if (withRow)
        QVERIFY(t.appendValues({{"LineID", 1}, {"ColorRed", 255}, {"ColorGreen", 0}, {"ColorBlue", 0}}));
    QVERIFY(SaveTableToPTF(path(fixtureName), t));
    QFile f(path(fixtureName));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fixture(fixtureName));
}

void TstPtf::readsFixtureBack()
{
    // Every kind, escapes, a comma, parentheses and the word Array inside a text.
    Table t = stationsLike();
    QVERIFY(loadTableFromBytes(fixture("stations.ptf"), t));
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.textValue(0, "Station"), QStringLiteral("Hauptbahnhof (Nord)"));
    QCOMPARE(t.boolValue(0, "Open"), true);
    QCOMPARE(t.floatValue(0, "Km"), 2.5);
    QCOMPARE(t.textValue(1, "Station"), QStringLiteral("Straße \"Am Ring\", Array\\"));
    QVERIFY(t.isNull(1, "Km"));
    QCOMPARE(t.textValue(2, "Station"), QStringLiteral("a\r\nb'c"));
    QVERIFY(t.isNull(2, "Open"));
    QCOMPARE(t.floatValue(2, "Km"), 1e20);
    // Written again it is the same file, byte for byte.
    QCOMPARE(ptfBytes(t), fixture("stations.ptf"));
}

void TstPtf::emptyTableReadsBack()
{
    // The row added first must be gone after the load: a load replaces the rows and does not
    // append to them.
    Table t = lineGraphic();
    QVERIFY(t.appendValues({{"LineID", 9}}));
    QVERIFY(loadTableFromBytes(fixture("line_graphic_empty.ptf"), t));
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.fieldCount(), 4);

    // The same empty file, read as a schema, has no values to infer from, so every column falls
    // back to text of width 32, the same default as a column of nulls only.
    write("empty.ptf", fixture("line_graphic_empty.ptf"));
    Table schema;
    QVERIFY(LoadTableSchemaFromPTF(path("empty.ptf"), schema));
    QCOMPARE(schema.rowCount(), 0);
    QCOMPARE(schema.fieldCount(), 4);
    for (const FieldDef &f : schema.fields()) {
        QCOMPARE(f.kind, FieldKind::Text);
        QCOMPARE(f.width, 32);
    }
    // Columns keep the order of the names in the file.
    QCOMPARE(schema.fields().at(3).name, QStringLiteral("ColorBlue"));
}

// Columns: the text stored, the exact bytes written between its quotes, and the text read back.
void TstPtf::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("readBack");
    // Holds backslash, double quote, apostrophe and a CR LF: backslash and double quote are
    // escaped, the apostrophe stays, and the CR LF becomes one \n.
    const QString all = QStringLiteral("a\\b\"c'd\r\ne");
    QTest::newRow("plain") << "Marktplatz" << QByteArray("Marktplatz") << "Marktplatz";
    QTest::newRow("backslash quote apostrophe CR LF") << all << QByteArray("a\\\\b\\\"c'd\\ne") << all;
    QTest::newRow("ends in backslash") << "C:\\" << QByteArray("C:\\\\") << "C:\\";
    QTest::newRow("only a backslash") << "\\" << QByteArray("\\\\") << "\\";
    // A lone LF, a lone CR and an LF CR pair each become one \n, and every \n reads back as CR LF.
    QTest::newRow("LF") << "a\nb" << QByteArray("a\\nb") << "a\r\nb";
    QTest::newRow("CR") << "a\rb" << QByteArray("a\\nb") << "a\r\nb";
    QTest::newRow("LF CR") << "a\n\rb" << QByteArray("a\\nb") << "a\r\nb";
    // CR LF pairs are taken first, so the LF before them stands alone.
    QTest::newRow("LF CR LF CR") << "\n\r\n\r" << QByteArray("\\n\\n\\n") << "\r\n\r\n\r\n";
    // Traced: CR alone, then a CR LF pair, then LF alone, giving three \n.
    QTest::newRow("CR CR LF LF") << "\r\r\n\n" << QByteArray("\\n\\n\\n") << "\r\n\r\n\r\n";
    // A tab and the apostrophe are not escaped inside double quotes.
    QTest::newRow("tab and the other quote stand") << "a\tb'" << QByteArray("a\tb'") << "a\tb'";
    // The backslash is doubled, so the reader sees an escaped backslash and then a plain n, not a
    // line break.
    QTest::newRow("letter n after backslash") << "\\n" << QByteArray("\\\\n") << "\\n";
    // Non-ASCII characters, including one outside the BMP, are written as UTF-8 bytes and are not
    // escaped.
    QTest::newRow("non-ASCII and outside the BMP")
        << QString::fromUtf8("Zürich \xF0\x9F\x9A\x8B ─") << QByteArray("Zürich \xF0\x9F\x9A\x8B ─")
        << QString::fromUtf8("Zürich \xF0\x9F\x9A\x8B ─");
    // An empty text is written as nothing between the quotes and reads back as an empty value that
    // is not null.
    QTest::newRow("empty") << "" << QByteArray() << "";
}

void TstPtf::textRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QFETCH(QString, readBack);
    Table t = oneField(FieldKind::Text);
    QVERIFY(t.appendValues({{"V", text}}));
    const QByteArray bytes = ptfBytes(t);
    QCOMPARE(writtenText(bytes), written);
    // The public ptfEscape must agree with what the writer puts between the quotes.
    QCOMPARE(writtenText(bytes), ptfEscape(text).toUtf8());
    Table back = oneField(FieldKind::Text);
    QVERIFY(loadTableFromBytes(bytes, back));
    QCOMPARE(back.rowCount(), 1);
    QVERIFY(!back.isNull(0, "V"));
    QCOMPARE(back.textValue(0, "V"), readBack);
}

void TstPtf::nullEmptyAndWordNull()
{
    Table t = oneField(FieldKind::Text);
    // An empty but non-null QString, to set it apart from the null row added next.
    QVERIFY(t.appendValues({{"V", QString(QLatin1String(""))}}));
    // A fresh row left unfilled, so its value is null.
    QVERIFY(t.append(t.newRow()));
    QVERIFY(t.appendValues({{"V", "null"}}));
    const QByteArray bytes = ptfBytes(t);
    // Empty is written as `""`, null as the bare word null, and the text "null" stays quoted, so
    // the three read back apart.
    QVERIFY(bytes.contains("\r\n\"\",\r\nnull,\r\n\"null\",\r\n"));
    Table back = oneField(FieldKind::Text);
    QVERIFY(loadTableFromBytes(bytes, back));
    QCOMPARE(back.rowCount(), 3);
    QVERIFY(!back.isNull(0, "V"));
    // QCOMPARE treats a null and an empty QString as equal, so this checks only that the text is
    // empty; isNull above covers null.
    QCOMPARE(back.textValue(0, "V"), QString());
    QVERIFY(back.isNull(1, "V"));
    QVERIFY(!back.isNull(2, "V"));
    QCOMPARE(back.textValue(2, "V"), QStringLiteral("null"));
}

void TstPtf::oddFieldNamesStayReadable()
{
    // Plain names are written as they are; a name from an odd file still reads back.
    const QString odd = QStringLiteral("say \"hi\"\\");
    Table t(QStringLiteral("x"), {{"Plain", FieldKind::Integer, 0}, {odd, FieldKind::Integer, 0}});
    const QByteArray bytes = ptfBytes(t);
    // The second name is escaped like a text value (quote and backslash), and the header line ends
    // with the count 2.
    QVERIFY(bytes.contains("\r\n\"Plain\",\"say \\\"hi\\\"\\\\\",\r\n2);"));
    Table back;
    QVERIFY(loadTableSchemaFromBytes(bytes, back));
    QCOMPARE(back.fields().at(1).name, odd);
}

void TstPtf::floatRoundTrip_data()
{
    QTest::addColumn<double>("value");
    // Shown for values whose exact form is fixed; the others are checked only for an exact read
    // back.
    QTest::addColumn<QString>("written"); // empty: any form that reads back
    QTest::newRow("2.5") << 2.5 << "2.5";
    QTest::newRow("0.1") << 0.1 << "0.1";
    // Needs 17 significant digits to read back bit for bit, while 0.1 needs only one.
    QTest::newRow("0.1 + 0.2 needs 17 digits") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("1/3") << 1.0 / 3.0 << "";
    QTest::newRow("-1.5") << -1.5 << "-1.5";
    // A whole number is written without a decimal point.
    QTest::newRow("whole") << 120.0 << "120";
    // Exponents use a capital E, no plus sign and no leading zeros in the exponent.
    QTest::newRow("1e20") << 1e20 << "1E20";
    QTest::newRow("1e-7") << 1e-7 << "1E-7";
    QTest::newRow("-1.25e-300") << -1.25e-300 << "-1.25E-300";
    QTest::newRow("largest") << std::numeric_limits<double>::max() << "";
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "";
    // Above 2^53 not every integer is a double, so any rounding in writing or reading would show
    // here.
    QTest::newRow("2^53 + 2") << 9007199254740994.0 << "";
    QTest::newRow("negative zero is written as zero") << -0.0 << "0";
}

void TstPtf::floatRoundTrip()
{
    QFETCH(double, value);
    QFETCH(QString, written);
    const QString text = ptfFloat(value);
    if (!written.isEmpty())
        QCOMPARE(text, written);
    Table t = oneField(FieldKind::Float);
    QVERIFY(t.appendValues({{"V", value}}));
    Table back = oneField(FieldKind::Float);
    QVERIFY(loadTableFromBytes(ptfBytes(t), back));
    // value == 0 also holds for -0.0, so a written negative zero must read back as +0.0; the
    // bitwise compare below checks that sign.
    const double expected = value == 0 ? 0.0 : value;
    QVERIFY2(sameDouble(back.floatValue(0, "V"), expected), qPrintable(text));
    // Read as a schema the number gives a float column with the same value.
    Table schema;
    QVERIFY(loadTableSchemaFromBytes(ptfBytes(t), schema));
    QCOMPARE(schema.fields().at(0).kind, FieldKind::Float);
    QVERIFY(sameDouble(schema.floatValue(0, "V"), expected));
}

void TstPtf::floatsIgnoreDecimalCommaLocale()
{
    // Both the Qt default locale and the C locale are saved, because either one could give a
    // decimal comma to number formatting or parsing.
    const QLocale before;
    // The string setlocale returns may be overwritten by the next setlocale call, so it is copied
    // into a QByteArray first.
    const QByteArray cBefore = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may not be installed; the Qt default still is German
    Table t = oneField(FieldKind::Float);
    QVERIFY(t.appendValues({{"V", 2.5}}));
    // A value large enough that a German format would also add digit grouping as well as the
    // decimal comma.
    QVERIFY(t.appendValues({{"V", 1234567.25}}));
    const QByteArray bytes = ptfBytes(t);
    Table back = oneField(FieldKind::Float);
    // The result is kept and the locales are restored before any check, because a failing QVERIFY
    // returns at once and would leave German set for later tests.
    const bool read = loadTableFromBytes(bytes, back);
    QLocale::setDefault(before);
    std::setlocale(LC_ALL, cBefore.constData());
    QVERIFY(bytes.contains("\r\n2.5,\r\n1234567.25,\r\n"));
    QVERIFY(read);
    QCOMPARE(back.floatValue(0, "V"), 2.5);
    QCOMPARE(back.floatValue(1, "V"), 1234567.25);
}

void TstPtf::invalidFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Wraps a body in the statement without a comment line or line ends; the parser still accepts
    // that bare form.
    const auto file = [](const QString &body) {
        return QByteArray("porTables[porTables.length] = new Array(") + body.toUtf8() + ");";
    };
    // Only lowercase true and false are booleans.
    QTest::newRow("TRUE is no boolean") << file("\"A\",TRUE,1");
    QTest::newRow("two commas in a row") << file("\"A\",\"B\",1,,2");
    // The count must be an integer token; 1.0 is rejected.
    QTest::newRow("count not an integer") << file("\"A\",1,1.0");
    QTest::newRow("count a word") << file("\"A\",1,x");
    QTest::newRow("count missing") << file("\"A\",1,");
    // A file with zero fields is rejected.
    QTest::newRow("count zero") << file("0");
    QTest::newRow("count negative") << file("\"A\",-1");
    QTest::newRow("count quoted") << file("\"A\",1,\"1\"");
    // Two fields but three values, which do not make whole rows.
    QTest::newRow("values do not fill rows") << file("\"A\",\"B\",1,2,3,2");
    QTest::newRow("fewer names than the count") << file("\"A\",3");
    // The count 2 makes 7 the second name, and a name must be a text.
    QTest::newRow("name not a text") << file("\"A\",7,1,2");
    QTest::newRow("not a number") << file("\"A\",1x,1");
    QTest::newRow("sign only") << file("\"A\",-,1");
    QTest::newRow("exponent without digits") << file("\"A\",1e,1");
    QTest::newRow("text left open") << file("\"A\",\"1");
    // Without the word Array the parser finds no array to read.
    QTest::newRow("no Array") << QByteArray("porTables.push((\"A\",1,1);");
    QTest::newRow("no opening parenthesis") << QByteArray("new Array \"A\",1,1);");
    QTest::newRow("no closing parenthesis") << QByteArray("new Array(\"A\",1,1;");
    QTest::newRow("closing before opening") << QByteArray(") new Array(\"A\",1,1;");
    QTest::newRow("empty file") << QByteArray();
    // A count far above the names given fails at once.
    QTest::newRow("huge count") << file("\"A\",1,99999999");
    // Twenty digits do not fit a 32-bit count, and the parser must reject it rather than wrap.
    QTest::newRow("count beyond 32 bits") << file("\"A\",1,99999999999999999999");
}

void TstPtf::invalidFiles()
{
    QFETCH(QByteArray, bytes);
    // parsePtf returns an empty result for every invalid body.
    QVERIFY(!parsePtf(QString::fromUtf8(bytes)));
    Table schema = lineGraphic();
    QVERIFY(schema.appendValues({{"LineID", 5}}));
    // A failed schema load must leave the earlier fields and the row in place.
    QVERIFY(!loadTableSchemaFromBytes(bytes, schema));
    QCOMPARE(schema.fieldCount(), 4); // unchanged
    QCOMPARE(schema.rowCount(), 1);

    write("invalid.ptf", bytes);
    Table t = lineGraphic();
    QVERIFY(t.appendValues({{"LineID", 5}}));
    const Result loaded = LoadTableFromPTF(path("invalid.ptf"), t);
    QVERIFY(!loaded);
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.intValue(0, "LineID"), 5);
    // Parse failures give no message, unlike the failing values in failingValueKeepsEarlierRows,
    // which give one.
    QVERIFY(loaded.messages.isEmpty());
}

void TstPtf::tokenizing_data()
{
    // The text between the parentheses of the array, and the tokens it gives, each as
    // kind letter (T text, B boolean, N null, # number) and characters.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    // Four names, then one row of values; the count is not among the tokens, and a number keeps
    // its text as written.
    QTest::newRow("kinds") << "\"A\",\"B\",\"C\",\"D\",1,true,null,\"x\",4" << QStringList{"A", "B", "C", "D"}
                           << QStringList{"#1", "Btrue", "N", "Tx"};
    // Commas, parentheses and the word Array inside a text neither end the text nor the array;
    // single quotes also start a text.
    QTest::newRow("delimiters and Array inside texts")
        << "\"A\",\",)(\",'Array(',1" << QStringList{"A"} << QStringList{"T,)(", "TArray("};
    QTest::newRow("both quote characters, the other one inside")
        << "'A',\"it's\",'say \"hi\"',1" << QStringList{"A"} << QStringList{"Tit's", "Tsay \"hi\""};
    QTest::newRow("escaped quotes of either kind")
        << "\"A\",\"\\\"\\'\",'\\'',1" << QStringList{"A"} << QStringList{"T\"'", "T'"};
    // \t gives the letter t and not a tab; only the escapes shown by textRoundTrip have meaning.
    QTest::newRow("backslash before another letter stands for it")
        << "\"A\",\"\\t\\q\",1" << QStringList{"A"} << QStringList{"Ttq"};
    // No-break space, the line separator, tab and CR LF between the characters of a number are
    // dropped: "1 2" gives 12, "-3 .5" gives -3.5, "1 e 3" gives 1e3. Three values with a count of
    // 1 make three rows.
    QTest::newRow("white space between digits is ignored") << QString::fromUtf8("\"A\",1\xC2\xA0"
                                                                                "2,-3 .5,1\xE2\x80\xA8"
                                                                                "e\t3,\r\n1")
                                                           << QStringList{"A"} << QStringList{"#12", "#-3.5", "#1e3"};
    // Space around names and texts is skipped; the space inside a text, including a no-break
    // space, is kept.
    QTest::newRow("white space inside texts stays")
        << QString::fromUtf8(" \"A\" , \" a\xC2\xA0 \" ,\n1 ") << QStringList{"A"}
        << QStringList{QString::fromUtf8("T a\xC2\xA0 ")};
    QTest::newRow("backslash outside texts is ignored") << "\"A\",\\1\\,1" << QStringList{"A"} << QStringList{"#1"};
    // The sign and exponent are kept as written, including a plus sign and -0; they are converted
    // only when stored.
    QTest::newRow("signs and exponents") << "\"A\",+1,-0,1.5E+3,2e-2,1" << QStringList{"A"}
                                         << QStringList{"#+1", "#-0", "#1.5E+3", "#2e-2"};
}

void TstPtf::tokenizing()
{
    QFETCH(QString, body);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    // A BOM, a comment and a trailing CR LF around the statement must not disturb parsing.
    const QString text =
        QStringLiteral("\xFEFF/* c */ porTables[porTables.length] = new Array(") + body + QStringLiteral(");\r\n");
    const auto content = parsePtf(text);
    QVERIFY(content);
    QCOMPARE(content->fieldNames, names);
    QStringList got;
    for (const PtfToken &t : content->values) {
        // Maps each token kind to the letter used in the _data rows; a null token has no text to
        // show.
        const char *kind = t.kind == PtfTokenKind::Text      ? "T"
                           : t.kind == PtfTokenKind::Boolean ? "B"
                           : t.kind == PtfTokenKind::Null    ? "N"
                                                             : "#";
        got << QLatin1String(kind) + (t.kind == PtfTokenKind::Null ? QString() : t.text);
    }
    QCOMPARE(got, values);
}

void TstPtf::valuesIntoTypedFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("token");
    // An invalid QVariant stands for a null value in the table.
    QTest::addColumn<QVariant>("stored"); // invalid: null
    // Kinds are passed as int through the data table and cast back to FieldKind in the test.
    const int integer = int(FieldKind::Integer), boolean = int(FieldKind::Boolean), text = int(FieldKind::Text),
              small = int(FieldKind::SmallInt), real = int(FieldKind::Float);
    // A boolean field takes the text true as true; the number 1 and uppercase TRUE give false
    // rather than failing the load.
    QTest::newRow("quoted true into boolean") << boolean << "\"true\"" << QVariant(true);
    QTest::newRow("1 into boolean") << boolean << "1" << QVariant(false);
    QTest::newRow("quoted TRUE into boolean") << boolean << "\"TRUE\"" << QVariant(false);
    QTest::newRow("quoted number into integer") << integer << "\"12\"" << QVariant(12);
    // The lowest 32-bit int, spelled as -2147483647 - 1 because the literal 2147483648 does not
    // fit an int.
    QTest::newRow("negative integer") << integer << "-2147483648" << QVariant(-2147483647 - 1);
    QTest::newRow("small integer") << small << "-32768" << QVariant(-32768);
    QTest::newRow("null into integer") << integer << "null" << QVariant();
    QTest::newRow("quoted null into text") << text << "\"null\"" << QVariant(QStringLiteral("null"));
    // A number stored in a text field keeps its written characters, trailing zero and capital E
    // included.
    QTest::newRow("number into text keeps its characters") << text << "1.50E3" << QVariant(QStringLiteral("1.50E3"));
    QTest::newRow("boolean into text") << text << "false" << QVariant(QStringLiteral("false"));
    QTest::newRow("quoted number into float") << real << "'0.25'" << QVariant(0.25);
    // An underflow gives zero, while an overflow such as 1e400 makes the load fail (see
    // missingOrInvalidFileLeavesTable).
    QTest::newRow("too small for a double reads as zero") << real << "1e-400" << QVariant(0.0);
}

void TstPtf::valuesIntoTypedFields()
{
    QFETCH(int, kind);
    QFETCH(QString, token);
    QFETCH(QVariant, stored);
    Table t = oneField(FieldKind(kind));
    // Builds a one-field file with a single row: the token followed by a comma.
    QVERIFY(loadTableFromBytes(ptf({"V"}, {token + QLatin1Char(',')}), t));
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.value(0, 0), stored);
}

void TstPtf::columnInference_data()
{
    // One column's values, and the field it gives: kind letter (T, B, F) and text width.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("width");
    QTest::newRow("numbers give float") << QStringList{"1", "2"} << "F" << 0;
    QTest::newRow("booleans") << QStringList{"true", "null", "false"} << "B" << 0;
    // Longest text "abc" is 3 letters, plus 16 gives 19.
    QTest::newRow("texts: longest plus 16") << QStringList{"\"abc\"", "\"a\""} << "T" << 19;
    // The null counts as its four letters: 4 + 16 = 20.
    QTest::newRow("a null in a text column counts its letters") << QStringList{"\"abc\"", "null"} << "T" << 20;
    QTest::newRow("only nulls") << QStringList{"null", "null"} << "T" << 32;
    // The numbers read while the column was still float are not counted; only "ab" counts: 2 + 16
    // = 18.
    QTest::newRow("number then text: the text's length") << QStringList{"123456", "\"ab\"", "\"a\""} << "T" << 18;
    // Once the column is text, a later number counts with its six characters: 6 + 16 = 22.
    QTest::newRow("text then number: the longer") << QStringList{"\"ab\"", "123456", "null"} << "T" << 22;
    // Mixing booleans and numbers makes text; both values have four characters, so 4 + 16 = 20.
    QTest::newRow("boolean then number") << QStringList{"true", "12.5"} << "T" << 20;
    QTest::newRow("null first does not decide") << QStringList{"null", "7"} << "F" << 0;
    // Unescaped this is a, backslash, b and the CR LF that \n reads as: 5 + 16 = 21.
    QTest::newRow("escapes counted unescaped") << QStringList{"\"a\\\\b\\n\""} << "T" << 21;
    // One character outside the BMP is two UTF-16 units: 2 + 16 = 18.
    QTest::newRow("outside the BMP counts two") << QStringList{QString::fromUtf8("\"\xF0\x9F\x9A\x8B\"")} << "T" << 18;
}

void TstPtf::columnInference()
{
    QFETCH(QStringList, values);
    QFETCH(QString, kind);
    QFETCH(int, width);
    QStringList rows;
    for (const QString &v : values)
        rows << QStringLiteral("1,") + v + QLatin1Char(',');
    const QByteArray bytes = ptf({"ID", "V"}, rows);
    Table t;
    QVERIFY(loadTableSchemaFromBytes(bytes, t));
    QCOMPARE(t.fieldCount(), 2);
    const FieldDef f = t.fields().at(1);
    QCOMPARE(f.name, QStringLiteral("V"));
    const QString got = f.kind == FieldKind::Text ? "T" : f.kind == FieldKind::Boolean ? "B" : "F";
    QCOMPARE(got, kind);
    // Width is checked only for text; other kinds are not tested for it.
    if (f.kind == FieldKind::Text)
        QCOMPARE(f.width, width);
    QCOMPARE(t.rowCount(), int(values.size()));
    // The public pair of steps agrees with the load.
    const auto content = parsePtf(QString::fromUtf8(bytes));
    QVERIFY(content);
    // Running parsePtf and inferPtfColumns on their own must give the same kind and width as the
    // schema load.
    const QList<FieldDef> inferred = inferPtfColumns(*content);
    QCOMPARE(inferred.at(1).kind, f.kind);
    QCOMPARE(inferred.at(1).width, f.width);
}

void TstPtf::failingValueKeepsEarlierRows_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("rows");
    // The number of rows loaded before the failing value; the rows kept have IDs 1, 2, … in order.
    QTest::addColumn<int>("rowsKept");
    QTest::newRow("text in an integer field")
        << QStringList{"ID", "Station", "Open", "Km"}
        << QStringList{"1,\"a\",true,1,", "2,\"b\",true,1,", "\"x3\",\"c\",true,1,"} << 2;
    // A fraction does not go into an integer field on a plain load, whereas a merge rounds it.
    QTest::newRow("fraction in an integer field")
        << QStringList{"ID", "Station", "Open", "Km"} << QStringList{"1,\"a\",true,1,", "2.5,\"b\",true,1,"} << 1;
    QTest::newRow("text in a float field")
        << QStringList{"ID", "Station", "Open", "Km"} << QStringList{"1,\"a\",true,\"1,5\","} << 0;
    // ID 1 appears again in the third row, so that row and the fourth after it are not loaded.
    QTest::newRow("duplicate key of a unique order")
        << QStringList{"ID", "Station", "Open", "Km"}
        << QStringList{"1,\"a\",true,1,", "2,\"b\",true,1,", "1,\"c\",true,1,", "3,\"d\",true,1,"} << 2;
    // Five columns for four fields fail before any row is stored.
    QTest::newRow("more columns than fields")
        << QStringList{"ID", "Station", "Open", "Km", "Extra"} << QStringList{"1,\"a\",true,1,2,"} << 0;
    // One above the largest 32-bit int.
    QTest::newRow("integer out of range") << QStringList{"ID", "Station", "Open", "Km"}
                                          << QStringList{"1,\"a\",true,1,", "2147483648,\"b\",true,1,"} << 1;
}

void TstPtf::failingValueKeepsEarlierRows()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, rows);
    QFETCH(int, rowsKept);
    write("bad.ptf", ptf(header, rows));
    Table t = stationsLike();
    const Result loaded = LoadTableFromPTF(path("bad.ptf"), t);
    QVERIFY(!loaded);
    // A failing value gives exactly one message: this prefix and the file path.
    QCOMPARE(loaded.messages, QStringList{QStringLiteral("Error by load PTF-File: ") + path("bad.ptf")});
    QCOMPARE(t.rowCount(), rowsKept);
    for (int r = 0; r < rowsKept; ++r)
        QCOMPARE(t.intValue(r, "ID"), r + 1);
}

void TstPtf::missingOrInvalidFileLeavesTable()
{
    Table t = stationsLike();
    QVERIFY(t.appendValues({{"ID", 4}, {"Station", "Kept"}}));
    // A missing file, a missing schema file and a folder all fail without a message, and the table
    // keeps its row and fields.
    const Result missing = LoadTableFromPTF(path("missing.ptf"), t);
    QVERIFY(!missing);
    QVERIFY(!LoadTableSchemaFromPTF(path("missing.ptf"), t));
    const Result folder = LoadTableFromPTF(m_dir.path(), t); // a folder is no file
    QVERIFY(!folder);
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.textValue(0, "Station"), QStringLiteral("Kept"));
    QCOMPARE(t.fieldCount(), 4);
    QVERIFY(missing.messages.isEmpty() && folder.messages.isEmpty());

    // A value that cannot be stored when the file gives the columns: false, no message.
    write("overflow.ptf", ptf({"V"}, {"1e400,"}));
    Table schema;
    QVERIFY(!LoadTableSchemaFromPTF(path("overflow.ptf"), schema));
}

void TstPtf::fieldlessTableTakesFileColumnsKeepsOrders()
{
    // A table with no fields but one order on ID, set as its current sort order before the file
    // adds the ID column.
    Table t(QStringLiteral("cdsTimeTable"), {}, {{"idxID", {"ID"}, false}});
    QVERIFY(t.setSortOrder("idxID"));
    write("tt_1.ptf", ptf({"ID", "Name"}, {"3,\"c\",", "1,\"a\",", "2,\"b\","}));
    QVERIFY(LoadTableFromPTF(path("tt_1.ptf"), t));
    QCOMPARE(t.fieldCount(), 2);
    // The ID column holds only numbers, so it is inferred as float.
    QCOMPARE(t.fields().at(0).kind, FieldKind::Float);
    QCOMPARE(t.sortOrders().size(), 1);
    QCOMPARE(t.sortOrder(), QStringLiteral("idxID"));
    // The rows come in the file as 3, 1, 2 and are accessed in the order of idxID, so row 0 is a
    // and row 2 is c.
    QCOMPARE(t.textValue(0, "Name"), QStringLiteral("a"));
    QCOMPARE(t.textValue(2, "Name"), QStringLiteral("c"));

    // The schema load drops the orders and leaves the rows in file order.
    QVERIFY(LoadTableSchemaFromPTF(path("tt_1.ptf"), t));
    QVERIFY(t.sortOrders().isEmpty());
    QVERIFY(t.sortOrder().isEmpty());
    QCOMPARE(t.textValue(0, "Name"), QStringLiteral("c"));
}

void TstPtf::mergeByName()
{
    // The file has its columns in another order, one the table lacks, and lacks two fields.
    write("prefs.ptf",
          ptf({"Round", "Name", "Unknown", "Flag", "Count", "Real"},
              {"2.5,\"A\",1,true,\"17\",\"0.5\",", "3.5,null,1,null,null,null,", "-2.5,\"C\",1,false,\"x\",2,"}));
    Table t(QStringLiteral("x"), {{"Name", FieldKind::Text, 64},
                                  {"Round", FieldKind::Integer, 0},
                                  {"Count", FieldKind::SmallInt, 0},
                                  {"Flag", FieldKind::Boolean, 0},
                                  {"Real", FieldKind::Float, 0},
                                  {"Width", FieldKind::Integer, 0},
                                  {"Label", FieldKind::Text, 16},
                                  {"Free", FieldKind::Integer, 0}});
    QVERIFY(t.appendValues({{"Name", "old row"}}));
    // Width=12 fills a field the file lacks, Label= gives an empty text, Name=ignored has no
    // effect because the file has a Name column, and Nothing=1 names no field and does not make
    // the merge fail.
    QVERIFY(MergeTableFromPTF(path("prefs.ptf"), t, {"Width=12", "Label=", "Name=ignored", "Nothing=1"}));
    // The old row is gone; the table holds only the three file rows.
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.textValue(0, "Name"), QStringLiteral("A"));
    QCOMPARE(t.intValue(0, "Round"), 2); // halves to even
    // 3.5 rounds to the even 4 and -2.5 to the even -2.
    QCOMPARE(t.intValue(1, "Round"), 4);
    QCOMPARE(t.intValue(2, "Round"), -2);
    // A quoted number goes into a SmallInt field.
    QCOMPARE(t.intValue(0, "Count"), 17);
    QCOMPARE(t.boolValue(0, "Flag"), true);
    // The file value "0.5" is in quotes and still fills the float field.
    QCOMPARE(t.floatValue(0, "Real"), 0.5);
    // A null in the file gives the empty value of the field, not a null.
    QVERIFY(!t.isNull(1, "Name"));
    QCOMPARE(t.textValue(1, "Name"), QString());
    QVERIFY(!t.isNull(1, "Count"));
    QVERIFY(!t.isNull(1, "Flag"));
    QVERIFY(!t.isNull(1, "Real"));
    QCOMPARE(t.intValue(2, "Count"), 0); // a text that is no number
    for (int r = 0; r < 3; ++r) {
        // Every row gets the defaults, while Free has no default and no column, so it stays null.
        QCOMPARE(t.intValue(r, "Width"), 12);
        QVERIFY(!t.isNull(r, "Label"));
        QCOMPARE(t.textValue(r, "Label"), QString());
        QVERIFY(t.isNull(r, "Free"));
    }
}

void TstPtf::mergeMissingFileEmptiesTable()
{
    Table t = stationsLike();
    QVERIFY(t.appendValues({{"ID", 1}, {"Station", "gone"}}));
    // Unlike LoadTableFromPTF, a merge from a missing file fails and also clears the rows, while
    // the fields stay.
    QVERIFY(!MergeTableFromPTF(path("none.ptf"), t, {"Station=x"}));
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.fieldCount(), 4);
}

void TstPtf::failedSaveKeepsWhatWasThere()
{
    Table t = lineGraphic();
    QVERIFY(t.appendValues({{"LineID", 1}, {"ColorRed", 255}, {"ColorGreen", 0}, {"ColorBlue", 0}}));
    // The folder of the target is a regular file.
    write("folder", "not a folder");
    // Writing below a regular file fails, and the blocking file keeps its content.
    QVERIFY(!SaveTableToPTF(path("folder") + QStringLiteral("/line_graphic.ptf"), t));
    QFile blocker(path("folder"));
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
    // The target is a folder.
    QVERIFY(QDir(m_dir.path()).mkdir("asdir.ptf"));
    // A folder at the target path is not replaced.
    QVERIFY(!SaveTableToPTF(path("asdir.ptf"), t));
    QVERIFY(QFileInfo(path("asdir.ptf")).isDir());
    // A file that is there is replaced whole.
    write("lg.ptf", QByteArray(5000, 'x'));
    // The old 5000 bytes are longer than the new file, so any bytes left at the end would break
    // the fixture compare.
    QVERIFY(SaveTableToPTF(path("lg.ptf"), t));
    QFile written(path("lg.ptf"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), fixture("line_graphic.ptf"));
}

void TstPtf::hostileInputsFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    // valid is the result of the schema load; typedValid that of the load into stationsLike.
    QTest::addColumn<bool>("typedValid"); // read into a table of ID, Station, Open, Km
    const QByteArray head("new Array(");
    // A megabyte of opening parentheses must fail without deep recursion or slow scanning.
    QTest::newRow("many opening parentheses") << head + QByteArray(1 << 20, '(') + ")" << false << false;
    // Texts that follow each other without a comma are separate values; an empty text is
    // no ID.
    QTest::newRow("many quotes") << head + QByteArray(1 << 20, '"') + "1)" << true << false;
    // An even number of backslashes makes whole escape pairs, so the text closes at the quote that
    // follows.
    QTest::newRow("many backslashes in a text")
        << head + "\"A\",\"" + QByteArray(1 << 20, '\\') + "\",1)" << true << false;
    // A megabyte of fraction digits still reads as one double.
    QTest::newRow("a long fraction") << head + "\"A\",0." + QByteArray(1 << 20, '7') + ",1)" << true << false;
    // A megabyte of integer digits overflows a double, so both loads fail.
    QTest::newRow("a number beyond a double") << head + "\"A\"," + QByteArray(1 << 20, '7') + ",1)" << false << false;
    // No row: no value that could fail to fit a field.
    QTest::newRow("many columns") << head + QByteArray("\"A\",").repeated(100000) + "100000)" << true << true;
    // The count asks for 99999999 names but only two are given.
    QTest::newRow("huge count after few names") << head + "\"A\",\"B\",99999999)" << false << false;
    // Bytes that are not valid UTF-8 inside a text do not make either load fail.
    QTest::newRow("invalid UTF-8") << head + "\"\xFF\xFE\xC3\",1)" << true << true;
    // The explicit length 7 keeps the NUL inside the QByteArray.
    QTest::newRow("NUL in a text") << head + QByteArray("\"A\0\",1)", 7) << true << true;
    // The literal is split so that \0 does not take the following 1 into one octal escape.
    QTest::newRow("NUL outside a text") << head + QByteArray("\"A\",\0"
                                                             "1)",
                                                             7)
                                        << false << false;
}

void TstPtf::hostileInputsFailCleanly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(bool, typedValid);
    QElapsedTimer timer;
    timer.start();
    Table t;
    // Both loads run on the same bytes inside the timed span.
    QCOMPARE(loadTableSchemaFromBytes(bytes, t), valid);
    Table typed = stationsLike();
    QCOMPARE(loadTableFromBytes(bytes, typed), typedValid);
    QCOMPARE(typed.rowCount(), 0); // the first value of each file does not fit the first field, an integer
    // Quadratic work on a megabyte would take hours; the bound leaves room for a busy machine.
    QVERIFY2(timer.elapsed() < 60000, "reading must stay linear in the input");
}

void TstPtf::strictForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // strict is what isStrictPtf says; readable is what the lenient parsePtf says.
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("readable"); // what the lenient reader says
    const QByteArray head("porTables[porTables.length] = new Array(");
    // A valid file with escaped quotes, parentheses and the word Array inside a text, used as the
    // base of several cases below.
    const QByteArray good = head + "\"ID\",\"Station\",\r\n1,\"A \\\"(x)\\\" Array,\",\r\n2);\r\n";
    Table stations = stationsLike();
    // A text with apostrophe, backslash, quotes, a line break and a closing script tag; the
    // writer's output must still pass the strict check.
    QVERIFY(stations.appendValues({{"ID", 1}, {"Station", "O'Neil \\ \"x\"\n</script>"}, {"Open", true}}));
    QTest::newRow("as the program writes it") << ptfBytes(stations) << true << true;
    QTest::newRow("fixture") << fixture("stations.ptf") << true << true;
    QTest::newRow("no comment, no BOM") << good << true << true;
    // LF line ends and a missing semicolon are still strict.
    QTest::newRow("LF line ends, no semicolon")
        << QByteArray(good).replace("\r\n", "\n").replace(");", ")") << true << true;
    QTest::newRow("single-quoted text") << head + "'A',\r\n'x \\' y',1);" << true << true;
    // Spaces between the words and symbols of the statement are allowed by both checks.
    QTest::newRow("spaces between the words")
        << QByteArray("porTables [ porTables . length ] =new  Array ( \"A\" , 1 ) ;") << true << true;

    // The lenient reader skips what stands outside the array; a browser runs it.
    QTest::newRow("code before the statement") << "alert(1);" + good << false << true;
    // The lenient reader rejects this case too, because text after the statement fails its parse.
    QTest::newRow("code after the statement") << good + "alert(1);" << false << false;
    QTest::newRow("assignment instead of the statement")
        << QByteArray("porTables = [];location='https://elsewhere.test/';new Array(\"A\",1);") << false << true;
    // Bare calls, names and template texts as values are rejected by both checks.
    QTest::newRow("a call as a value") << head + "\"A\",fetch(1),1);" << false << false;
    QTest::newRow("a name as a value") << head + "\"A\",document,1);" << false << false;
    QTest::newRow("a template text") << head + "\"A\",`${alert(1)}`,1);" << false << false;
    // The lenient reader takes these as two values; strict form needs a comma.
    QTest::newRow("texts side by side") << head + "\"A\" \"B\",1);" << false << true;
    QTest::newRow("a backslash outside texts") << head + "\"A\",\\1,1);" << false << true;
    QTest::newRow("space inside a number") << head + "\"A\",1 2,1);" << false << true;
    // The lenient reader still finds the array here; only the strict check rejects newArray.
    QTest::newRow("newArray is one name")
        << QByteArray("porTables[porTables.length] = newArray(\"A\",1);") << false << true;
    QTest::newRow("comment left open") << "/* Portable Table Format 1.0\r\n" + good << false << true;
    QTest::newRow("HTML comment") << "<!-- x\n" + good << false << true;
    // A raw line break inside a text is not strict; the writer puts \n there instead.
    QTest::newRow("line break in a text") << head + "\"A\",\"x\ny\",1);" << false << true;
    // A comma before the closing parenthesis leaves the count missing, so both reject it.
    QTest::newRow("trailing comma") << head + "\"A\",1,);" << false << false;
    QTest::newRow("count does not fit") << head + "\"A\",1,2);" << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
}

void TstPtf::strictForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, strict);
    QFETCH(bool, readable);
    // Both checks run on the same bytes, so each case shows where the strict and lenient readers
    // differ.
    QCOMPARE(isStrictPtf(bytes), strict);
    QCOMPARE(parsePtf(QString::fromUtf8(bytes)).has_value(), readable);
}

// Builds main with a QCoreApplication only; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstPtf)
#include "tst_ptf.moc"
