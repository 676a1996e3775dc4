/*
 * Tests the free functions that read and edit per-map text rows at three levels. Station labels
 * use a key whose kind field picks station, section or orientation class. Transfer stations have
 * one row per station, and line labels have rows for visibility, colour and offset at each end.
 * Each setter returns false when there is no row or nothing changes. Turning defaults off copies
 * the map's TLineMapPrefs into a new row, and turning them back on deletes the row.
 * StationTextPrefsLookup resolves the rows in order: the station row, then the section row, then
 * the orientation class row, then the map's record.
 */
#include "linemap/editor/textrows.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"

#include <QTest>

using namespace corvetta;

namespace {

// Every field is set to a distinct value, so each expectation can tell whether a view or a new row
// took the map's record or a row's value.
TLineMapPrefs mapPrefs()
{
    TLineMapPrefs p;
    p.aStationDirectionPrefs[WE] = {BELOW, 3, 4, DIRMIDDLE, 0};
    p.aStationDirectionPrefs[NS] = {ABOVE, -6, 0, DIRTOP, 0};
    p.MultiStationPosition = TOP_MIDDLE_POS;
    p.MultiStationAlign = DIRMIDDLE;
    p.MultiStationOffsetX = 2;
    p.MultiStationOffsetY = -3;
    p.MultiStationRotation = 90;
    p.LineTextPosStart = true;
    p.LineTextPosEnd = false;
    // Start and other are shown and end is hidden. The text colour is the map's own, while the
    // background follows the line, although a background colour is still stored.
    p.LineTextPosOther = true;
    p.LineTextDefaultColor = false;
    p.LineTextColor = colorFromRgb(10, 20, 30);
    p.LineTextDefaultBackgroundColor = true;
    p.LineTextBackgroundColor = colorFromRgb(200, 210, 220);
    return p;
}

void addStation(Tdm1 &dm, int id, const QString &name)
{
    appendStation(dm, {id, name});
}

} // namespace

class TestTextRows : public QObject {
    Q_OBJECT

private slots:
    void stationTextTabs();
    void stationTextPositionFollowsDirection();
    void stationTextPrecedence();
    void offsets_data();
    void offsets();
    void transferStationList();
    void transferStationTopCenter();
    void transferStationPositions();
    void lineTextVisibility();
    void lineTextColors();
    void lineTextOffsets();
};

void TestTextRows::stationTextTabs()
{
    // The key is {line, kind, id}. The station tab gives kind 0 with the station id, and the
    // section tab gives kind 1 with the section id, here 3.
    QCOMPARE(stationTextKeyFor(StationTextTab::CurrentStation, 4, 17, 3, 180), (StationTextKey{4, 0, 17}));
    QCOMPARE(stationTextKeyFor(StationTextTab::CurrentSection, 4, 17, 3, 180), (StationTextKey{4, 1, 3}));
    // The alignment tab gives kind 2 with the orientation class of the degree: 180 maps to NS and
    // 225 to SWNE.
    QCOMPARE(stationTextKeyFor(StationTextTab::SameAlignment, 4, 17, 3, 180), (StationTextKey{4, 2, int(NS)}));
    QCOMPARE(stationTextKeyFor(StationTextTab::SameAlignment, 4, 17, 3, 225), (StationTextKey{4, 2, int(SWNE)}));
}

// A station on a vertical section gets its own row, "right of line, diagonal up"; moved onto a
// horizontal section, the horizontal list shows no entry for that combination.
void TestTextRows::stationTextPositionFollowsDirection()
{
    test::Fixture f;
    Table t = f.dm.cdsLineMapIndividualStationPrefs;
    const TLineMapPrefs prefs = mapPrefs();
    const StationTextKey key{4, 0, 17};

    // Without a row the view shows defaults, with no entry selected and empty offset fields.
    StationTextView v = viewStationText(t, key, 180);
    QVERIFY(v.useDefaults);
    QCOMPARE(v.selected, -1);
    QVERIFY(v.offsetX.isEmpty() && v.offsetY.isEmpty());
    QVERIFY(!chooseStationTextPosition(t, key, 180, 4)); // no row: nothing to change

    // Turning defaults off creates the row from the map's record for the class of 180 degrees,
    // which is NS. Its offset X of −6 appears below.
    QVERIFY(setStationTextDefaults(t, key, false, prefs, 180));
    QVERIFY(!setStationTextDefaults(t, key, false, prefs, 180)); // one row per key
    QCOMPARE(t.rowCount(), 1);
    v = viewStationText(t, key, 180);
    QVERIFY(!v.useDefaults);
    // A vertical section lists 6 positions. The 90-degree view at the end lists 14.
    QCOMPARE(v.entries.size(), 6);
    QCOMPARE(v.selected, 0); // the vertical lines' record of the map: left, horizontal
    QCOMPARE(v.offsetX, QStringLiteral("-6"));

    // Choosing entry 4 writes position 1, text direction 0 and rotation 45 into the row, and the
    // view selects entry 4 again.
    QVERIFY(chooseStationTextPosition(t, key, 180, 4));
    const auto row = findLineMapStationPrefs(t, 4, 0, 17);
    QVERIFY(row);
    QCOMPARE(row->Position, 1);
    QCOMPARE(row->TextDirection, 0);
    QCOMPARE(row->Rotation, 45);
    QCOMPARE(viewStationText(t, key, 180).selected, 4);

    v = viewStationText(t, key, 90);
    QCOMPARE(v.entries.size(), 14);
    QCOMPARE(v.entries.at(0), QStringLiteral("above, left aligned, horizontal"));
    QCOMPARE(v.selected, -1);
    QVERIFY(!v.useDefaults);
}

// A station row wins over a section row and a class row, whatever they hold; without it the
// next one decides, and without any the map's record for the class: edits of the rows change
// what the map draws.
void TestTextRows::stationTextPrecedence()
{
    test::Fixture f;
    Tdm1 &dm = f.dm;
    Table t = dm.cdsLineMapIndividualStationPrefs;
    TLineMapPrefs prefs = mapPrefs();
    const int line = 4, station = 17;
    // Sections 2 and 3 run left, section 4 down.
    const QList<std::pair<int, int>> degrees = {{2, 270}, {3, 270}, {4, 180}};
    for (const auto &[section, degree] : degrees)
        appendLineMapLineSection(dm, {1, line, section, 1, 0, 0, 0, 0, 0, degree});
    const auto drawn = [&](int section) {
        const TStationTextPrefs p = StationTextPrefsLookup(dm, 1, t).resolve(prefs, line, station, section);
        return TStationDirectionPrefs{p.Position, p.OffsetX, p.OffsetY, p.TextDirection, p.Rotation};
    };
    // The class row first in the table, the station row storing the map's own defaults.
    appendLineMapStationPrefs(t, {line, 2, int(WE), ABOVE, 9, 9, DIRBOTTOM, -45});
    appendLineMapStationPrefs(t, {line, 0, station, BELOW, 3, 4, DIRMIDDLE, 0});
    appendLineMapStationPrefs(t, {line + 1, 0, station, ABOVE, 1, 1, DIRTOP, 0}); // another line

    // The station row holds the map's WE values while the class row holds 9 and 9, so this
    // equality shows the station row winning.
    QCOMPARE(drawn(2), prefs.aStationDirectionPrefs[WE]);
    // Removing the station row lets the class row (kind 2, WE) decide for section 2.
    QVERIFY(setStationTextDefaults(t, stationTextKeyFor(StationTextTab::CurrentStation, line, station, 2, 270), true,
                                   prefs, 270));
    QCOMPARE(drawn(2), (TStationDirectionPrefs{ABOVE, 9, 9, DIRBOTTOM, -45}));
    // This creates a section row for section 2, copied from the map's WE record: below, offsets 3
    // and 4.
    QVERIFY(setStationTextDefaults(t, stationTextKeyFor(StationTextTab::CurrentSection, line, station, 2, 270), false,
                                   prefs, 270));
    QVERIFY(chooseStationTextPosition(t, {line, 1, 2}, 270, 9)); // "below, left aligned, vertical"
    // Entry 9 changes only the alignment and rotation. The offsets stay as copied, and the section
    // row now wins over the class row.
    QCOMPARE(drawn(2), (TStationDirectionPrefs{BELOW, 3, 4, DIRTOP, -90}));
    // Another section of the same orientation still follows the class row, a vertical one
    // (no row for its class) the map's record.
    QCOMPARE(drawn(3).OffsetY, 9);
    // Section 4 runs at 180 degrees and its NS class has no row, so the map's NS record applies.
    QCOMPARE(drawn(4), prefs.aStationDirectionPrefs[NS]);
    QCOMPARE(t.rowCount(), 3);
}

// Leaving an offset field, the same for station, transfer station and line text rows.
void TestTextRows::offsets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    // Every row starts from a stored offset of 5. Typed text is trimmed, a blank field restores
    // the shown value without writing, and text that is not a number is refused.
    for (const QString kind : {"station", "transfer", "line"}) {
        const QByteArray k = kind.toUtf8();
        QTest::newRow((k + ": number").constData())
            << kind << " -12 " << int(OffsetCommit::Written) << "-12" << -12 << "";
        QTest::newRow((k + ": emptied").constData()) << kind << "  " << int(OffsetCommit::Restored) << "5" << 5 << "";
        QTest::newRow((k + ": not a number").constData())
            << kind << "1x" << int(OffsetCommit::Refused) << "5" << 5 << "'1x' is not a valid integer value";
    }
    // A value beyond the int range is refused like any other non-number, and a leading plus sign
    // is accepted.
    QTest::newRow("too large for a number")
        << "station"
        << "99999999999" << int(OffsetCommit::Refused) << "5" << 5 << "'99999999999' is not a valid integer value";
    QTest::newRow("a plus sign") << "line"
                                 << "+7" << int(OffsetCommit::Written) << "7" << 7 << "";
}

void TestTextRows::offsets()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(int, outcome);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    QFETCH(QString, message);
    test::Fixture f;
    Tdm1 &dm = f.dm;
    Table stationPrefs = dm.cdsLineMapIndividualStationPrefs, multi = dm.cdsLineMapIndividualMultiStationPrefs;
    // Each of the three rows stores an X offset of 1 and a Y offset of 5, so each commit starts
    // from Y = 5.
    appendLineMapStationPrefs(stationPrefs, {4, 1, 2, 0, 1, 5, 0, 0});
    appendLineMapMultiStationPrefs(multi, {17, 0, 1, 5, 0, 0});
    appendLineMapLineTextOffset(dm, {1, 4, LineTextAtEnd, 3, 1, 5});

    OffsetCommit c, missing;
    int now = 0;
    if (kind == QLatin1String("station")) {
        c = commitStationTextOffset(stationPrefs, {4, 1, 2}, OffsetAxis::Vertical, typed);
        now = findLineMapStationPrefs(stationPrefs, 4, 1, 2)->OffsetY;
        // Committing the vertical offset leaves the horizontal one untouched.
        QCOMPARE(findLineMapStationPrefs(stationPrefs, 4, 1, 2)->OffsetX, 1);
        // The same text committed for a key without a row gives NoRow and changes nothing.
        missing = commitStationTextOffset(stationPrefs, {4, 1, 3}, OffsetAxis::Vertical, typed);
    } else if (kind == QLatin1String("transfer")) {
        c = commitTransferStationOffset(multi, 17, OffsetAxis::Vertical, typed);
        now = findLineMapMultiStationPrefs(multi, 17)->OffsetY;
        missing = commitTransferStationOffset(multi, 18, OffsetAxis::Vertical, typed);
    } else {
        c = commitLineTextOffset(dm, 1, 4, LineTextAtEnd, OffsetAxis::Vertical, typed);
        now = viewLineTextOffset(dm, 1, 4, LineTextAtEnd).y.toInt();
        QCOMPARE(viewLineTextOffset(dm, 1, 4, LineTextAtEnd).x, QStringLiteral("1"));
        missing = commitLineTextOffset(dm, 1, 4, LineTextAtStart, OffsetAxis::Vertical, typed);
    }
    QCOMPARE(int(c.outcome), outcome);
    QCOMPARE(c.shown, shown);
    QCOMPARE(c.message, message);
    QCOMPARE(now, stored);
    // changed is true only when the stored value actually differs from 5, so Restored and Refused
    // report no change.
    QCOMPARE(c.changed, stored != 5);
    QCOMPARE(int(missing.outcome), int(OffsetCommit::NoRow));
    QVERIFY(!missing.changed);
}

// Stations placed by two or more lines, and stations with a transfer text row, sorted by name.
void TestTextRows::transferStationList()
{
    test::Fixture f;
    Tdm1 &dm = f.dm;
    addStation(dm, 1, "Zoo");
    addStation(dm, 2, "Market");
    addStation(dm, 3, "Bridge");
    addStation(dm, 4, "Abbey");
    Table stations = dm.cdsLineMapStations, multi = dm.cdsLineMapIndividualMultiStationPrefs;
    const auto place = [&](int line, int station) { appendLineMapStation(stations, {line, 1, station, 10, 10}); };
    // With empty tables there are no transfer stations.
    QVERIFY(collectTransferStations(dm, stations, multi).isEmpty());
    place(1, 1);
    place(1, 2);
    place(1, 3);
    place(2, 3);
    place(2, 4);
    // Each station on one line only: no transfer station.
    QCOMPARE(collectTransferStations(dm, stations, multi), (QList<TMultiStation>{{3, "Bridge"}}));
    place(3, 1);
    place(2, 1);
    appendLineMapMultiStationPrefs(multi, {2, 0, 0, 0, 0, 0}); // a row kept after a line went
    // Zoo, placed by three lines, is listed once. Market is listed only because of its text row,
    // and Abbey, placed by one line, is left out. The result is sorted by name, not by id.
    QCOMPARE(collectTransferStations(dm, stations, multi),
             (QList<TMultiStation>{{3, "Bridge"}, {2, "Market"}, {1, "Zoo"}}));
}

// "Top Center", "Center", "vertical" stores 90; a new alignment resets the rotation.
void TestTextRows::transferStationTopCenter()
{
    test::Fixture f;
    Table t = f.dm.cdsLineMapIndividualMultiStationPrefs;
    const TLineMapPrefs prefs = mapPrefs();
    // Without a row the view equals a default-constructed one, and position changes are refused.
    QCOMPARE(viewTransferStation(t, 17), TransferStationView{});
    QVERIFY(!changeTransferStationPosition(t, 17, TOP_MIDDLE_POS)); // no row

    QVERIFY(setTransferStationDefaults(t, 17, false, prefs));
    // The new row copies the map's transfer record, which includes its rotation of 90.
    QCOMPARE(findLineMapMultiStationPrefs(t, 17)->Rotation, 90);
    QVERIFY(changeTransferStationPosition(t, 17, RIGHT_TOP_POS));
    QVERIFY(changeTransferStationPosition(t, 17, TOP_MIDDLE_POS));
    // A middle position keeps the alignment the row has: "Left", forced by the last position.
    QCOMPARE(findLineMapMultiStationPrefs(t, 17)->TextDirection, int(DIRTOP));
    // At a middle position the alignment can be chosen, so DIRMIDDLE is taken and the box is
    // enabled.
    QVERIFY(changeTransferStationAlignment(t, 17, DIRMIDDLE));
    TransferStationView v = viewTransferStation(t, 17);
    QCOMPARE(v.directions, (QStringList{"horizontal", "vertical"}));
    QVERIFY(v.alignmentEnabled);
    // Direction 1 of {horizontal, vertical} stores the rotation 90.
    QVERIFY(changeTransferStationDirection(t, 17, 1));
    auto row = findLineMapMultiStationPrefs(t, 17);
    QCOMPARE(row->Position, int(TOP_MIDDLE_POS));
    QCOMPARE(row->TextDirection, int(DIRMIDDLE));
    QCOMPARE(row->Rotation, 90);
    QCOMPARE(viewTransferStation(t, 17).direction, 1);

    // A new alignment resets the rotation to 0 and changes the direction list. The offsets copied
    // from the map, 2 and −3, stay.
    QVERIFY(changeTransferStationAlignment(t, 17, DIRTOP));
    row = findLineMapMultiStationPrefs(t, 17);
    QCOMPARE(row->Rotation, 0);
    QCOMPARE(row->TextDirection, int(DIRTOP));
    v = viewTransferStation(t, 17);
    QCOMPARE(v.directions, (QStringList{"horizontal", "diagonal"}));
    QCOMPARE(v.direction, 0);
    QCOMPARE(row->OffsetX, 2);
    QCOMPARE(row->OffsetY, -3);

    QVERIFY(setTransferStationDefaults(t, 17, true, prefs));
    // Turning defaults back on deletes the row, which leaves the table empty.
    QVERIFY(t.isEmpty());
}

// Fixed alignments follow the position; their alignment box cannot change them.
void TestTextRows::transferStationPositions()
{
    test::Fixture f;
    Table t = f.dm.cdsLineMapIndividualMultiStationPrefs;
    // The fields are: station 5, position top middle, offsets 0 and 0, alignment DIRBOTTOM,
    // rotation −45.
    appendLineMapMultiStationPrefs(t, {5, TOP_MIDDLE_POS, 0, 0, DIRBOTTOM, -45});
    QVERIFY(changeTransferStationPosition(t, 5, BOTTOM_RIGHT_POS));
    TransferStationView v = viewTransferStation(t, 5);
    QCOMPARE(v.position, int(BOTTOM_RIGHT_POS));
    QCOMPARE(v.alignment, int(DIRBOTTOM));
    QVERIFY(!v.alignmentEnabled);
    QCOMPARE(v.directions, (QStringList{"horizontal", "diagonal", "vertical"}));
    // At this position the alignment is fixed, so the change is refused.
    QVERIFY(!changeTransferStationAlignment(t, 5, DIRTOP));
    // Direction 2 is "vertical" in this list and stores 90.
    QVERIFY(changeTransferStationDirection(t, 5, 2));
    QCOMPARE(findLineMapMultiStationPrefs(t, 5)->Rotation, 90);
    // Moving to the middle of the left side resets the rotation to 0 and sets the alignment to
    // DIRBOTTOM. Bottom-left then forces DIRTOP.
    QVERIFY(changeTransferStationPosition(t, 5, LEFT_MIDDLE_POS));
    auto row = findLineMapMultiStationPrefs(t, 5);
    QCOMPARE(row->Rotation, 0);
    QCOMPARE(row->TextDirection, int(DIRBOTTOM));
    QVERIFY(changeTransferStationPosition(t, 5, BOTTOM_LEFT_POS));
    QCOMPARE(findLineMapMultiStationPrefs(t, 5)->TextDirection, int(DIRTOP));
    // Both an out-of-range direction index and an unknown position number are refused.
    QVERIFY(!changeTransferStationDirection(t, 5, 3));
    QVERIFY(!changeTransferStationPosition(t, 5, 12));
}

void TestTextRows::lineTextVisibility()
{
    test::Fixture f;
    Tdm1 &dm = f.dm;
    TLineMapPrefs prefs = mapPrefs();
    // Without a row the view holds: defaults on, then the map's start, end and other flags, then
    // false.
    QCOMPARE(viewLineTextVisibility(dm, 1, 4, prefs), (LineTextVisibilityView{true, true, false, true, false}));
    QVERIFY(!setLineTextVisible(dm, 1, 4, LineTextAtEnd, true)); // no row
    // Without a row the line follows later changes of the map's defaults.
    prefs.LineTextPosEnd = true;
    QCOMPARE(viewLineTextVisibility(dm, 1, 4, prefs).end, true);
    prefs.LineTextPosEnd = false;

    QVERIFY(setLineTextVisibilityDefaults(dm, 1, 4, false, prefs));
    QVERIFY(setLineTextVisible(dm, 1, 4, LineTextAtEnd, true));
    QVERIFY(setLineTextVisible(dm, 1, 4, LineTextAtStart, false));
    prefs.LineTextPosStart = true;
    // Once a row exists, later map changes such as LineTextPosStart no longer reach it. The row's
    // own start value of false is shown.
    QCOMPARE(viewLineTextVisibility(dm, 1, 4, prefs), (LineTextVisibilityView{false, false, true, true, true}));
    QCOMPARE(viewLineTextVisibility(dm, 2, 4, prefs).defaults, true); // the same line on another map

    QVERIFY(setLineTextVisibilityDefaults(dm, 1, 4, true, prefs));
    QVERIFY(dm.cdsLineMapLineTextVisible.isEmpty());
}

void TestTextRows::lineTextColors()
{
    test::Fixture f;
    Tdm1 &dm = f.dm;
    const TLineMapPrefs prefs = mapPrefs();
    const TColor line = colorFromRgb(255, 0, 0);
    LineTextColorView v = viewLineTextColor(dm, 1, 4, prefs, line);
    // Without a row the text colour is the map's and is shown. The background comes from the line,
    // so the background colour field is hidden.
    QVERIFY(v.defaults && !v.enabled);
    QCOMPARE(v.textColor, prefs.LineTextColor);
    QVERIFY(v.textColorVisible());
    QCOMPARE(v.backgroundColor, line); // the map takes the background from the line
    QVERIFY(!v.backgroundColorVisible());
    QVERIFY(!setLineTextColor(dm, 1, 4, LineTextColorPart::Text, 0x123456));

    QVERIFY(setLineTextColorDefaults(dm, 1, 4, false, prefs));
    const Table &t = dm.cdsLineMapLineTextColor;
    // Copying defaults stores the map's background colour of 200, 210, 220, even though the map
    // takes its background from the line.
    QCOMPARE(t.intValue(0, "BackgroundColorGreen"), 210); // the map's colour, though not shown
    QVERIFY(setLineTextColorFromLine(dm, 1, 4, LineTextColorPart::Background, false));
    QVERIFY(setLineTextColor(dm, 1, 4, LineTextColorPart::Background, colorFromRgb(1, 2, 3)));
    QVERIFY(setLineTextColorFromLine(dm, 1, 4, LineTextColorPart::Text, true));
    v = viewLineTextColor(dm, 1, 4, prefs, line);
    QVERIFY(!v.defaults && v.enabled);
    // With the text taken from the line, the view shows the line's red and hides the colour field.
    // The stored text colour of 10, 20, 30 is kept.
    QCOMPARE(v.textColor, line);
    QVERIFY(!v.textColorVisible());
    QCOMPARE(v.backgroundColor, colorFromRgb(1, 2, 3));
    QCOMPARE(t.intValue(0, "ColorBlue"), 30); // the stored text colour stays
    QVERIFY(setLineTextColorDefaults(dm, 1, 4, true, prefs));
    // Turning defaults back on deletes the colour row.
    QVERIFY(t.isEmpty());
}

// Offsets per end: "No offset" for the end deletes only the end row; an end row names the
// line's last section.
void TestTextRows::lineTextOffsets()
{
    test::Fixture f;
    Tdm1 &dm = f.dm;
    QCOMPARE(viewLineTextOffset(dm, 1, 4, LineTextAtStart), LineTextOffsetView{});
    // The last argument is the line's last section: the start row gets section 1 and the end row
    // gets section 5.
    QVERIFY(setLineTextNoOffset(dm, 1, 4, LineTextAtStart, false, 5));
    QVERIFY(setLineTextNoOffset(dm, 1, 4, LineTextAtEnd, false, 5));
    // A second end row is refused, so the table keeps one row per end.
    QVERIFY(!setLineTextNoOffset(dm, 1, 4, LineTextAtEnd, false, 5));
    const Table &t = dm.cdsLineMapLineTextOffset;
    QCOMPARE(t.rowCount(), 2);
    for (int r = 0; r < t.rowCount(); ++r)
        QCOMPARE(t.intValue(r, "SectionID"), t.intValue(r, "Position") == LineTextAtStart ? 1 : 5);
    QVERIFY(commitLineTextOffset(dm, 1, 4, LineTextAtEnd, OffsetAxis::Horizontal, "8").changed);
    // After committing "8" the end view reads: offset on, X "8", Y "0", and enabled.
    QCOMPARE(viewLineTextOffset(dm, 1, 4, LineTextAtEnd), (LineTextOffsetView{false, "8", "0", true}));

    // Switching the end back to "No offset" deletes only the end row, so the start row stays.
    QVERIFY(setLineTextNoOffset(dm, 1, 4, LineTextAtEnd, true, 5));
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(viewLineTextOffset(dm, 1, 4, LineTextAtStart).noOffset, false);
    QCOMPARE(viewLineTextOffset(dm, 1, 4, LineTextAtEnd), LineTextOffsetView{});
}

QTEST_GUILESS_MAIN(TestTextRows)
#include "tst_textrows.moc"
