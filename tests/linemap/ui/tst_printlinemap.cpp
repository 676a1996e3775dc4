/*
 * Drives the line-map output window TfmPrintLineMap through QTest against a small generated
 * project, checking what it shows, saves, prints and copies. MapProject builds and saves one map
 * with a single black line between two stations, then clears the in-memory station rows so each
 * window must read them back from the files. enter() types into a size field the way a user does.
 * Each slot opens a window with openForMap on the fixture's data module and prompt recorder, acts
 * on named child widgets, and checks the preview image, field texts, status labels and the
 * recorded prompts. Answers such as file names, filter types and scales are queued on the recorder
 * before the click that asks for them.
 */
#include "linemap/ui/printlinemap.h"
#include "storage/linemaprows.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <limits>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A project with one map "Plan" of the given size: one line drawn across it with a station
// at each end.
struct MapProject : Fixture {
    // The defaults give a 2400 x 1000 map, which the window fits to 1200 x 500 at 50 %; most slots
    // rely on those figures.
    explicit MapProject(int width = 2400, int height = 1000, bool backgroundImageOn = false)
    {
        openEmpty();
        const int a = dm.AddStation(QStringLiteral("Anger")).value;
        const int b = dm.AddStation(QStringLiteral("Bahnhof")).value;
        const int line = dm.AddLine(QStringLiteral("U1")).value;
        dm.ReplaceLineStations(line, {QStringLiteral("Anger"), QStringLiteral("Bahnhof")});
        mapId = dm.AddLineMap(QStringLiteral("Plan")).value;
        TLineMapPrefs prefs;
        prefs.Width = width;
        prefs.Height = height;
        prefs.LineDefaultColor = false; // a black line, whatever the project's default
        prefs.LineDrawWidth = 8;
        prefs.BackgroundImageOn = backgroundImageOn;
        prefs.StationFont.size = 10;
        AppendLineMapPrefs(dm, mapId, prefs);
        // The line runs at half height from x = 40 to width - 40, so the preview's centre pixel
        // falls on it; for 2400 x 1000 that is y = 500, row 250 at 50 %.
        const int y = height / 2;
        appendLineMapLine(dm, {.LineMapID = mapId, .LineID = line});
        appendLineMapLineSection(dm, {mapId, line, 1, 1, 0, 40, y, width - 40, y, 90});
        dm.saveLineMapLines();
        dm.saveLineMapLineSections();
        // Emptied first so the save below writes only the two stations appended next.
        dm.cdsLineMapStations.clear();
        appendLineMapStation(dm, {line, 1, a, 40, y});
        appendLineMapStation(dm, {line, 1, b, width - 40, y});
        dm.saveLineMapStations(mapId);
        // What the window shows must come from the files, not from what was left in memory.
        dm.cdsLineMapStations.clear();
        // Starting with an empty recorder lets each slot compare it against exactly what its own
        // actions produce.
        prompts.clear();
    }
    int mapId = -1;
};

// Types into an entry field and leaves it, as the user does.
void enter(QLineEdit *field, const QString &text)
{
    // Select-all first so the typed text replaces the contents; for an empty entry Delete clears
    // the selection, since keyClicks with no text would type nothing and leave the old value.
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    // Return commits the entry, which is when the window checks it and may answer with a message
    // or a beep.
    QTest::keyClick(field, Qt::Key_Return);
}

// Returns zoom, width and height in that order; callers index 1 and 2 for the pixel size.
QStringList sizeTexts(QWidget &w)
{
    return {child<QLineEdit>(w, "leZoomFactor")->text(), child<QLineEdit>(w, "leWidth")->text(),
            child<QLineEdit>(w, "leHeight")->text()};
}

} // namespace

// Each private slot is one QTest case; a slot with a _data twin runs once for every row added
// there.
class TstPrintLineMap : public QObject {
    Q_OBJECT
private slots:
    // Pins the locale so expected texts hold on any machine: group separators as in 600,000 and a
    // point as decimal separator as in 12.5.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void opensAtFittingZoom_data();
    void opensAtFittingZoom();
    void sizeEntries_data();
    void sizeEntries();
    void entryTakesEffectOnUpdatePreview();
    void windowShowsTheWholeMap_data();
    void windowShowsTheWholeMap();
    void unknownMapIsRefused();
    void damagedSizeIsRefused();
    void mapRowsAreTheWindowsOwn();
    void save_data();
    void save();
    void saveAtAScaleOfItsOwn();
    void savedSizeIsThePreviews();
    void deletePreviewDisablesSaveAndPrint();
    void showChoicesSurviveReopening();
    void backgroundImagePicker_data();
    void backgroundImagePicker();
    void unreadableBackgroundKeepsPreview();
    void printedImageFillsThePage();
    void printPreviewPageHasMapAndFooter();
    void copyPutsPreviewOnClipboard();
};

void TstPrintLineMap::opensAtFittingZoom_data()
{
    QTest::addColumn<int>("mapWidth");
    QTest::addColumn<int>("mapHeight");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("sizeStatus");
    QTest::addColumn<QString>("storageStatus");
    // 2400 x 1000 is over the 1200-pixel limit in width, so zoom is 1200 / 2400 = 50 %, giving
    // 1200 x 500 = 600,000 pixels; the storage figure equals 600,000 x 4 bytes / 1,048,576 = 2.29.
    QTest::newRow("wide") << 2400 << 1000 << QStringList{"50", "1200", "500"} << "Image size: 600,000 pixel"
                          << "Storage location (display/clipboard): 2.29 MB";
    // Here height bounds the fit: 1200 / 3000 = 40 %, so 400 x 1200 = 480,000 pixels, and 480,000
    // x 4 / 1,048,576 = 1.83.
    QTest::newRow("tall") << 1000 << 3000 << QStringList{"40", "400", "1200"} << "Image size: 480,000 pixel"
                          << "Storage location (display/clipboard): 1.83 MB";
    // A map within the limit opens at 100 % and is not enlarged.
    QTest::newRow("fits") << 1000 << 800 << QStringList{"100", "1000", "800"} << "Image size: 800,000 pixel"
                          << "Storage location (display/clipboard): 3.05 MB";
}

void TstPrintLineMap::opensAtFittingZoom()
{
    QFETCH(int, mapWidth);
    QFETCH(int, mapHeight);
    MapProject p(mapWidth, mapHeight);
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    QCOMPARE(p.prompts.messages(), QStringList());
    QTEST(sizeTexts(w), "fields");
    const QStringList fields = sizeTexts(w);
    // The preview image must match the width and height fields exactly, not only the zoom.
    QCOMPARE(w.preview().size(), QSize(fields[1].toInt(), fields[2].toInt()));
    QTEST(child<QLabel>(w, "lStatusImageSize")->text(), "sizeStatus");
    QTEST(child<QLabel>(w, "lStatusStorage")->text(), "storageStatus");
    QVERIFY(child<QToolButton>(w, "tbSave")->isEnabled());
    QVERIFY(child<QToolButton>(w, "tbPrint")->isEnabled());
    // The line is drawn across the middle of the map.
    QCOMPARE(w.preview().pixelColor(fields[1].toInt() / 2, fields[2].toInt() / 2), QColor(Qt::black));
}

void TstPrintLineMap::mapRowsAreTheWindowsOwn()
{
    // Another window shows the rows of another map in the data module's per-map table: the
    // output window reads its map's rows for itself and leaves those alone.
    MapProject p(1000, 800);
    // This window opens before the foreign row exists, so its preview is the reference.
    TfmPrintLineMap alone(p.dm, p.prompts);
    QVERIFY(alone.openForMap(QStringLiteral("Plan")));
    appendLineMapStation(p.dm, {99, 1, 42, 500, 100});
    const Row other = p.dm.cdsLineMapStations.row(0);
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // Opening the second window must neither drop nor alter that row.
    QCOMPARE(p.dm.cdsLineMapStations.rowCount(), 1);
    QCOMPARE(p.dm.cdsLineMapStations.row(0), other);
    // Identical previews show the foreign row did not reach the drawing.
    QCOMPARE(w.preview(), alone.preview());
}

void TstPrintLineMap::sizeEntries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("beeps");
    QTest::addColumn<QStringList>("fields");
    // Fields after a refused or empty entry: the fitted 50 %, 1200 and 500 of the default map.
    const QStringList restored{"50", "1200", "500"};
    const QString sideLimit = "Value above the allowed maximum of 1200 Pixel width and height";
    // 100 % of 2400 x 1000 would be 2400 pixels wide, over the 1200 limit, so the message is shown
    // and the old values return.
    QTest::newRow("zoom above the side limit") << "leZoomFactor"
                                               << "100" << sideLimit << false << restored;
    QTest::newRow("zoom accepted") << "leZoomFactor"
                                   << "25"
                                   << "" << false << QStringList{"25", "600", "250"};
    // Typed with a comma, shown with a point under the pinned locale; 12.5 % of 2400 x 1000 is 300
    // x 125.
    QTest::newRow("zoom with decimals") << "leZoomFactor"
                                        << "12,5"
                                        << "" << false << QStringList{"12.5", "300", "125"};
    // An emptied field gives no message but a beep, and the fields fall back.
    QTest::newRow("zoom emptied") << "leZoomFactor"
                                  << ""
                                  << "" << true << restored;
    // Entering the value already shown changes nothing and prompts nothing.
    QTest::newRow("zoom unchanged") << "leZoomFactor"
                                    << "50"
                                    << "" << false << restored;
    QTest::newRow("zoom of nothing") << "leZoomFactor"
                                     << "0"
                                     << "Value too small: the image must be at least 1 pixel wide and high" << false
                                     << restored;
    // 1300 is over the 1200 limit on its own.
    QTest::newRow("width above the limit") << "leWidth"
                                           << "1300"
                                           << "Maximum allowed is 1200 Pixel" << false << restored;
    // Width and height are tied by the map's aspect: 600 wide implies 25 % and 250 high.
    QTest::newRow("width accepted") << "leWidth"
                                    << "600"
                                    << "" << false << QStringList{"25", "600", "250"};
    QTest::newRow("width emptied") << "leWidth"
                                   << ""
                                   << "" << true << restored;
    // 501 high means 50.1 %, so the width would be 2400 x 0.501 = 1202.4; the width, not the typed
    // height, breaks the limit.
    QTest::newRow("height above the limit") << "leHeight"
                                            << "501"
                                            << "Maximum allowed is 1200 Pixel" << false << restored;
    QTest::newRow("height accepted") << "leHeight"
                                     << "250"
                                     << "" << false << QStringList{"25", "600", "250"};
}

void TstPrintLineMap::sizeEntries()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, beeps);
    MapProject p;
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // Opening may prompt; clearing here leaves only what the entry caused.
    p.prompts.clear();
    enter(child<QLineEdit>(w, field.toLatin1().constData()), text);
    QCOMPARE(p.prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // A beep is recorded without message text, so it is counted apart from messages().
    const bool beeped = std::any_of(p.prompts.records.begin(), p.prompts.records.end(),
                                    [](const PromptRecord &r) { return r.kind == PromptRecord::Beep; });
    QCOMPARE(beeped, beeps);
    QTEST(sizeTexts(w), "fields");
}

void TstPrintLineMap::entryTakesEffectOnUpdatePreview()
{
    MapProject p;
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    enter(child<QLineEdit>(w, "leZoomFactor"), QStringLiteral("25"));
    // Entering a zoom changes the fields but not the image; only the refresh button redraws.
    QCOMPARE(w.preview().size(), QSize(1200, 500));
    QTest::mouseClick(child<QPushButton>(w, "bbRefreshPreview"), Qt::LeftButton);
    QCOMPARE(w.preview().size(), QSize(600, 250));
    // 600 x 250 = 150,000 pixels.
    QCOMPARE(child<QLabel>(w, "lStatusImageSize")->text(), QStringLiteral("Image size: 150,000 pixel"));
}

void TstPrintLineMap::windowShowsTheWholeMap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("small map") << 400 << 300;
    QTest::newRow("larger than the screen") << 2400 << 1000;
}

// The window opens at the size of the map, within the screen; the size fields say which is which.
void TstPrintLineMap::windowShowsTheWholeMap()
{
    QFETCH(int, width);
    QFETCH(int, height);
    MapProject p(width, height);
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // The window must be shown and events processed before its geometry and the scroll area's
    // viewport are settled.
    w.show();
    QApplication::processEvents();
    const QSize view = child<QScrollArea>(w, "sbPreview")->maximumViewportSize();
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY(w.width() <= screen.width() && w.height() <= screen.height());
    const ZoomedSize size = w.currentSize();
    // A preview under half the screen width must fit whole in the viewport; a larger one instead
    // makes the window take at least three quarters of the screen width.
    if (size.width < screen.width() / 2)
        QVERIFY(view.width() >= size.width && view.height() >= size.height);
    else
        QVERIFY(w.width() >= screen.width() * 3 / 4); // as large as the screen lets it be
    // Accessible names tell the three size fields apart for screen readers.
    QStringList names;
    for (const char *field : {"leZoomFactor", "leWidth", "leHeight"})
        names.append(child<QLineEdit>(w, field)->accessibleName());
    QCOMPARE(names,
             (QStringList{"Zoom factor in percent", "Width of the image in pixels", "Height of the image in pixels"}));
}

void TstPrintLineMap::unknownMapIsRefused()
{
    MapProject p;
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(!w.openForMap(QStringLiteral("Nowhere")));
    // Exactly one message explains the refusal, and Save stays disabled since nothing was drawn.
    QCOMPARE(p.prompts.messages().size(), 1);
    QVERIFY(!child<QToolButton>(w, "tbSave")->isEnabled());

    // A map whose settings are missing is not drawn with another map's settings.
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // Bare gets a map id but no settings row, so opening it must fail even though Plan's settings
    // were just loaded.
    const int other = p.dm.AddLineMap(QStringLiteral("Bare")).value;
    QVERIFY(other > 0);
    p.prompts.clear();
    QVERIFY(!w.openForMap(QStringLiteral("Bare")));
    QCOMPARE(p.prompts.messages(),
             QStringList{"The settings of the line map Bare were not found in line_map_prefs.ptf."});
}

// A size no map can have, as a damaged line_map_prefs.ptf may hold it: the window says so
// instead of drawing an empty picture.
void TstPrintLineMap::damagedSizeIsRefused()
{
    // Width 2,147,483,647 fitted to 1200 gives a zoom of about 0.000056 %, shown as 0 %, and a
    // height of 1000 x 1200 / 2,147,483,647, which comes to 0, so the map would have no pixels.
    MapProject p(std::numeric_limits<int>::max(), 1000);
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(!w.openForMap(QStringLiteral("Plan")));
    QCOMPARE(p.prompts.messages(),
             QStringList{"The line map Plan cannot be drawn: brought down from 2147483647 x 1000 to at most 1200 "
                         "pixel, it would be 1200 x 0 pixel at a zoom of 0 %."});
    QVERIFY(!child<QToolButton>(w, "tbSave")->isEnabled());
}

void TstPrintLineMap::save_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");         // chosen in the chooser's filter
    QTest::addColumn<QString>("written");      // the file that is written
    QTest::addColumn<QByteArray>("signature"); // empty: nothing may be written
    const QString png = QStringLiteral("PNG (*.png)");
    // Signatures are each format's leading bytes; with no type chosen, the name's extension picks
    // the format.
    QTest::newRow("png") << "out.png"
                         << ""
                         << "out.png" << QByteArray("\x89PNG");
    QTest::newRow("jpeg") << "out.JPG"
                          << ""
                          << "out.JPG" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("bmp") << "out.bmp"
                         << ""
                         << "out.bmp" << QByteArray("BM");
    QTest::newRow("svg") << "out.svg"
                         << ""
                         << "out.svg" << QByteArray("<?xml");
    QTest::newRow("pdf") << "out.pdf"
                         << ""
                         << "out.pdf" << QByteArray("%PDF");
    // tif has no signature: the window must refuse it with the unknown-format message and write
    // nothing.
    QTest::newRow("tif") << "out.tif"
                         << ""
                         << "out.tif" << QByteArray();
    // Without an extension the chosen filter supplies one, so out becomes out.png.
    QTest::newRow("no extension, PNG chosen") << "out" << png << "out.png" << QByteArray("\x89PNG");
    // A typed extension wins over the filter: out.bmp stays a BMP file.
    QTest::newRow("bmp typed, PNG chosen") << "out.bmp" << png << "out.bmp" << QByteArray("BM");
}

void TstPrintLineMap::save()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QFETCH(QString, written);
    QFETCH(QByteArray, signature);
    MapProject p;
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    p.prompts.clear();
    // Queued before the click: the save dialog takes the next file name and filter type from the
    // recorder.
    p.prompts.fileAnswers = {p.path(fileName)};
    p.prompts.typeAnswers = {type};
    QTest::mouseClick(child<QToolButton>(w, "tbSave"), Qt::LeftButton);
    // The first prompt must be the save dialog itself.
    QCOMPARE(p.prompts.records.value(0).kind, PromptRecord::SaveFile);

    // Read before the branch; in the refused case only the file's absence is checked.
    const QByteArray bytes = p.read(written);
    if (signature.isEmpty()) {
        QVERIFY(!QFile::exists(p.path(fileName)));
        QCOMPARE(p.prompts.messages(), QStringList{unknownFormatMessage(fileName)});
        return;
    }
    QCOMPARE(p.prompts.messages(), QStringList());
    // Only the expected file exists, so nothing with another extension was written beside it.
    QCOMPARE(QDir(p.dir.path()).entryList({QStringLiteral("out*")}), QStringList{written});
    // On failure the first 16 bytes are printed in hex.
    QVERIFY2(bytes.startsWith(signature), bytes.left(16).toHex().constData());
    if (written.endsWith("svg"))
        QVERIFY(bytes.contains("<svg"));
    if (!written.endsWith("svg") && !written.endsWith("pdf"))
        QCOMPARE(QImageReader(p.path(written)).size(), QSize(1200, 500));
}

// One session: the view stays at the screen's limit, while the files saved from it are as
// large as the user asks in the save dialog, each checked against its format's limit.
void TstPrintLineMap::saveAtAScaleOfItsOwn()
{
    MapProject p; // 2400 x 1000, shown at 50 %
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // 150 % of 2400 x 1000 is 3600 wide, refused for the view; the saves below still ask for 150
    // %.
    enter(child<QLineEdit>(w, "leZoomFactor"), QStringLiteral("150"));
    QCOMPARE(p.prompts.messages(),
             QStringList{QStringLiteral("Value above the allowed maximum of 1200 Pixel width and height")});

    // One save per row: the file, the scale answered in the dialog, the expected file size and the
    // expected message.
    struct Save {
        QString file;
        double percent;
        QSize size;      // empty: refused
        QString message; // shown after the dialog
    };
    // Sizes scale the 2400 x 1000 map: 700 % gives 16800 x 7000, past the 16,384 BMP limit, while
    // SVG and PDF take 24000 x 10000 at 1000 %.
    const QList<Save> saves = {
        {"big.png", 150, {3600, 1500}, {}},
        {"view.jpg", 50, {1200, 500}, {}},
        {"poster.svg", 1000, {24000, 10000}, {}},
        {"poster.pdf", 1000, {24000, 10000}, {}},
        {"huge.bmp",
         700,
         {},
         "A BMP picture can be at most 16,384 pixel wide and high; at this size it would be "
         "16800 x 7000 pixel. Choose a smaller size, or save as SVG or PDF, which can be of any "
         "size."},
        {"small.png", 10, {240, 100}, {}},
    };
    for (const Save &save : saves) {
        p.prompts.clear();
        // scaleTexts holds the size line each scale dialog showed; cleared per save so first()
        // belongs to this one.
        p.prompts.scaleTexts.clear();
        p.prompts.fileAnswers = {p.path(save.file)};
        p.prompts.scaleAnswers = {save.percent};
        QTest::mouseClick(child<QToolButton>(w, "tbSave"), Qt::LeftButton);
        QCOMPARE(p.prompts.messages(), save.message.isEmpty() ? QStringList() : QStringList{save.message});
        // Exactly one scale dialog per save.
        QCOMPARE(p.prompts.scaleTexts.size(), 1);
        if (save.size.isEmpty()) {
            // When refused, the scale dialog shows the same text as the message.
            QCOMPARE(p.prompts.scaleTexts.first(), save.message);
            QVERIFY(!QFile::exists(p.path(save.file)));
            continue;
        }
        // The dialog's text starts with the resulting size in locale digits, as in 3,600 x 1,500
        // pixel.
        QVERIFY2(p.prompts.scaleTexts.first().startsWith(
                     QStringLiteral("%L1 x %L2 pixel").arg(save.size.width()).arg(save.size.height())),
                 qPrintable(p.prompts.scaleTexts.first()));
        if (save.file.endsWith("svg")) {
            QVERIFY(p.read(save.file).contains(QByteArray("width=\"") + QByteArray::number(save.size.width())));
        } else if (save.file.endsWith("pdf")) {
            QVERIFY(p.read(save.file).startsWith("%PDF"));
        } else {
            const QImage saved(p.path(save.file));
            // A pixel value under 60 counts as dark, so the check also holds where the scaled line
            // is not pure black.
            QCOMPARE(saved.size(), save.size);
            // The line across the middle of the map, drawn at the file's own size.
            QCOMPARE(saved.pixelColor(save.size.width() / 2, save.size.height() / 2).value() < 60, true);
        }
    }
    // The view was never touched by what the files asked for.
    QCOMPARE(w.preview().size(), QSize(1200, 500));
    // The fields still show the fitted view, after both the refused 150 % entry and all the saves.
    QCOMPARE(sizeTexts(w), QStringList({"50", "1200", "500"}));
}

// A tall map fitted to 1200 pixels: the save dialog offers the preview's own size, which the
// zoom's three decimals would miss by a pixel, and the file has it.
void TstPrintLineMap::savedSizeIsThePreviews()
{
    MapProject p(5504, 8576);
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // Fitted to the 1200 limit in height: 1200 / 8576 is about 13.99 %.
    QCOMPARE(w.preview().size(), QSize(771, 1200));
    // The zoom field shows 14, but 8576 x 14 % = 1200.64; the save must take the preview's 771 x
    // 1200 rather than a size worked out from the shown zoom.
    QCOMPARE(sizeTexts(w), QStringList({"14", "771", "1200"}));
    p.prompts.fileAnswers = {p.path(QStringLiteral("tall.png"))};
    // With no scale answer queued, the file is written at the offered size, as the check below
    // shows.
    QTest::mouseClick(child<QToolButton>(w, "tbSave"), Qt::LeftButton);
    QCOMPARE(p.prompts.messages(), QStringList());
    QVERIFY2(p.prompts.scaleTexts.value(0).startsWith(QStringLiteral("%L1 x %L2 pixel").arg(771).arg(1200)),
             qPrintable(p.prompts.scaleTexts.value(0)));
    QCOMPARE(QImage(p.path(QStringLiteral("tall.png"))).size(), QSize(771, 1200));
}

void TstPrintLineMap::deletePreviewDisablesSaveAndPrint()
{
    MapProject p;
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // Clearing drops the picture, yet preview() still returns a 10 x 10 image.
    QTest::mouseClick(child<QToolButton>(w, "tbClear"), Qt::LeftButton);
    QVERIFY(!w.hasPreview());
    QCOMPARE(w.preview().size(), QSize(10, 10));
    // Every output button, Clear included, is disabled while there is no picture.
    for (const char *name : {"tbSave", "tbPrint", "tbCopy", "bbPrintPreview", "tbClear"})
        QVERIFY2(!child<QAbstractButton>(w, name)->isEnabled(), name);
    QCOMPARE(child<QLabel>(w, "lStatusImageSize")->text(), QString());
    QCOMPARE(child<QLabel>(w, "lStatusStorage")->text(), QString());

    // Refresh redraws at the current fields and brings all five buttons back.
    QTest::mouseClick(child<QPushButton>(w, "bbRefreshPreview"), Qt::LeftButton);
    for (const char *name : {"tbSave", "tbPrint", "tbCopy", "bbPrintPreview", "tbClear"})
        QVERIFY2(child<QAbstractButton>(w, name)->isEnabled(), name);
    QCOMPARE(w.preview().size(), QSize(1200, 500));
}

void TstPrintLineMap::showChoicesSurviveReopening()
{
    MapProject p;
    {
        // The inner scope destroys this window, so what the second one shows must come from stored
        // choices.
        TfmPrintLineMap w(p.dm, p.prompts);
        QVERIFY(w.openForMap(QStringLiteral("Plan")));
        QVERIFY(!child<QCheckBox>(w, "cbShowRaster")->isChecked());
        for (const char *name : {"cbShowImage", "cbShowLines", "cbShowStations", "cbShowMultipleStations"})
            QVERIFY2(child<QCheckBox>(w, name)->isChecked(), name);
        child<QCheckBox>(w, "cbShowRaster")->setChecked(true);
        child<QCheckBox>(w, "cbShowLines")->setChecked(false);
        // The zoom entered here is not kept: the next opening fits afresh.
        enter(child<QLineEdit>(w, "leZoomFactor"), QStringLiteral("25"));
    }
    TfmPrintLineMap again(p.dm, p.prompts);
    QVERIFY(again.openForMap(QStringLiteral("Plan")));
    QVERIFY(child<QCheckBox>(again, "cbShowRaster")->isChecked());
    QVERIFY(!child<QCheckBox>(again, "cbShowLines")->isChecked());
    // The size is fitted afresh on every opening.
    QCOMPARE(sizeTexts(again), (QStringList{"50", "1200", "500"}));
    // Without lines the line's place shows the background, between the lines of the grid.
    QCOMPARE(again.preview().pixelColor(605, 250), QColor(192, 192, 192));
    // Row 250 is the map's middle at 50 %, where a grid line runs in grey 192; five rows below is
    // plain white background.
    QCOMPARE(again.preview().pixelColor(605, 255), QColor(Qt::white));

    // Choices outlive the window, as shown above, so they are set back to the defaults the first
    // window found.
    child<QCheckBox>(again, "cbShowRaster")->setChecked(false);
    child<QCheckBox>(again, "cbShowLines")->setChecked(true);
}

void TstPrintLineMap::backgroundImagePicker_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("taken");
    // BMP, JPEG in any case and GIF are taken; PNG and names without an extension are not.
    QTest::newRow("bmp") << "/pictures/town.bmp" << true;
    QTest::newRow("jpeg upper case") << "/pictures/town.JPEG" << true;
    QTest::newRow("gif") << "/pictures/town.gif" << true;
    QTest::newRow("png") << "/pictures/town.png" << false;
    QTest::newRow("no extension") << "/pictures/town" << false;
}

void TstPrintLineMap::backgroundImagePicker()
{
    QFETCH(QString, chosen);
    QFETCH(bool, taken);
    // The map is stored with its background image turned on.
    MapProject p(2400, 1000, true);
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    auto *use = child<QCheckBox>(w, "cbBackgroundImage");
    QCOMPARE(use->text(), QStringLiteral("Change background image"));
    // The picker is enabled only while the box is ticked, and the path field is read-only, so the
    // path is changed through the picker.
    QVERIFY(!child<QPushButton>(w, "sbBackgroundImage")->isEnabled());
    use->setChecked(true);
    QVERIFY(child<QPushButton>(w, "sbBackgroundImage")->isEnabled());
    QVERIFY(child<QLineEdit>(w, "eBackgroundImage")->isReadOnly());

    // A prior value shows that a refused choice empties the field rather than keeping the old
    // path.
    child<QLineEdit>(w, "eBackgroundImage")->setText("/pictures/before.bmp");
    p.prompts.clear();
    p.prompts.fileAnswers = {chosen};
    QTest::mouseClick(child<QPushButton>(w, "sbBackgroundImage"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(w, "eBackgroundImage")->text(), taken ? chosen : QString());
    // An accepted file leaves the open dialog as the last record; a refused one leaves a beep
    // after it.
    QCOMPARE(p.prompts.records.last().kind, taken ? PromptRecord::OpenFile : PromptRecord::Beep);
    use->setChecked(false);
}

void TstPrintLineMap::unreadableBackgroundKeepsPreview()
{
    MapProject p;
    // Named .jpg so the picker accepts it, though its bytes are no picture.
    p.write(QStringLiteral("broken.jpg"), QByteArray("this is no picture"));
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    const QImage before = w.preview();
    child<QCheckBox>(w, "cbBackgroundImage")->setChecked(true);
    p.prompts.fileAnswers = {p.path(QStringLiteral("broken.jpg"))};
    QTest::mouseClick(child<QPushButton>(w, "sbBackgroundImage"), Qt::LeftButton);
    // 25 % is entered so a successful refresh would change the size.
    enter(child<QLineEdit>(w, "leZoomFactor"), QStringLiteral("25"));
    p.prompts.clear();
    QTest::mouseClick(child<QPushButton>(w, "bbRefreshPreview"), Qt::LeftButton);
    // The unreadable picture gives one message, and the old 1200 x 500 preview and its status
    // stay.
    QCOMPARE(p.prompts.messages().size(), 1);
    QVERIFY(w.hasPreview());
    QCOMPARE(w.preview(), before);
    QCOMPARE(child<QLabel>(w, "lStatusImageSize")->text(), QStringLiteral("Image size: 600,000 pixel"));

    // Saving as SVG draws what the preview shows, not the refused settings.
    p.prompts.clear();
    p.prompts.fileAnswers = {p.path(QStringLiteral("kept.svg"))};
    QTest::mouseClick(child<QToolButton>(w, "tbSave"), Qt::LeftButton);
    QCOMPARE(p.prompts.messages(), QStringList());
    // 1200 wide is the kept preview's width, not the 600 of the refused 25 %.
    QVERIFY(p.read(QStringLiteral("kept.svg")).contains("width=\"1200"));

    child<QCheckBox>(w, "cbBackgroundImage")->setChecked(false);
}

void TstPrintLineMap::printedImageFillsThePage()
{
    const QRect page(0, 0, 4000, 6000);
    // 1200 x 500 scaled to the 4000 width: 500 x 4000 / 1200 = 1666.7, cut to 1666; without
    // centring it sits at the top.
    QCOMPARE(TfmPrintLineMap::fitImage(QSize(1200, 500), page, false), QRect(0, 0, 4000, 1666));
    // Centred: (6000 - 1666) / 2 = 2167 from the top.
    QCOMPARE(TfmPrintLineMap::fitImage(QSize(1200, 500), page, true), QRect(0, 2167, 4000, 1666));
    // A tall image is bounded by height: 400 x 2000 / 1200 = 666 wide, and x = 100 + (2000 - 666)
    // / 2 = 767.
    QCOMPARE(TfmPrintLineMap::fitImage(QSize(400, 1200), QRect(100, 100, 2000, 2000), true),
             QRect(767, 100, 666, 2000));
}

void TstPrintLineMap::printPreviewPageHasMapAndFooter()
{
    MapProject p;
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    // A white image stands in for a printed page, so the painting can be read back pixel by pixel.
    QImage page(800, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        // The area from x = 40 to 760 leaves a 40-pixel margin on the left; paintWithFooter is
        // static and takes the picture and the map's name.
        TfmPrintLineMap::paintWithFooter(painter, QRect(40, 40, 720, 1020), w.preview(), QStringLiteral("Plan"));
    }
    // The map, 720 pixels wide, stands in the middle of the area above the footer: its line
    // crosses the page's middle column.
    int black = 0;
    // Column 400 is the area's centre; scanning rows 300 to 800 finds the line without depending
    // on exactly where the map's height places it.
    for (int y = 300; y < 800; ++y)
        black += page.pixelColor(400, y) == QColor(Qt::black);
    QVERIFY(black > 0);
    QCOMPARE(page.pixelColor(39, 550), QColor(Qt::white)); // the margin stays empty
    // The footer: blue text at the bottom of the area.
    int blue = 0;
    for (int y = 980; y < 1060; ++y)
        for (int x = 300; x < 500; ++x)
            blue += page.pixelColor(x, y) == QColor(0, 0, 255);
    // The band at the bottom of the area must hold more than 20 pure blue pixels, so a stray few
    // do not count as footer text.
    QVERIFY(blue > 20);
}

void TstPrintLineMap::copyPutsPreviewOnClipboard()
{
    MapProject p;
    TfmPrintLineMap w(p.dm, p.prompts);
    QVERIFY(w.openForMap(QStringLiteral("Plan")));
    QTest::mouseClick(child<QToolButton>(w, "tbCopy"), Qt::LeftButton);
    // The clipboard receives the preview itself, 1200 x 500, not the map's full 2400 x 1000.
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(1200, 500));
}

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need; the moc include
// supplies the meta-object for the slots declared in this file.
QTEST_MAIN(TstPrintLineMap)
#include "tst_printlinemap.moc"
