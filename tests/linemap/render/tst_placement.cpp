/*
 * Tests the functions that turn a text's size and its settings into a TextPlacement: the origin,
 * the angle, the unturned cell at the origin, and the bounds of the turned text. The rows for line
 * labels, station names and transfer names come from placement_cases.json in the source tree. Each
 * row's JSON object is passed whole to its test slot and read with missing keys as zero. Two
 * further cases check the bounds of turned text, and that inputs at the integer limits land on the
 * edge of the drawable range.
 */
#include "linemap/render/placement.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace corvetta;

namespace {

// The cases the web viewer's tests run as well.
QJsonArray cases(const char *table)
{
    QFile file(test::testSourceDir() + QStringLiteral("/linemap/render/placement_cases.json"));
    // A file that is missing or cannot be parsed stops the whole run with qFatal, rather than
    // giving empty tables that would pass.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("placement_cases.json cannot be read");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull())
        qFatal("placement_cases.json: %s", qPrintable(error.errorString()));
    // A table name not in the file gives an empty array, which addRows rejects.
    return doc.object().value(QLatin1String(table)).toArray();
}

// Each row is named after its "case" field and carries the whole object in column c.
void addRows(const char *table)
{
    QTest::addColumn<QJsonObject>("c");
    const QJsonArray all = cases(table);
    QVERIFY(!all.isEmpty());
    for (const QJsonValue &v : all)
        QTest::newRow(qPrintable(v.toObject().value(QLatin1String("case")).toString())) << v.toObject();
}

// A missing key reads as 0, because QJsonValue::toInt falls back to 0.
int num(const QJsonObject &c, const char *key)
{
    return c.value(QLatin1String(key)).toInt();
}

QSize cellOf(const QJsonObject &c)
{
    return {num(c, "w"), num(c, "h")};
}

// The cell must be the case's w × h placed at the origin, so the cell never depends on the angle.
// The angle counts as 0 when the expectation leaves it out.
void compareExpected(const TextPlacement &p, const QJsonObject &c)
{
    const QJsonObject e = c.value(QLatin1String("expect")).toObject();
    QCOMPARE(p.origin, QPoint(num(e, "x"), num(e, "y")));
    QCOMPARE(p.angle, e.contains(QLatin1String("angle")) ? num(e, "angle") : 0);
    QCOMPARE(p.cell, QRect(p.origin, cellOf(c)));
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void lineLabels_data() { addRows("lineLabels"); }
    void lineLabels();
    void stationNames_data() { addRows("stationNames"); }
    void stationNames();
    void transferNames_data() { addRows("transferNames"); }
    void transferNames();
    void turnedBounds_data();
    void turnedBounds();
    void extremeValuesStayInRange();
};

void TestPlacement::lineLabels()
{
    QFETCH(QJsonObject, c);
    const std::optional<TextPlacement> p =
        placeLineLabel(num(c, "degree"), c.value(QLatin1String("atStart")).toBool(), QPoint(num(c, "x"), num(c, "y")),
                       cellOf(c), num(c, "distance"));
    // Only an explicit null in expect means the label is not placed. A missing key is undefined,
    // not null.
    if (c.value(QLatin1String("expect")).isNull()) {
        QVERIFY(!p);
        return;
    }
    QVERIFY(p);
    compareExpected(*p, c);
}

void TestPlacement::stationNames()
{
    QFETCH(QJsonObject, c);
    TStationTextPrefs tp;
    tp.X = num(c, "x");
    tp.Y = num(c, "y");
    tp.LineDegree = num(c, "degree");
    tp.Position = quint8(num(c, "position"));
    tp.TextDirection = quint8(num(c, "align"));
    tp.Rotation = num(c, "rotation");
    tp.OffsetX = num(c, "offsetX");
    tp.OffsetY = num(c, "offsetY");
    compareExpected(placeStationName(tp, cellOf(c), num(c, "lineGap")), c);
}

void TestPlacement::transferNames()
{
    QFETCH(QJsonObject, c);
    const QJsonObject b = c.value(QLatin1String("box")).toObject();
    // In order: position, x and y offset, alignment, rotation.
    const TransferTextPrefs tp{num(c, "position"), num(c, "offsetX"), num(c, "offsetY"), num(c, "align"),
                               num(c, "rotation")};
    compareExpected(placeTransferName(tp, {num(b, "x1"), num(b, "y1"), num(b, "x2"), num(b, "y2")}, cellOf(c)), c);
}

void TestPlacement::turnedBounds_data()
{
    // A 40 × 10 text at (100, 50), turned counter-clockwise about that corner.
    QTest::addColumn<int>("angle");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("flat") << 0 << QRect(100, 50, 40, 10);
    // Turned a quarter counter-clockwise about (100, 50), the text stands above the corner: x from
    // 100 to 110, y from 10 to 50.
    QTest::newRow("up") << 90 << QRect(100, 10, 10, 40);
    // A quarter clockwise: the text hangs below the corner and to its left, x from 90 to 100, y
    // from 50 to 90.
    QTest::newRow("down") << -90 << QRect(90, 50, 10, 40);
    // Half a turn: the text lies left of the corner and above it, x from 60 to 100, y from 40 to
    // 50.
    QTest::newRow("upside down") << 180 << QRect(60, 40, 40, 10);
    // 45°: x from 0 to (40 + 10)/√2 = 35.4, y from −40/√2 = −28.3 to 10/√2 = 7.1.
    QTest::newRow("rising") << 45 << QRect(QPoint(100, 50 - 29), QPoint(100 + 36 - 1, 50 + 8 - 1));
}

void TestPlacement::turnedBounds()
{
    QFETCH(int, angle);
    QFETCH(QRect, bounds);
    const TextPlacement p = makeTextPlacement(100, 50, angle, QSize(40, 10));
    // The cell ignores the angle: it is the unturned 40 × 10 box at the origin.
    QCOMPARE(p.cell, QRect(100, 50, 40, 10));
    QCOMPARE(p.bounds, bounds);
}

void TestPlacement::extremeValuesStayInRange()
{
    // Values at the integer limits give placements at the edge of the drawable range, not
    // numbers that wrapped around.
    const QRect range(QPoint(-kMaxDrawCoordinate, -kMaxDrawCoordinate), QPoint(kMaxDrawCoordinate, kMaxDrawCoordinate));
    // A text size at the integer limit in both directions.
    const QSize huge(INT_MAX, INT_MAX);
    TStationTextPrefs tp;
    tp.X = tp.OffsetX = INT_MAX;
    tp.Y = tp.OffsetY = INT_MIN;
    tp.LineDegree = 0;
    tp.Rotation = -45;
    TextPlacement p = placeStationName(tp, huge, INT_MAX);
    // The origin is clamped to the edge of the drawable range on each axis.
    QCOMPARE(p.origin, QPoint(kMaxDrawCoordinate, -kMaxDrawCoordinate));
    QVERIFY(range.contains(p.bounds.topLeft()) && range.contains(p.bounds.bottomRight()));

    // symbolBoxOf clamps all four edges of the box to the drawable range.
    const SymbolBox box = symbolBoxOf(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX);
    QCOMPARE(box, (SymbolBox{-kMaxDrawCoordinate, -kMaxDrawCoordinate, kMaxDrawCoordinate, kMaxDrawCoordinate}));
    // Positions 0 to 11, each with offsets at INT_MAX and a quarter turn, must leave the origin
    // inside the range.
    for (int position = 0; position < 12; ++position) {
        p = placeTransferName({position, INT_MAX, INT_MAX, DIRMIDDLE, 90}, box, huge);
        QVERIFY(range.contains(p.origin));
    }
    const std::optional<TextPlacement> label = placeLineLabel(45, true, QPoint(INT_MIN, INT_MAX), huge, INT_MAX);
    QVERIFY(label);
    // The line label's origin ends on the corner of the range, not at a wrapped value.
    QCOMPARE(label->origin, QPoint(-kMaxDrawCoordinate, kMaxDrawCoordinate));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
