#include "linemap/editor/stationplacement.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"

#include <QTest>

using namespace corvetta;

namespace {

// Sections through the points, numbered 1, 2, … in order.
QList<TLineSection> path(const QList<QPoint> &pts)
{
    QList<TLineSection> out;
    for (int i = 1; i < pts.size(); ++i) {
        TLineSection s;
        s.Group = 1;
        s.StartX = pts[i - 1].x();
        s.StartY = pts[i - 1].y();
        s.EndX = pts[i].x();
        s.EndY = pts[i].y();
        s.updateMeasures();
        out.append(s);
    }
    return out;
}

const QPoint kOff(-1, -1);

// Entries named as given (a name met before is a Recurrence), placed where `placed` says.
QList<TLineStation> stations(const QStringList &names, const QList<TLineSection> &sections, const QList<QPoint> &placed)
{
    QList<TLineStation> out;
    for (int i = 0; i < names.size(); ++i) {
        TLineStation s;
        s.StationID = names[i].at(0).unicode();
        s.StationName = names[i];
        s.Recurrence = names.indexOf(names[i]) < i;
        const QPoint p = placed.value(i, kOff);
        if (p != kOff) {
            s.Visible = true;
            s.X = p.x();
            s.Y = p.y();
            for (int k = 0; k < sections.size(); ++k)
                if (PointOnSection(sections[k].points(), p.x(), p.y(), true)) {
                    s.SectionId = k + 1;
                    break;
                }
        }
        out.append(s);
    }
    return out;
}

struct Asker {
    bool answer = false;
    QList<SwapQuestion> asked;
    AskSwap fn()
    {
        return [this](const SwapQuestion &q) {
            asked.append(q);
            return answer;
        };
    }
};

} // namespace

class TestStationPlacement : public QObject {
    Q_OBJECT

private slots:
    void arrange_data();
    void arrange();
    void directionQuestionShowsEnds();
    void snapToOtherLines_data();
    void snapToOtherLines();
    void orientationRule_data();
    void orientationRule();
    void stepAlongSection_data();
    void stepAlongSection();
    void clickNearSection_data();
    void clickNearSection();
    void workingCopyFromTables();
};

// "auto:N" places entry N, "distribute" places every station that is off. Expected points
// of (−1, −1) stay off; `sections` gives the section each expected point lies on.
void TestStationPlacement::arrange_data()
{
    QTest::addColumn<QList<QPoint>>("line");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QPoint>>("placed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QList<QPoint>>("expected");
    QTest::addColumn<QList<int>>("sections");
    QTest::addColumn<int>("questions");

    const QList<QPoint> line200 = {{0, 0}, {200, 0}};
    const QList<QPoint> line400 = {{0, 0}, {400, 0}};
    // Spacing (100 − 1) / 3 = 33, snapped to the raster of 10.
    QTest::newRow("auto between 0 and 100, 99/3")
        << line200 << QStringList{"A", "B", "C", "D"} << QList<QPoint>{{0, 0}, kOff, kOff, {100, 0}} << "auto:1"
        << false << QList<QPoint>{{0, 0}, {30, 0}, kOff, {100, 0}} << QList<int>{1, 1, -1, 1} << 0;
    QTest::newRow("distribute 400/4") << line400 << QStringList{"A", "B", "C", "D", "E"}
                                      << QList<QPoint>{{0, 0}, kOff, kOff, kOff, {400, 0}} << "distribute" << false
                                      << QList<QPoint>{{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}
                                      << QList<int>{1, 1, 1, 1, 1} << 1;
    // 133.3 and 266.7 round to 133 and 267, snapped to 130 and 270.
    QTest::newRow("distribute 400/3") << line400 << QStringList{"A", "B", "C", "D"}
                                      << QList<QPoint>{{0, 0}, kOff, kOff, {400, 0}} << "distribute" << false
                                      << QList<QPoint>{{0, 0}, {130, 0}, {270, 0}, {400, 0}} << QList<int>{1, 1, 1, 1}
                                      << 1;
    QTest::newRow("auto last station to the end, no question")
        << QList<QPoint>{{0, 0}, {200, 0}, {200, 100}} << QStringList{"A", "B", "C"}
        << QList<QPoint>{{0, 0}, kOff, kOff} << "auto:2" << true << QList<QPoint>{{0, 0}, kOff, {200, 100}}
        << QList<int>{1, -1, 2} << 0;
    // Yes: the last station goes to the start of section 1, the first to the end of the last
    // section, the others between them in reverse list order.
    QTest::newRow("distribute with swap, all off")
        << QList<QPoint>{{0, 0}, {200, 0}, {200, 200}} << QStringList{"A", "B", "C", "D", "E"} << QList<QPoint>{}
        << "distribute" << true << QList<QPoint>{{200, 200}, {200, 100}, {200, 0}, {100, 0}, {0, 0}}
        << QList<int>{2, 2, 1, 1, 1} << 1;
    // The right anchor D lies on a lower section than the left anchor A: the gap is filled
    // from D onwards, so that A, B, C, D still follow each other along the line.
    QTest::newRow("gap against the section order")
        << QList<QPoint>{{0, 0}, {100, 0}, {300, 0}} << QStringList{"A", "B", "C", "D"}
        << QList<QPoint>{{250, 0}, kOff, kOff, {50, 0}} << "distribute" << false
        << QList<QPoint>{{250, 0}, {180, 0}, {120, 0}, {50, 0}} << QList<int>{2, 2, 2, 1} << 1;
    // A ring line serves A first and last: placed once, both entries at the same point.
    QTest::newRow("ring station placed once")
        << line400 << QStringList{"A", "B", "C", "A"} << QList<QPoint>{} << "distribute" << false
        << QList<QPoint>{{0, 0}, {200, 0}, {400, 0}, {0, 0}} << QList<int>{1, 1, 1, 1} << 1;
    QTest::newRow("auto with no anchors, No")
        << QList<QPoint>{{0, 0}, {300, 0}} << QStringList{"A", "B", "C", "D"} << QList<QPoint>{} << "auto:1" << false
        << QList<QPoint>{kOff, {100, 0}, kOff, kOff} << QList<int>{-1, 1, -1, -1} << 1;
    QTest::newRow("auto with no anchors, Yes")
        << QList<QPoint>{{0, 0}, {300, 0}} << QStringList{"A", "B", "C", "D"} << QList<QPoint>{} << "auto:1" << true
        << QList<QPoint>{kOff, {200, 0}, kOff, kOff} << QList<int>{-1, 1, -1, -1} << 1;
    // The two placed stations after it run against the line: the first goes to the end.
    QTest::newRow("auto first station follows the next two")
        << QList<QPoint>{{0, 0}, {300, 0}} << QStringList{"A", "B", "C"} << QList<QPoint>{kOff, {200, 0}, {100, 0}}
        << "auto:0" << false << QList<QPoint>{{300, 0}, {200, 0}, {100, 0}} << QList<int>{1, 1, 1} << 0;
    // Stations on a diagonal: path offsets become axis steps before snapping.
    QTest::newRow("distribute on a diagonal")
        << QList<QPoint>{{0, 0}, {300, 300}} << QStringList{"A", "B", "C", "D"} << QList<QPoint>{} << "distribute"
        << false << QList<QPoint>{{0, 0}, {100, 100}, {200, 200}, {300, 300}} << QList<int>{1, 1, 1, 1} << 1;
}

void TestStationPlacement::arrange()
{
    QFETCH(QList<QPoint>, line);
    QFETCH(QStringList, names);
    QFETCH(QList<QPoint>, placed);
    QFETCH(QString, command);
    QFETCH(bool, answer);
    QFETCH(QList<QPoint>, expected);
    QFETCH(QList<int>, sections);
    QFETCH(int, questions);

    const QList<TLineSection> secs = path(line);
    QList<TLineStation> st = stations(names, secs, placed);
    Asker asker{answer, {}};
    StationArranger arranger(secs, st, {}, 10, asker.fn());
    if (command == QLatin1String("distribute"))
        QVERIFY(arranger.distribute());
    else
        QVERIFY(arranger.autoPlace(command.section(':', 1).toInt()));

    QCOMPARE(asker.asked.size(), questions);
    for (int i = 0; i < expected.size(); ++i) {
        const bool on = expected[i] != kOff;
        QVERIFY2(st[i].Visible == on, qPrintable(names[i]));
        if (!on)
            continue;
        QCOMPARE(QPoint(st[i].X, st[i].Y), expected[i]);
        QCOMPARE(st[i].SectionId, sections[i]);
        QVERIFY(PointOnSection(secs[st[i].SectionId - 1].points(), st[i].X, st[i].Y, true));
    }
}

void TestStationPlacement::directionQuestionShowsEnds()
{
    const QList<TLineSection> secs = path({{20, 40}, {220, 40}, {220, 140}});
    QList<TLineStation> st = stations({"Alpha", "Beta", "Gamma"}, secs, {});
    Asker asker;
    StationArranger(secs, st, {}, 10, asker.fn()).distribute();
    QCOMPARE(asker.asked.size(), 1);
    QCOMPARE(asker.asked[0].firstName, QStringLiteral("Alpha"));
    QCOMPARE(asker.asked[0].firstAt, QPoint(20, 40));
    QCOMPARE(asker.asked[0].lastName, QStringLiteral("Gamma"));
    QCOMPARE(asker.asked[0].lastAt, QPoint(220, 140));
}

// Other lines show station B; "Auto" on B puts it at the nearest point of this line, not
// snapped to the raster, and asks nothing. The first row wins a tie.
void TestStationPlacement::snapToOtherLines_data()
{
    QTest::addColumn<QList<QPoint>>("others");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<int>("section");
    QTest::newRow("3 pixels beside section 2") << QList<QPoint>{{203, 57}} << QPoint(200, 57) << 2;
    QTest::newRow("nearest of two rows") << QList<QPoint>{{120, 40}, {33, 2}} << QPoint(33, 0) << 1;
    QTest::newRow("tie: first row wins") << QList<QPoint>{{77, 5}, {205, 133}} << QPoint(77, 0) << 1;
    QTest::newRow("far away still snaps") << QList<QPoint>{{900, 900}} << QPoint(200, 200) << 2;
}

void TestStationPlacement::snapToOtherLines()
{
    QFETCH(QList<QPoint>, others);
    QFETCH(QPoint, expected);
    QFETCH(int, section);
    const QList<TLineSection> secs = path({{0, 0}, {200, 0}, {200, 200}});
    QList<TLineStation> st = stations({"A", "B", "C"}, secs, {});
    QList<StationRow> rows;
    for (const QPoint &p : others)
        rows.append({7, 1, st[1].StationID, p.x(), p.y()});
    rows.append({7, 1, 999, 1, 1}); // another station of the other line
    Asker asker;
    StationArranger arranger(secs, st, rows, 20, asker.fn());
    QVERIFY(arranger.autoPlace(1));
    QVERIFY(asker.asked.isEmpty());
    QVERIFY(st[1].Visible);
    QCOMPARE(QPoint(st[1].X, st[1].Y), expected);
    QCOMPARE(st[1].SectionId, section);
}

// One placed station of ten on a line of 1000 pixels (limit 14 % = 140): near the start or
// the end decides, unless it sits in the middle of the list or of the line.
void TestStationPlacement::orientationRule_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("asked");
    QTest::newRow("early, near start") << 1 << 140 << false << false;
    QTest::newRow("early, near end") << 1 << 860 << true << false;
    QTest::newRow("early, middle of the line") << 1 << 500 << true << true;
    QTest::newRow("late, near start") << 8 << 100 << true << false;
    QTest::newRow("late, near end") << 8 << 900 << false << false;
    QTest::newRow("middle of the list") << 5 << 0 << true << true;
    QTest::newRow("late, just beyond the limit") << 8 << 141 << true << true;
}

void TestStationPlacement::orientationRule()
{
    QFETCH(int, index);
    QFETCH(int, x);
    QFETCH(bool, swap);
    QFETCH(bool, asked);
    const QList<TLineSection> secs = path({{0, 0}, {1000, 0}});
    QList<QPoint> placed(10, kOff);
    placed[index] = QPoint(x, 0);
    QList<TLineStation> st = stations({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, secs, placed);
    Asker asker{true, {}};
    StationArranger arranger(secs, st, {}, 10, asker.fn());
    QCOMPARE(arranger.orientationFrom(index), swap);
    QCOMPARE(!asker.asked.isEmpty(), asked);
}

void TestStationPlacement::stepAlongSection_data()
{
    QTest::addColumn<QList<QPoint>>("section");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QPoint>("to");
    const QList<QPoint> h = {{0, 0}, {100, 0}}, d = {{100, 100}, {0, 200}};
    QTest::newRow("forward") << h << QPoint(10, 0) << 90 << 20 << QPoint(30, 0);
    QTest::newRow("would pass the end: ends on it") << h << QPoint(95, 0) << 90 << 20 << QPoint(100, 0);
    QTest::newRow("at the end: nothing") << h << QPoint(100, 0) << 90 << 20 << QPoint(100, 0);
    QTest::newRow("back to the start") << h << QPoint(15, 0) << 270 << 20 << QPoint(0, 0);
    QTest::newRow("off the raster stays off it") << h << QPoint(33, 0) << 90 << 10 << QPoint(43, 0);
    QTest::newRow("across the section: nothing") << h << QPoint(30, 0) << 0 << 10 << QPoint(30, 0);
    QTest::newRow("diagonal forward") << d << QPoint(100, 100) << 225 << 40 << QPoint(60, 140);
    QTest::newRow("diagonal past the start") << d << QPoint(90, 110) << 45 << 40 << QPoint(100, 100);
}

void TestStationPlacement::stepAlongSection()
{
    QFETCH(QList<QPoint>, section);
    QFETCH(QPoint, from);
    QFETCH(int, dir);
    QFETCH(int, pixels);
    QFETCH(QPoint, to);
    QCOMPARE(corvetta::stepAlongSection(path(section).first(), from.x(), from.y(), dir, pixels), to);
}

void TestStationPlacement::clickNearSection_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("section"); // −1: no hit
    QTest::addColumn<QPoint>("at");
    QTest::newRow("on section 1") << QPoint(50, 0) << 0 << QPoint(50, 0);
    QTest::newRow("29 pixels away") << QPoint(50, 29) << 0 << QPoint(50, 0);
    QTest::newRow("30 pixels away: nothing") << QPoint(50, -30) << -1 << QPoint();
    // Equally near both sections at their shared corner: the first wins.
    QTest::newRow("tie goes to the first") << QPoint(110, -10) << 0 << QPoint(100, 0);
    // t·dx = 26.5 rounds to the even 26.
    QTest::newRow("diagonal, not snapped") << QPoint(133, 20) << 1 << QPoint(126, 26);
}

void TestStationPlacement::clickNearSection()
{
    QFETCH(QPoint, click);
    QFETCH(int, section);
    QFETCH(QPoint, at);
    const auto hit = nearestSectionToClick(path({{0, 0}, {100, 0}, {200, 100}}), click.x(), click.y());
    QCOMPARE(hit.has_value(), section >= 0);
    if (hit) {
        QCOMPARE(hit->sectionIndex, section);
        QCOMPARE(QPoint(hit->x, hit->y), at);
    }
}

// The working copy follows the line's station list: a station repeated right after itself is
// taken once, one served again later is a Recurrence; both entries of it share the map row.
void TestStationPlacement::workingCopyFromTables()
{
    test::Fixture f;
    Tdm1 &dm = f.dm;
    for (const auto &[id, name] : QList<std::pair<int, QString>>{{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}})
        appendStation(dm, {id, name});
    // Stored out of number order; station 2 twice in a row, station 1 again at the end.
    const QList<std::pair<int, int>> stops = {{3, 2}, {1, 1}, {5, 1}, {2, 2}, {4, 3}};
    for (const auto &[number, station] : stops)
        appendLineStation(dm, {4, number, station});
    appendLineStation(dm, {5, 1, 3});
    Table rows = dm.cdsLineMapStations;
    appendLineMapStation(rows, {4, 2, 1, 40, 60});
    appendLineMapStation(rows, {5, 1, 3, 7, 8});

    const QList<TLineStation> st = buildLineStations(dm, rows, 4);
    QCOMPARE(st.size(), 4);
    QStringList names;
    for (const TLineStation &s : st)
        names << s.StationName;
    QCOMPARE(names, (QStringList{"Alpha", "Beta", "Gamma", "Alpha"}));
    QCOMPARE(st[0], (TLineStation{1, "Alpha", 2, true, 40, 60, false}));
    QCOMPARE(st[2], (TLineStation{3, "Gamma", -1, false, -1, -1, false})); // placed by line 5 only
    QCOMPARE(st[3], (TLineStation{1, "Alpha", 2, true, 40, 60, true}));

    const QList<StationRow> others = otherLineStationRows(rows, 4);
    QCOMPARE(others.size(), 1);
    QCOMPARE(others[0].StationID, 3);

    // Placing either occurrence moves both.
    QList<TLineStation> copy = st;
    ActivateStation(copy, 3, 90, 60, 3);
    QCOMPARE(QPoint(copy[0].X, copy[0].Y), QPoint(90, 60));
    deactivateStation(copy, 0);
    QVERIFY(!copy[0].Visible && !copy[3].Visible && copy[3].SectionId == -1);
}

QTEST_GUILESS_MAIN(TestStationPlacement)
#include "tst_stationplacement.moc"
