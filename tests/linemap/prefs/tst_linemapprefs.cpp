/*
 * Tests the loading, reading, appending, updating and deleting of per-map line map preferences,
 * held in a table that is saved to a PTF file in the project folder. Each test builds a Fixture,
 * writes or generates the preference file, and loads it into fx.dm.cdsLineMapPrefs. It then reads
 * records back as TLineMapPrefs. Legacy files with the old offset column names are converted on
 * load and rewritten once, while files whose columns already carry the new names are left
 * untouched. The program folder's copy of the file serves as a template that is read but never
 * written, and it also supplies a replacement grid width.
 */
#include "linemap/prefs/linemapedits.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// The same name is used in the project folder and for the program template, and it appears in the
// expected not-found message.
const QString kFile = QStringLiteral("line_map_prefs.ptf");

// A map preference file with the given columns and one row of values per entry.
QByteArray prefsFile(const QStringList &columns, const QList<QStringList> &rows)
{
    // Builds the table text: a header of quoted column names each followed by a comma, one line
    // per row with the values joined by commas plus a trailing comma, and a closing line with the
    // column count. For columns A, B and row 1, 2 the lines are "A","B", then 1,2, then 2);.
    QStringList lines{"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array("};
    QString header;
    for (const QString &c : columns)
        header += '"' + c + "\",";
    lines << header;
    for (const QStringList &r : rows)
        lines << r.join(',') + ',';
    lines << QString::number(columns.size()) + ");";
    return ptfLines(lines);
}

// The columns written before line labels and the renamed offsets existed, with a row of values.
struct LegacyFile {
    // add keeps columns and values in step, so columns[i] names values[i] and prefsFile can write
    // them as one row.
    QStringList columns;
    QStringList values;
    void add(const QString &column, const QString &value)
    {
        columns << column;
        values << value;
    }
};

// classes must hold at least 12 numbers, three per class in the order WE, NS, NWSE, SWNE:
// position, horizontal offset, vertical offset. With oldNames the offsets go under the
// LineDistanceH/V and MultiStationDistance names, otherwise under the Offset names. In either case
// no line label columns are written.
LegacyFile legacyFile(int mapId, const QList<int> &classes, bool oldNames)
{
    LegacyFile f;
    f.add("LineMapID", QString::number(mapId));
    f.add("Width", "900");
    f.add("Height", "700");
    // String values carry their own quotes in the file; the later check of the name Verdana
    // without quotes expects the reader to strip them.
    f.add("StationFontName", "\"Verdana\"");
    f.add("StationFontSize", "9");
    const char *prefixes[] = {"StationWE", "StationNS", "StationNWSE", "StationSWNE"};
    for (int c = 0; c < 4; ++c) {
        const QString p = QLatin1String(prefixes[c]);
        f.add(p + "Position", QString::number(classes[3 * c]));
        f.add(p + (oldNames ? "LineDistanceH" : "OffsetX"), QString::number(classes[3 * c + 1]));
        f.add(p + (oldNames ? "LineDistanceV" : "OffsetY"), QString::number(classes[3 * c + 2]));
    }
    f.add(oldNames ? "MultiStationDistanceH" : "MultiStationOffsetX", "6");
    // The mixed-case column name checks that names are matched regardless of case. The values 6
    // and -7 are expected back unchanged, without the sign changes the station classes get.
    f.add(oldNames ? "multistationdistanceV" : "MultiStationOffsetY", "-7");
    return f;
}

// Gives the fields distinctive values, and each station class its own offsets and rotation, so a
// field lost on the way through the file or two classes mixed up would show in a QCOMPARE.
TLineMapPrefs samplePrefs()
{
    TLineMapPrefs p;
    p.Width = 1100;
    p.Height = 640;
    p.BackgroundColor = colorFromRgb(250, 240, 230);
    p.BackgroundImageOn = true;
    // The spaces and double quotes in the path exercise how string values are quoted in the
    // written file.
    p.BackgroundImage = QStringLiteral("/home/anna/Karten/Stadt \"alt\".jpg");
    p.LineRasterWidth = 16;
    p.LineDefaultColor = false;
    p.LineColor = colorFromRgb(1, 2, 3);
    p.LineDrawWidth = 9;
    p.LineTextPosStart = false;
    p.LineTextPosOther = true;
    p.LineTextFont = {QStringLiteral("DejaVu Sans"), 12, 0, true, true, false, true, 0};
    p.LineTextDefaultColor = false;
    p.LineTextColor = colorFromRgb(10, 20, 30);
    p.LineTextDefaultBackgroundColor = true;
    p.LineTextBackgroundColor = colorFromRgb(40, 50, 60);
    p.LineTextDistance = 5;
    p.VehicleColor = colorFromRgb(70, 80, 90);
    p.StationFont = {QStringLiteral("Liberation Serif"), 11, 238, false, true, true, false, colorFromRgb(100, 0, 200)};
    p.aStationDirectionPrefs[WE] = {BELOW, -3, 4, DIRBOTTOM, 45};
    p.aStationDirectionPrefs[NS] = {ABOVE, 5, -6, DIRMIDDLE, -90};
    p.aStationDirectionPrefs[NWSE] = {BELOW, 7, 8, DIRTOP, -45};
    p.aStationDirectionPrefs[SWNE] = {ABOVE, -9, 10, DIRBOTTOM, 90};
    p.MultiStationFont = {QStringLiteral("Arial"), 7, 1, true, false, false, true, colorFromRgb(0, 128, 0)};
    p.MultiStationRoundSelfPos = true;
    p.MultiStationTextInheritSelfPos = true;
    p.MultiStationRoundParallel = true;
    p.MultiStationAutoPos = true;
    p.MultiStationPosition = BOTTOM_MIDDLE_POS;
    p.MultiStationAlign = DIRMIDDLE;
    p.MultiStationOffsetX = -11;
    p.MultiStationOffsetY = 12;
    p.MultiStationRotation = 45;
    return p;
}

} // namespace

class TstLineMapPrefs : public QObject {
    Q_OBJECT
private slots:
    void missingLabelFieldsTakeDefaults();
    void legacyOffsetNamesAndSigns_data();
    void legacyOffsetNamesAndSigns();
    void missingFileLeavesTableEmpty();
    void recordRoundTrip();
    void readOfMissingMapLeavesObject();
    void rowsFoundByKeyAfterChanges();
    void appendUpdateDeleteRefusals();
    void templateMakesAGoodFirstMap();
    void fontConversion();
    void damagedGridWidthReadsTheTemplates_data();
    void damagedGridWidthReadsTheTemplates();
};

void TstLineMapPrefs::missingLabelFieldsTakeDefaults()
{
    QCOMPARE(
        lineMapPrefsDefaults(),
        (QStringList{"LineTextPosStart=true", "LineTextPosEnd=true", "LineTextPosOther=false", "LineTextFontCharset=1",
                     "LineTextFontName=Arial", "LineTextFontSize=8", "LineTextFontStyleBold=false",
                     "LineTextFontStyleItalic=false", "LineTextFontStyleUnderline=false",
                     "LineTextFontStyleStrikeOut=false", "LineTextDefaultColor=true", "LineTextColorRed=0",
                     "LineTextColorGreen=0", "LineTextColorBlue=0", "LineTextDefaultBackgroundColor=false",
                     "LineTextBackgroundColorRed=255", "LineTextBackgroundColorGreen=255",
                     "LineTextBackgroundColorBlue=255", "LineTextDistance=0"}));

    Fixture fx;
    fx.openEmpty();
    // The new column names are used, so loading has nothing to convert and must not rewrite the
    // file.
    const LegacyFile f = legacyFile(2, {0, 1, 2, 0, 3, 4, 0, 5, 6, 1, 7, 8}, false);
    fx.write(kFile, prefsFile(f.columns, {f.values}));
    QVERIFY(LoadLineMapPrefsTable(fx.dm, fx.path(kFile)));

    TLineMapPrefs p;
    // p is first filled with values unlike the defaults listed above, so each check below proves
    // the default was applied rather than the old value kept.
    p.LineTextPosStart = p.LineTextPosEnd = p.LineTextDefaultColor = false;
    p.LineTextPosOther = p.LineTextDefaultBackgroundColor = true;
    p.LineTextFont = {QStringLiteral("Courier"), 20, 0, true, true, true, true, 0};
    p.LineTextColor = colorFromRgb(1, 1, 1);
    p.LineTextBackgroundColor = 0;
    p.LineTextDistance = 9;
    QVERIFY(ReadLineMapPrefs(fx.dm, 2, p));
    QCOMPARE(p.Width, 900);
    QVERIFY(p.LineTextPosStart);
    QVERIFY(p.LineTextPosEnd);
    QVERIFY(!p.LineTextPosOther);
    // The charset 1 comes from LineTextFontCharset=1 in the defaults list.
    QCOMPARE(p.LineTextFont, (TFontPrefs{QStringLiteral("Arial"), 8, 1, false, false, false, false, 0}));
    QVERIFY(p.LineTextDefaultColor);
    QCOMPARE(p.LineTextColor, 0);
    QVERIFY(!p.LineTextDefaultBackgroundColor);
    QCOMPARE(p.LineTextBackgroundColor, colorFromRgb(255, 255, 255));
    QCOMPARE(p.LineTextDistance, 0);
    // No conversion was needed, so the file stays as it was.
    QCOMPARE(fx.read(kFile), prefsFile(f.columns, {f.values}));
}

void TstLineMapPrefs::legacyOffsetNamesAndSigns_data()
{
    QTest::addColumn<QList<int>>("classes"); // position, old offset x, old offset y of WE, NS, NWSE, SWNE
    QTest::addColumn<QList<int>>("offsets"); // offset x, y of each class after loading
    // Below a horizontal line and right of a vertical one y resp. x change sign; a rising
    // diagonal's x changes sign when the name stands above.
    QTest::newRow("position 1 everywhere")
        << QList<int>{1, 3, 4, 1, 5, 6, 1, 7, 8, 1, 9, 10} << QList<int>{3, -4, -5, 6, -7, 8, 9, 10};
    QTest::newRow("position 0 everywhere")
        << QList<int>{0, 3, 4, 0, 5, 6, 0, 7, 8, 0, 9, 10} << QList<int>{3, 4, 5, 6, 7, 8, -9, 10};
    // Trace: WE at position 1 with old (-3, -4) becomes (-3, 4), y flipped. NWSE at position 1
    // with (-7, 0) becomes (7, 0), x flipped. A zero stays zero under either flip.
    QTest::newRow("negative offsets") << QList<int>{1, -3, -4, 0, -5, -6, 1, -7, 0, 0, 0, -1}
                                      << QList<int>{-3, 4, -5, -6, 7, 0, 0, -1};
}

void TstLineMapPrefs::legacyOffsetNamesAndSigns()
{
    QFETCH(QList<int>, classes);
    QFETCH(QList<int>, offsets);
    Fixture fx;
    fx.openEmpty();
    LegacyFile old = legacyFile(4, classes, true);
    old.columns[old.columns.indexOf("StationNSLineDistanceH")] = "stationnsLINEdistanceh"; // names in any case
    fx.write(kFile, prefsFile(old.columns, {old.values}));
    QVERIFY(LoadLineMapPrefsTable(fx.dm, fx.path(kFile)));

    TLineMapPrefs p;
    QVERIFY(ReadLineMapPrefs(fx.dm, 4, p));
    // offsets holds x and y per class in the order WE, NS, NWSE, SWNE, so class c reads entries 2c
    // and 2c+1.
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(p.aStationDirectionPrefs[c].OffsetX, offsets[2 * c]);
        QCOMPARE(p.aStationDirectionPrefs[c].OffsetY, offsets[2 * c + 1]);
    }
    QCOMPARE(p.MultiStationOffsetX, 6);
    QCOMPARE(p.MultiStationOffsetY, -7);
    QCOMPARE(p.StationFont.name, QStringLiteral("Verdana"));

    // The file now holds the new names with the converted values, written as the table.
    const QByteArray rewritten = fx.read(kFile);
    QVERIFY(!rewritten.contains("LineDistanceH") && !rewritten.contains("StationDistance"));
    // The rewritten file must equal, byte for byte, what ptfBytes makes of the loaded table.
    QCOMPARE(rewritten, ptfBytes(fx.dm.cdsLineMapPrefs));

    // Loading it again converts nothing more and writes nothing.
    const Result again = LoadLineMapPrefsTable(fx.dm, fx.path(kFile));
    QVERIFY(again);
    TLineMapPrefs reread;
    QVERIFY(ReadLineMapPrefs(fx.dm, 4, reread));
    QCOMPARE(reread, p);
    QCOMPARE(fx.read(kFile), rewritten);
    QCOMPARE(again.messages, QStringList());
}

void TstLineMapPrefs::missingFileLeavesTableEmpty()
{
    Fixture fx;
    fx.openEmpty();
    // A file with the old names that cannot be read is left exactly as it was.
    const LegacyFile old = legacyFile(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true);
    QByteArray brokenOld = prefsFile(old.columns, {old.values});
    // Lowering the closing column count by one makes it disagree with the header, and the loader
    // is expected to reject that.
    brokenOld.replace(QByteArray::number(old.columns.size()) + ");", QByteArray::number(old.columns.size() - 1) + ");");
    // The three rounds use no file at all (the null array is never written), a one-line table with
    // an empty field, and the broken legacy file.
    for (const QByteArray &content :
         {QByteArray(), QByteArray("porTables[porTables.length] = new Array(1,,2);"), brokenOld}) {
        // Each round first loads the program template so the table is non-empty. The failed load
        // that follows must then clear the table rather than keep the previous rows.
        QVERIFY(LoadLineMapPrefsTable(fx.dm, fx.dm.programFile(kFile)));
        QVERIFY(!fx.dm.cdsLineMapPrefs.isEmpty());
        if (!content.isNull())
            fx.write(kFile, content);
        const Result loaded = LoadLineMapPrefsTable(fx.dm, fx.path(kFile));
        QVERIFY(!loaded);
        QCOMPARE(loaded.messages, QStringList{"File line_map_prefs.ptf (line-map-preferences) not found"});
        QVERIFY(fx.dm.cdsLineMapPrefs.isEmpty());
        // For the first round, comparing with the null array expects that no file was created.
        QCOMPARE(fx.read(kFile), content);
    }
}

void TstLineMapPrefs::recordRoundTrip()
{
    Fixture fx;
    fx.openEmpty();
    TLineMapPrefs p = samplePrefs();
    p.Name = QStringLiteral("Netz");
    p.LineTextFont.color = colorFromRgb(9, 9, 9);
    // AppendLineMapPrefs also saves the file. That file is copied into a second fixture, so the
    // read goes through the parser rather than the in-memory row.
    QVERIFY(AppendLineMapPrefs(fx.dm, 3, p));

    // Through the file and back: every field but the name and the label font's colour.
    Fixture other;
    other.openEmpty();
    other.write(kFile, fx.read(kFile));
    QVERIFY(LoadLineMapPrefsTable(other.dm, other.path(kFile)));
    TLineMapPrefs back;
    // The name is not part of the stored record, so the value already in the object survives the
    // read.
    back.Name = QStringLiteral("kept");
    QVERIFY(ReadLineMapPrefs(other.dm, 3, back));
    TLineMapPrefs expected = samplePrefs();
    expected.Name = QStringLiteral("kept");
    // back started with the default font colour and the file carries no label font colour, so the
    // default is expected instead of 9, 9, 9.
    expected.LineTextFont.color = TFontPrefs().color;
    QCOMPARE(back, expected);
}

void TstLineMapPrefs::readOfMissingMapLeavesObject()
{
    Fixture fx;
    fx.openEmpty();
    // A row for map 1 exists, so the failed read of map 2 is a missing key, not an empty table. p
    // must come back untouched.
    QVERIFY(AppendLineMapPrefs(fx.dm, 1, TLineMapPrefs()));
    TLineMapPrefs p = samplePrefs();
    QVERIFY(!ReadLineMapPrefs(fx.dm, 2, p));
    QCOMPARE(p, samplePrefs());
}

void TstLineMapPrefs::rowsFoundByKeyAfterChanges()
{
    Fixture fx;
    fx.openEmpty();
    // The maps are appended in the order 5, 2, 9 with widths 500, 200, 900, so that row order and
    // key order differ.
    for (int id : {5, 2, 9}) {
        TLineMapPrefs p;
        p.Width = id * 100;
        QVERIFY(AppendLineMapPrefs(fx.dm, id, p));
    }
    // A caller may leave the table unsorted; rows are still found by their map.
    fx.dm.cdsLineMapPrefs.setSortOrder(QString());
    TLineMapPrefs p;
    p.Width = 333;
    QVERIFY(UpdateLineMapPrefs(fx.dm, 2, p));
    QVERIFY(DeleteLineMapPrefs(fx.dm, 5));
    // Map 2 now has the updated width 333 and map 9 keeps 900; map 5 is gone.
    for (auto [id, width] : {std::pair{2, 333}, std::pair{9, 900}}) {
        TLineMapPrefs read;
        QVERIFY(ReadLineMapPrefs(fx.dm, id, read));
        QCOMPARE(read.Width, width);
    }
    QVERIFY(!ReadLineMapPrefs(fx.dm, 5, p));

    // Reloading the saved file gives the two remaining rows, with map 2 in row 0 and map 9's width
    // 900 in row 1.
    QVERIFY(LoadLineMapPrefsTable(fx.dm, fx.path(kFile)));
    QCOMPARE(fx.dm.cdsLineMapPrefs.rowCount(), 2);
    QCOMPARE(fx.dm.cdsLineMapPrefs.intValue(0, "LineMapID"), 2);
    QCOMPARE(fx.dm.cdsLineMapPrefs.intValue(1, "Width"), 900);
}

void TstLineMapPrefs::appendUpdateDeleteRefusals()
{
    Fixture fx;
    fx.openEmpty();
    QVERIFY(AppendLineMapPrefs(fx.dm, 1, samplePrefs()));
    const QByteArray saved = fx.read(kFile);
    // Each refusal must leave both the file and the single row unchanged: duplicate key 1, and
    // unknown key 8 for both update and delete.
    QVERIFY(!AppendLineMapPrefs(fx.dm, 1, TLineMapPrefs()));
    QVERIFY(!UpdateLineMapPrefs(fx.dm, 8, TLineMapPrefs()));
    QVERIFY(!DeleteLineMapPrefs(fx.dm, 8));
    QCOMPARE(fx.read(kFile), saved);
    QCOMPARE(fx.dm.cdsLineMapPrefs.rowCount(), 1);
    TLineMapPrefs p;
    QVERIFY(ReadLineMapPrefs(fx.dm, 1, p));
    QCOMPARE(p, samplePrefs());

    // A failed write is reported; the old file stays whole and the change stays in memory.
    fx.write("blocker", "x");
    // The project directory now points at a plain file, so nothing can be written under it and the
    // save fails.
    fx.dm.state.projectDirectory = fx.path("blocker");
    TLineMapPrefs changed = samplePrefs();
    changed.Width = 1;
    QVERIFY(!UpdateLineMapPrefs(fx.dm, 1, changed));
    QVERIFY(ReadLineMapPrefs(fx.dm, 1, p));
    QCOMPARE(p.Width, 1);
    QCOMPARE(fx.read(kFile), saved);
}

void TstLineMapPrefs::templateMakesAGoodFirstMap()
{
    Fixture fx;
    fx.openEmpty();
    // programFile names the template in the program folder, not the project copy.
    const Result loaded = LoadLineMapPrefsTable(fx.dm, fx.dm.programFile(kFile));
    QVERIFY(loaded);
    TLineMapPrefs p;
    // Width is zeroed first, so the 1200 below can only have come from the template.
    p.Width = 0;
    QVERIFY(ReadLineMapPrefs(fx.dm, 1, p));
    QCOMPARE(p.Width, 1200);
    QCOMPARE(p.Height, 800);
    QCOMPARE(p.BackgroundColor, colorFromRgb(255, 255, 255));
    QVERIFY(!p.BackgroundImageOn);
    QCOMPARE(p.LineRasterWidth, 20);
    QCOMPARE(p.LineDrawWidth, 6);
    QCOMPARE(p.StationFont.name, QStringLiteral("Arial"));
    QCOMPARE(p.StationFont.size, 10);
    QCOMPARE(p.MultiStationFont.name, QStringLiteral("Arial"));
    QVERIFY(p.MultiStationFont.bold);
    QCOMPARE(p.aStationDirectionPrefs[WE].Position, quint8(ABOVE));
    QVERIFY(p.LineTextPosStart && p.LineTextPosEnd);
    // The template is read, never written.
    QCOMPARE(loaded.messages, QStringList());
    QVERIFY(!QFileInfo::exists(fx.path(kFile)));
}

void TstLineMapPrefs::fontConversion()
{
    // The field order is name, size, charset, bold, italic, underline, strike-out, colour, as the
    // QFont checks below bear out.
    const TFontPrefs f{QStringLiteral("DejaVu Sans"), 14, 0, true, false, true, false, colorFromRgb(1, 2, 3)};
    const QFont q = f.toQFont();
    QCOMPARE(q.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(q.pointSize(), 14);
    QVERIFY(q.bold());
    QVERIFY(!q.italic());
    QVERIFY(q.underline());
    // QFont carries no charset or colour, so back is given f's values for them beforehand, and
    // fromQFont is expected to leave them as they are.
    TFontPrefs back;
    back.charset = 0;
    back.color = colorFromRgb(1, 2, 3);
    back.fromQFont(q);
    QCOMPARE(back, f);

    // A font sized in pixels is kept in points.
    QFont pixels(QStringLiteral("Arial"));
    pixels.setPixelSize(16);
    back.fromQFont(pixels);
    // 16 pixels are 12 points at 96 pixels per inch (16 × 72 / 96).
    QCOMPARE(back.size, 12);
}

// A grid width of 0 or less in a map's record (a damaged or hand-edited file) is read as the
// template's; the map's settings say so, and once saved they say nothing more.
void TstLineMapPrefs::damagedGridWidthReadsTheTemplates_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");
    QTest::addColumn<QStringList>("messages");
    // The expected text comes from rasterWidthReplacedMessage with the stored and replacement
    // widths, so the test does not pin down its wording.
    QTest::newRow("0") << 0 << 15 << QStringList{rasterWidthReplacedMessage(0, 15)};
    QTest::newRow("negative") << -5 << 15 << QStringList{rasterWidthReplacedMessage(-5, 15)};
    QTest::newRow("sound") << 7 << 7 << QStringList{};
}

void TstLineMapPrefs::damagedGridWidthReadsTheTemplates()
{
    QFETCH(int, stored);
    QFETCH(int, read);
    QFETCH(QStringList, messages);
    // A program folder whose template has a grid of 15.
    Fixture program;
    // The template lives in a second fixture whose own preference file gets map 1 with a grid of
    // 15. fx then points its program directory there.
    program.openEmpty();
    TLineMapPrefs templ;
    templ.LineRasterWidth = 15;
    QVERIFY(AppendLineMapPrefs(program.dm, 1, templ));
    Fixture fx;
    fx.openEmpty();
    fx.dm.state.programDirectory = program.dir.path();
    QCOMPARE(templateRasterWidth(fx.dm), 15);

    // AddLineMap must give id 1, so that the record appended next belongs to the map named Town.
    QCOMPARE(fx.dm.AddLineMap(QStringLiteral("Town")).value, 1);
    TLineMapPrefs damaged;
    damaged.LineRasterWidth = stored;
    QVERIFY(AppendLineMapPrefs(fx.dm, 1, damaged));
    TLineMapPrefs p;
    QVERIFY(ReadLineMapPrefs(fx.dm, 1, p));
    QCOMPARE(p.LineRasterWidth, read);

    TLineMapPrefs shown;
    // lineMapSettings reports the replacement. Saving writes the replaced width, so the next call
    // has no message and the value stays the same.
    QCOMPARE(lineMapSettings(fx.dm, QStringLiteral("Town"), shown).messages, messages);
    QCOMPARE(shown.LineRasterWidth, read);
    QVERIFY(saveLineMapSettings(fx.dm, QStringLiteral("Town"), shown).value.settingsSaved);
    QCOMPARE(lineMapSettings(fx.dm, QStringLiteral("Town"), shown).messages, QStringList());
    QCOMPARE(shown.LineRasterWidth, read);
}

QTEST_GUILESS_MAIN(TstLineMapPrefs)
#include "tst_linemapprefs.moc"
