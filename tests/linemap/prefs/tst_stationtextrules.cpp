/*
 * Tests StationTextRules, which translates between what is stored for a station label (side,
 * offsets, alignment, rotation) and what the editor shows and offers. It covers the four line
 * classes WE, NS, NWSE and SWNE and the MultiStation settings. Stored offsets are the shown ones
 * times a sign fixed by class and side, so switching sides rewrites the stored values while the
 * shown ones stay. Rotation choices depend on class, side and alignment, and choosing a side,
 * position or alignment can reset or mirror the rotation. A position list maps each stored
 * combination to one editor entry and back.
 */
#include "linemap/prefs/stationtextrules.h"

#include <QTest>

using namespace corvetta;

namespace {

// Reduces the choices to their rotations so whole lists can be compared with QCOMPARE.
QList<int> rotations(const QList<TextDirectionChoice> &choices)
{
    QList<int> r;
    for (const TextDirectionChoice &c : choices)
        r.append(c.rotation);
    return r;
}

// Builds direction prefs with alignment DIRTOP and rotation 0 unless given. Position and alignment
// are narrowed to quint8 as they are stored.
TStationDirectionPrefs dir(int position, int ox, int oy, int align = DIRTOP, int rotation = 0)
{
    TStationDirectionPrefs d;
    d.Position = quint8(position);
    d.OffsetX = ox;
    d.OffsetY = oy;
    d.TextDirection = quint8(align);
    d.Rotation = rotation;
    return d;
}

} // namespace

// Registers QList<int> as a meta-type for the QList<int> data columns below.
Q_DECLARE_METATYPE(QList<int>)

class TstStationTextRules : public QObject {
    Q_OBJECT
private slots:
    void offsetSigns_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("xSign");
        QTest::addColumn<int>("ySign");
        // Position 0 is the first side and 1 the second; captions() shows these are Above/Below
        // for WE and Left/Right for NS.
        QTest::newRow("WE above") << int(WE) << 0 << 1 << -1;
        QTest::newRow("WE below") << int(WE) << 1 << 1 << 1;
        QTest::newRow("NS left") << int(NS) << 0 << -1 << 1;
        QTest::newRow("NS right") << int(NS) << 1 << 1 << 1;
        QTest::newRow("NWSE above") << int(NWSE) << 0 << 1 << -1;
        QTest::newRow("NWSE below") << int(NWSE) << 1 << -1 << 1;
        QTest::newRow("SWNE above") << int(SWNE) << 0 << -1 << -1;
        QTest::newRow("SWNE below") << int(SWNE) << 1 << 1 << 1;
    }
    void offsetSigns()
    {
        QFETCH(int, cls);
        QFETCH(int, position);
        QFETCH(int, xSign);
        QFETCH(int, ySign);
        const auto c = TAlignment(cls);
        QCOMPARE(StationTextRules::offsetXSign(c, position), xSign);
        QCOMPARE(StationTextRules::offsetYSign(c, position), ySign);
        // A typed value goes in through the same sign it is shown with.
        TStationDirectionPrefs d = dir(position, 0, 0);
        // Stored equals shown times sign. For NWSE below, xSign is -1, so a typed 7 is stored as
        // -7 and shown as 7 again.
        StationTextRules::setShownOffsetX(c, d, 7);
        StationTextRules::setShownOffsetY(c, d, -4);
        QCOMPARE(d.OffsetX, 7 * xSign);
        QCOMPARE(d.OffsetY, -4 * ySign);
        QCOMPARE(StationTextRules::shownOffsetX(c, d), 7);
        QCOMPARE(StationTextRules::shownOffsetY(c, d), -4);
    }

    // Switching the side mirrors what is stored and keeps what the fields show.
    void positionSwitch_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("storedX");
        QTest::addColumn<int>("storedY");
        QTest::addColumn<int>("rotationAfter");
        // Trace for NWSE: above, the signs are (1, -1), so stored (5, -3) shows as (5, 3). Below,
        // the signs are (-1, 1), so the same shown values are stored as (-5, 3).
        QTest::newRow("NWSE") << int(NWSE) << int(DIRTOP) << 0 << -5 << 3 << 0;
        QTest::newRow("SWNE") << int(SWNE) << int(DIRTOP) << 0 << -5 << 3 << 0;
        // NS above has signs (-1, 1), so it shows (-5, -3). Below has (1, 1), so the stored values
        // become (-5, -3), while the rotation is mirrored from -45 to 45.
        QTest::newRow("NS, diagonal mirrored") << int(NS) << int(DIRTOP) << -45 << -5 << -3 << 45;
        QTest::newRow("WE left, diagonal") << int(WE) << int(DIRTOP) << 45 << 5 << 3 << -45;
        QTest::newRow("WE right, vertical") << int(WE) << int(DIRBOTTOM) << -90 << 5 << 3 << 90;
    }
    void positionSwitch()
    {
        QFETCH(int, cls);
        QFETCH(int, align);
        QFETCH(int, rotation);
        QFETCH(int, storedX);
        QFETCH(int, storedY);
        QFETCH(int, rotationAfter);
        const auto c = TAlignment(cls);
        TStationDirectionPrefs d = dir(ABOVE, 5, -3, align, rotation);
        const int shownX = StationTextRules::shownOffsetX(c, d), shownY = StationTextRules::shownOffsetY(c, d);
        StationTextRules::changePosition(c, d, BELOW);
        QCOMPARE(d.Position, quint8(BELOW));
        QCOMPARE(d.OffsetX, storedX);
        QCOMPARE(d.OffsetY, storedY);
        QCOMPARE(d.Rotation, rotationAfter);
        QCOMPARE(StationTextRules::shownOffsetX(c, d), shownX);
        QCOMPARE(StationTextRules::shownOffsetY(c, d), shownY);
        // And back again.
        StationTextRules::changePosition(c, d, ABOVE);
        // Switching back must restore the original record; the diagonal classes expect rotation 0
        // there.
        QCOMPARE(d, dir(ABOVE, 5, -3, align, (c == NWSE || c == SWNE) ? 0 : rotation));
    }

    void directionChoices_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("align");
        QTest::addColumn<QList<int>>("rotations");
        // For WE, DIRTOP above and DIRBOTTOM below give 0, 45, 90, and the other two combinations
        // mirror the signs.
        QTest::newRow("WE above left") << int(WE) << 0 << int(DIRTOP) << QList<int>{0, 45, 90};
        QTest::newRow("WE above right") << int(WE) << 0 << int(DIRBOTTOM) << QList<int>{0, -45, -90};
        QTest::newRow("WE below left") << int(WE) << 1 << int(DIRTOP) << QList<int>{0, -45, -90};
        QTest::newRow("WE below right") << int(WE) << 1 << int(DIRBOTTOM) << QList<int>{0, 45, 90};
        QTest::newRow("WE centre: none") << int(WE) << 0 << int(DIRMIDDLE) << QList<int>{};
        QTest::newRow("NS left") << int(NS) << 0 << int(DIRTOP) << QList<int>{0, -45, 45};
        QTest::newRow("NS right") << int(NS) << 1 << int(DIRTOP) << QList<int>{0, 45, -45};
        QTest::newRow("NWSE: none") << int(NWSE) << 0 << int(DIRTOP) << QList<int>{};
        QTest::newRow("SWNE: none") << int(SWNE) << 1 << int(DIRTOP) << QList<int>{};
    }
    void directionChoices()
    {
        QFETCH(int, cls);
        QFETCH(int, position);
        QFETCH(int, align);
        QFETCH(QList<int>, rotations);
        const auto choices = StationTextRules::directionChoices(TAlignment(cls), position, align);
        QCOMPARE(::rotations(choices), rotations);
        // The direction control is shown exactly when there are choices, so the test ties the two
        // together.
        QCOMPARE(StationTextRules::directionShown(TAlignment(cls), align), !rotations.isEmpty());
        // Entries 1 and 2 are checked by caption; entry 0 is the unrotated one.
        if (cls == WE && !choices.isEmpty())
            QCOMPARE(choices.at(1).text + QLatin1Char('/') + choices.at(2).text, QStringLiteral("diagonal/vertical"));
        if (cls == NS)
            QCOMPARE(choices.at(1).text + QLatin1Char('/') + choices.at(2).text,
                     QStringLiteral("diagonal up/diagonal down"));
    }

    void weAlignmentChange()
    {
        // Between DIRTOP and DIRBOTTOM the WE rotation is negated. DIRMIDDLE offers no rotation,
        // so it resets the rotation to 0, and going back to DIRTOP keeps 0.
        TStationDirectionPrefs d = dir(ABOVE, 0, 0, DIRTOP, 45);
        StationTextRules::changeAlignment(WE, d, DIRBOTTOM);
        QCOMPARE(d.Rotation, -45); // the same "diagonal", leaning the other way
        StationTextRules::changeAlignment(WE, d, DIRMIDDLE);
        QCOMPARE(d.Rotation, 0);
        StationTextRules::changeAlignment(WE, d, DIRTOP);
        QCOMPARE(d.Rotation, 0);
        QCOMPARE(d.TextDirection, quint8(DIRTOP));
    }

    void captions()
    {
        QCOMPARE(StationTextRules::positionTexts(WE), (QStringList{"Above", "Below"}));
        QCOMPARE(StationTextRules::positionTexts(NS), (QStringList{"Left", "Right"}));
        QCOMPARE(StationTextRules::offsetXCaption(WE), QStringLiteral("Horizontal placement:"));
        QCOMPARE(StationTextRules::offsetYCaption(WE), QStringLiteral("Vertical text offset:"));
        QCOMPARE(StationTextRules::offsetXCaption(NS), QStringLiteral("Horizontal text offset:"));
        QCOMPARE(StationTextRules::offsetYCaption(NS), QStringLiteral("Vertical text placement:"));
        // Only WE shows the alignment control.
        QVERIFY(StationTextRules::alignmentShown(WE));
        QVERIFY(!StationTextRules::alignmentShown(NS));
    }

    void multiPositions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("forced"); // -1: the user chooses
        QTest::addColumn<QList<int>>("rotationsLeft");
        QTest::addColumn<QList<int>>("rotationsCenter");
        QTest::addColumn<QList<int>>("rotationsRight");
        // Positions 0 to 11 form Right, Left, Top and Bottom groups of three. Side and corner
        // positions force alignment 0 or 2 and get one rotation list whatever the alignment. Only
        // the centre positions 7 and 10 leave the alignment to the user, and there the list
        // depends on it.
        const QList<int> rightSide{0, 45, -45}, leftSide{0, -45, 45}, falling{0, -45, -90}, rising{0, 45, 90};
        QTest::newRow("Right Top") << 0 << 0 << rightSide << rightSide << rightSide;
        QTest::newRow("Right Center") << 1 << 0 << rightSide << rightSide << rightSide;
        QTest::newRow("Right Bottom") << 2 << 0 << rightSide << rightSide << rightSide;
        QTest::newRow("Left Top") << 3 << 2 << leftSide << leftSide << leftSide;
        QTest::newRow("Left Center") << 4 << 2 << leftSide << leftSide << leftSide;
        QTest::newRow("Left Bottom") << 5 << 2 << leftSide << leftSide << leftSide;
        QTest::newRow("Top Left") << 6 << 0 << rising << rising << rising;
        QTest::newRow("Top Center") << 7 << -1 << QList<int>{0, 45} << QList<int>{0, 90} << QList<int>{0, -45};
        QTest::newRow("Top Right") << 8 << 2 << falling << falling << falling;
        QTest::newRow("Bottom Left") << 9 << 0 << falling << falling << falling;
        QTest::newRow("Bottom Center") << 10 << -1 << QList<int>{0, -45} << QList<int>{0, 90} << QList<int>{0, 45};
        QTest::newRow("Bottom Right") << 11 << 2 << rising << rising << rising;
    }
    void multiPositions()
    {
        QFETCH(int, position);
        QFETCH(int, forced);
        QFETCH(QList<int>, rotationsLeft);
        QFETCH(QList<int>, rotationsCenter);
        QFETCH(QList<int>, rotationsRight);
        const auto f = StationTextRules::forcedMultiAlignment(position);
        QCOMPARE(f ? *f : -1, forced);
        QCOMPARE(rotations(StationTextRules::multiDirectionChoices(position, DIRTOP)), rotationsLeft);
        QCOMPARE(rotations(StationTextRules::multiDirectionChoices(position, DIRMIDDLE)), rotationsCenter);
        QCOMPARE(rotations(StationTextRules::multiDirectionChoices(position, DIRBOTTOM)), rotationsRight);

        // Choosing the position resets the rotation and imposes the alignment, if any.
        TLineMapPrefs p;
        // Starting from a different position makes the call a real change. Rotation 45 and
        // DIRMIDDLE show what gets reset or overwritten.
        p.MultiStationPosition = position == 0 ? 1 : 0;
        p.MultiStationAlign = DIRMIDDLE;
        p.MultiStationRotation = 45;
        StationTextRules::changeMultiPosition(p, position);
        QCOMPARE(int(p.MultiStationPosition), position);
        QCOMPARE(p.MultiStationRotation, 0);
        // A forced alignment replaces DIRMIDDLE; otherwise the previous alignment is kept.
        QCOMPARE(int(p.MultiStationAlign), forced < 0 ? int(DIRMIDDLE) : forced);
    }

    void multiAlignmentResetsRotationOfMiddlePositions()
    {
        TLineMapPrefs p;
        // For a middle position the rotation list depends on the alignment, so changing the
        // alignment must reset the rotation to 0.
        StationTextRules::changeMultiPosition(p, TOP_MIDDLE_POS);
        p.MultiStationRotation = 45;
        StationTextRules::changeMultiAlignment(p, DIRMIDDLE);
        QCOMPARE(p.MultiStationRotation, 0);
        QCOMPARE(p.MultiStationAlign, quint8(DIRMIDDLE));
    }

    void choiceIndex()
    {
        // NS below with DIRTOP offers the rotations 0, 45, -45. A rotation not in the list maps to
        // index 0, the horizontal entry.
        const auto choices = StationTextRules::directionChoices(NS, BELOW, DIRTOP);
        QCOMPARE(StationTextRules::choiceIndex(choices, 45), 1);
        QCOMPARE(StationTextRules::choiceIndex(choices, -45), 2);
        QCOMPARE(StationTextRules::choiceIndex(choices, 90), 0); // not offered: shown as horizontal
    }

    // The editor's "Position" list: which entry a stored combination selects. Horizontal
    // lines compare all three codes, vertical lines position and rotation, diagonal lines only
    // the position.
    void stationPositionList_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // The index and caption refer to stationPositionEntries for the class; -1 means that no
        // entry matches.
        QTest::newRow("NS right of line, diagonal up") << int(NS) << 1 << 0 << 45 << 4 << "right of line, diagonal up";
        QTest::newRow("NS ignores the alignment") << int(NS) << 1 << 2 << 45 << 4 << "right of line, diagonal up";
        QTest::newRow("NS rotation not offered") << int(NS) << 0 << 0 << 90 << -1 << QString();
        QTest::newRow("WE: the NS combination matches nothing") << int(WE) << 1 << 0 << 45 << -1 << QString();
        QTest::newRow("WE above, center") << int(WE) << 0 << 1 << 0 << 3 << "above, center";
        QTest::newRow("WE alignment counts") << int(WE) << 0 << 2 << 45 << -1 << QString();
        QTest::newRow("WE below, right aligned, vertical")
            << int(WE) << 1 << 2 << 90 << 13 << "below, right aligned, vertical";
        // Diagonal classes compare only the position, so alignment 2 and rotation 30 still select
        // entry 1.
        QTest::newRow("NWSE only the position") << int(NWSE) << 1 << 2 << 30 << 1 << "below line";
        QTest::newRow("SWNE above") << int(SWNE) << 0 << 1 << -45 << 0 << "above the line";
    }
    void stationPositionList()
    {
        QFETCH(int, cls);
        QFETCH(int, position);
        QFETCH(int, align);
        QFETCH(int, rotation);
        QFETCH(int, index);
        QFETCH(QString, text);
        const auto c = TAlignment(cls);
        QCOMPARE(StationTextRules::stationPositionIndex(c, position, align, rotation), index);
        if (index >= 0)
            QCOMPARE(StationTextRules::stationPositionEntries(c).at(index).text, text);
    }
    // Every entry selects itself, so what the editor writes it shows again.
    void stationPositionEntriesSelectThemselves()
    {
        // Expected entry counts: 14 for WE, 6 for NS and 2 for each diagonal class.
        const QList<std::pair<TAlignment, int>> sizes = {{WE, 14}, {NS, 6}, {NWSE, 2}, {SWNE, 2}};
        for (const auto &[cls, size] : sizes) {
            const auto entries = StationTextRules::stationPositionEntries(cls);
            QCOMPARE(entries.size(), size);
            for (int i = 0; i < entries.size(); ++i) {
                const auto &e = entries.at(i);
                // Feeding an entry's own codes back must return its index, so no earlier entry of
                // the same class may match that combination.
                QCOMPARE(StationTextRules::stationPositionIndex(cls, e.position, e.textDirection, e.rotation), i);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstStationTextRules)
#include "tst_stationtextrules.moc"
