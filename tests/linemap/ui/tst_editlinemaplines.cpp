#include "../editor/editorfixture.h"
#include "editorwindow.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/editor/previewcanvas.h"
#include "linemap/ui/editor/sectionpage.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtMath>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A project on disk with the lines Red (1) and Blue (2) and one map "Town" (ID 1), 400 × 300
// pixels on a raster of 20. Red is drawn from (20, 100) right to (200, 100).
struct Project : Fixture {
    Project()
    {
        openEmpty();
        appendStation(dm, {1, QStringLiteral("Anger")});
        dm.SaveStations();
        appendLine(dm, {1, QStringLiteral("Red")});
        appendLine(dm, {2, QStringLiteral("Blue")});
        dm.SaveLines();
        appendLineGraphic(dm, {.LineID = 1, .ColorRed = 200});
        appendLineGraphic(dm, {.LineID = 2, .ColorBlue = 200});
        dm.saveLineGraphic();
        dm.AddLineMap(QStringLiteral("Town"));
        TLineMapPrefs p;
        p.Width = 400;
        p.Height = 300;
        p.LineRasterWidth = 20;
        p.LineDrawWidth = 6;
        AppendLineMapPrefs(dm, 1, p);
        appendLineMapLine(dm, {1, 1});
        appendLineMapLineSection(dm, {1, 1, 1, 1, 0, 20, 100, 200, 100, 90});
        dm.saveLineMapLines();
        dm.saveLineMapLineSections();
        dm.WriteProjectHeader();
        prompts.clear();
    }

    // The stored sections of a line as the section list shows them.
    QStringList stored(int lineId) const { return storedSections(dm, lineId); }
    QString mapImage() const { return path(QStringLiteral("images/line_map_1.jpg")); }
};

// Makes the project's map larger; Blue gets a section far from the top-left corner, 400 pixels
// long, whose middle is at (width / 2, height * 2 / 3).
void enlargeMap(Project &p, int width, int height)
{
    TLineMapPrefs prefs;
    QVERIFY(ReadLineMapPrefs(p.dm, 1, prefs));
    prefs.Width = width;
    prefs.Height = height;
    QVERIFY(UpdateLineMapPrefs(p.dm, 1, prefs));
    appendLineMapLine(p.dm, {1, 2});
    appendLineMapLineSection(p.dm,
                             {1, 2, 1, 1, 0, width / 2 - 200, height * 2 / 3, width / 2 + 200, height * 2 / 3, 90});
    QVERIFY(p.dm.saveLineMapLines());
    QVERIFY(p.dm.saveLineMapLineSections());
}

// The map point in the middle of the view.
QPointF viewCentre(TfmEditLineMapLines &w)
{
    PreviewScrollArea *area = w.scrollArea();
    const QPoint middle = area->viewport()->rect().center();
    return QPointF(area->canvas()->mapFrom(area->viewport(), middle)) / (area->zoomPercent() / 100);
}

// What a caption reads (the mnemonic marker is not shown).
QString shown(const QAbstractButton *b)
{
    return QString(b->text()).remove(QLatin1Char('&'));
}

void clickAll(QWidget &w, const QStringList &names)
{
    for (const QString &n : names)
        click(w, qPrintable(n));
}

QStringList entries(QWidget &w)
{
    auto *list = child<QListWidget>(w, "lbLineSections1");
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

QString status(QWidget &w)
{
    return child<QLabel>(w, "lCursorPosition")->text();
}

} // namespace

class TestEditLineMapLines : public QObject {
    Q_OBJECT
private slots:
    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const QList<std::pair<const char *, const char *>> rows{
            {"gbShow", "View"},
            {"cbShowRaster", "Grid"},
            {"cbShowImage", "Background image"},
            {"cbShowLines", "Lines"},
            {"cbShowStations", "Stations"},
            {"cbShowMultipleStations", "Transfer stations"},
            {"bbEditLine", "Edit line"},
            {"bbEditLineText", "Edit line text"},
            {"bbEditStations", "Edit stations"},
            {"bbEditMultiStations", "Transfer stations"},
            {"btClose", "Close window"},
            {"rbDraw", "Draw"},
            {"rbMove", "Move"},
            {"rbModify", "Adjust"},
            {"bbLineDrawOnOff", "Start"},
            {"bbDeleteSection", "Delete"},
            {"bbDeleteAllSections", "Delete all"},
            {"bbSaveLine", "Save changes"},
            {"bbCancelLine", "Close without save"},
            // The station page.
            {"lbStations", "Stations:"},
            {"rbStationOn", "On"},
            {"rbStationOff", "Off"},
            {"bbStationsDeleteAll", "Hide all"},
            {"bbStationAuto", "Auto"},
            {"bbStationsArrange", "Distribute stations"},
            {"bbUndoStation", "Undo"},
            {"bbRedoStation", "Redo"},
            {"cbStationDefaultProperties", "Use defaults"},
            {"cbStationTextPosition", "Position"},
            {"eStationTextDistanceH", "Horizontal text offset:"},
            {"eStationTextDistanceV", "Vertical text offset:"},
            {"bbSaveStation", "Save changes"},
            {"bbCancelStations", "Close without save"},
            // The transfer station page.
            {"lbMultiStations", "Transfer stations"},
            {"gbMultiStationProperties", "Properties for transfer stations"},
            {"cbMultiStationDefaultProperties", "Use defaults"},
            {"cbMultiStationPosition", "Position of station text:"},
            {"cbMultiStationAlign", "Text placement:"},
            {"cbMultiStationDirection", "Text direction:"},
            {"eMultiStationTextDistanceH", "Horizontal placement"},
            {"eMultiStationTextDistanceV", "Vertical placement:"},
            {"bbSaveMultiStations", "Save changes"},
            {"bbCancelMultiStations", "Close without save"},
            // The line text page.
            {"gbLineTextVisible", "Show at"},
            {"cbLineTextVisibleDefaultProperties", "Defaults"},
            {"cbLineTextVisibleStart", "Start of line"},
            {"cbLineTextVisibleEnd", "End of line"},
            {"cbLineTextVisibleOther", "Different ends"},
            {"gbLineTextColor", "Color for line text"},
            {"cbLineTextColorDefaultProperties", "Use defaults"},
            {"cbLineTextDefaultLineColor", "Set text color from line default"},
            {"cobLineTextColor", "Text color:"},
            {"cbLineTextDefaultLineBackgroundColor", "Set background color from line default"},
            {"cobLineTextBackgroundColor", "Background color:"},
            {"gbLineTextOffset", "Change of position"},
            {"cbLineTextPosition", "Text position:"},
            {"cbLineTextNoChange", "No offset"},
            {"eLineTextDistanceH", "Horizontal placement"},
            {"eLineTextDistanceV", "Vertical placement:"},
            {"btSaveLineText", "Save changes"},
            {"btCancelLineText", "Close without save"},
        };
        for (const auto &[name, caption] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    }
    // Every control by its name with its caption; every button has a mnemonic, and its
    // tooltip names its keys.
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        QObject *o = w.findChild<QObject *>(name);
        QVERIFY2(o, qPrintable(name));
        if (auto *g = qobject_cast<QGroupBox *>(o)) {
            QCOMPARE(g->title(), caption);
            return;
        }
        auto *b = qobject_cast<QAbstractButton *>(o);
        if (!b) {
            // A list, drop-down or field is named by the label that leads to it.
            QLabel *label = nullptr;
            for (QLabel *l : w.findChildren<QLabel *>())
                if (l->buddy() == o)
                    label = l;
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(QString(label->text()).remove(QLatin1Char('&')), caption);
            QVERIFY2(label->text().contains(QLatin1Char('&')) || name.startsWith(QLatin1String("cob")),
                     qPrintable(label->text()));
            return;
        }
        QCOMPARE(shown(b), caption);
        if (qobject_cast<QPushButton *>(o) || qobject_cast<QRadioButton *>(o)) {
            QVERIFY2(b->text().contains(QLatin1Char('&')), qPrintable(b->text()));
            QVERIFY2(b->toolTip().contains(QStringLiteral("Alt+")), qPrintable(b->toolTip()));
        }
    }

    void layout()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QCOMPARE(w.windowTitle(), QStringLiteral("Line map editor[*]"));
        QVERIFY(w.openForMap(1));
        for (const char *name : {"ScrollBox1",     "iPreview",
                                 "pSelectLine",    "lLineName",
                                 "shapeLineColor", "lbLines",
                                 "pcPrefs",        "tsEmptyPrefs",
                                 "tsLinePrefs",    "tsLineTextPrefs",
                                 "tsStationPrefs", "tsMultiStationPrefs",
                                 "InfoStatusBar",  "lbLineSections1",
                                 "lbStepSize1",    "cbLineDefaultColor",
                                 "cobLineColor",   "cbLineDefaultWidth",
                                 "eLineWidth",     "bbUndoLine",
                                 "bbRedoLine"})
            QVERIFY2(w.findChild<QObject *>(QLatin1String(name)), name);
        for (int dir = 0; dir < 360; dir += 45)
            QVERIFY(w.findChild<QPushButton *>(QStringLiteral("bbDir%1").arg(dir)));
        // The canvas is the map at its full size.
        QCOMPARE(child<QWidget>(w, "iPreview")->size(), QSize(400, 300));
        auto *lines = child<QListWidget>(w, "lbLines");
        QCOMPARE(lines->count(), 2);
        QCOMPARE(lines->item(0)->text(), QStringLiteral("Blue"));
        QCOMPARE(lines->currentRow(), 0);
        // Numbers in names by their value.
        for (const char *name : {"U11", "U2", "u1"})
            p.dm.AddLine(QString::fromLatin1(name));
        QVERIFY(w.openForMap(1));
        QStringList names;
        for (int i = 0; i < lines->count(); ++i)
            names.append(lines->item(i)->text());
        QCOMPARE(names, (QStringList{"Blue", "Red", "u1", "U2", "U11"}));
        QCOMPARE(child<QStackedWidget>(w, "pcPrefs")->currentWidget()->objectName(), QStringLiteral("tsEmptyPrefs"));
        auto *steps = child<QListWidget>(w, "lbStepSize1");
        QStringList stepTexts;
        for (int i = 0; i < steps->count(); ++i)
            stepTexts.append(steps->item(i)->text());
        QCOMPARE(stepTexts, QStringList({"1", "2", "5", "10", "25", "100"}));
        for (const char *name : {"bbEditLine", "bbEditLineText", "bbEditStations", "bbEditMultiStations"})
            QVERIFY(child<QPushButton>(w, name)->isEnabled());
        QVERIFY(!child<QGroupBox>(w, "gbShow")->isHidden());
        QVERIFY(child<QWidget>(w, "cbLineDefaultWidth")->isHidden());
        // Without a line chosen, only the transfer stations, which belong to the whole map, can open.
        lines->clearSelection();
        for (const char *name : {"bbEditLine", "bbEditLineText", "bbEditStations"})
            QVERIFY2(!child<QPushButton>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "bbEditMultiStations")->isEnabled());
        lines->setCurrentRow(1);
        QVERIFY(child<QPushButton>(w, "bbEditLine")->isEnabled());
    }

    // The window opens as large as the map, so that nothing but the map shows above the page;
    // a map larger than the screen stays within it.
    void windowFitsTheMap_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("small map") << 360 << 240;
        QTest::newRow("map larger than the screen") << 3000 << 2000;
    }
    void windowFitsTheMap()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        Project p;
        TLineMapPrefs prefs;
        QVERIFY(ReadLineMapPrefs(p.dm, 1, prefs));
        prefs.Width = width;
        prefs.Height = height;
        QVERIFY(UpdateLineMapPrefs(p.dm, 1, prefs));
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        QApplication::processEvents();
        const QSize view = w.scrollArea()->maximumViewportSize();
        const QRect screen = w.screen()->availableGeometry();
        // Within the screen, unless the window cannot be made that small.
        QVERIFY(w.width() <= std::max(screen.width(), w.minimumWidth()));
        QVERIFY(w.height() <= std::max(screen.height(), w.minimumHeight()));
        if (width < screen.width() / 2) {
            QVERIFY(view.width() >= width && view.height() >= height);
            // No empty band under the map, unless the window is as low as it can be.
            QVERIFY(view.height() == height || w.height() == w.minimumHeight());
        } else {
            QVERIFY(view.width() < width && view.height() < height);
        }
    }

    // A map larger than the view opens fitted, the whole map in sight; Ctrl+0 shows 100 %,
    // Ctrl+9 the whole map again, which follows the view's size; the steps out go down to what
    // fits a map of the largest size.
    void largeMapOpensWhole()
    {
        Project p;
        enlargeMap(p, 3000, 2000);
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        QApplication::processEvents();
        PreviewScrollArea *area = w.scrollArea();
        const auto wholeMapInSight = [&] {
            PreviewCanvas *canvas = area->canvas();
            const QRect shown(canvas->mapTo(area->viewport(), QPoint(0, 0)), canvas->size());
            return area->viewport()->rect().contains(shown) && canvas->size().width() > 0;
        };
        QVERIFY(area->isFitted());
        QVERIFY(wholeMapInSight());
        QVERIFY(area->zoomPercent() < 100);
        auto *zoom = child<QLabel>(w, "lZoom");
        QVERIFY2(zoom->text().startsWith(QStringLiteral("Fit: ")), qPrintable(zoom->text()));
        QVERIFY(zoom->toolTip().contains(QStringLiteral("Ctrl+9")));

        key(w, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(area->zoomPercent(), 100.0);
        QCOMPARE(zoom->text(), QStringLiteral("100 %"));
        QVERIFY(!wholeMapInSight());
        key(w, Qt::Key_9, Qt::ControlModifier);
        QVERIFY(area->isFitted());
        QVERIFY(wholeMapInSight());
        const double fitted = area->zoomPercent();
        w.resize(w.width() - 150, w.height() - 100);
        QApplication::processEvents();
        QVERIFY(area->zoomPercent() < fitted);
        QVERIFY(wholeMapInSight());

        // The steps out go below the fit, down to 5 %; the fit is one of the steps in.
        for (int i = 0; i < 20; ++i)
            key(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(area->zoomPercent(), 5.0);
        QVERIFY(!area->isFitted());
        for (int i = 0; i < 15 && !area->isFitted(); ++i)
            key(w, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(area->isFitted());
        QCOMPARE(area->zoomPercent(), area->fitPercent());
    }

    // The largest map fits a small window, and the view shows it drawn, not blank.
    void largestMapFitsASmallView()
    {
        Project p;
        const int width = kLargestMapSide, height = int(kLargestMapPixels / kLargestMapSide);
        enlargeMap(p, width, height);
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.resize(800, 600);
        w.show();
        QApplication::processEvents();
        PreviewScrollArea *area = w.scrollArea();
        QVERIFY(area->isFitted());
        const QSize view = area->maximumViewportSize();
        const double z = area->zoomPercent() / 100;
        QVERIFY(width * z <= view.width() && height * z <= view.height());
        QVERIFY(width * z > view.width() - 10 || height * z > view.height() - 10);
        // Blue's section, 400 pixels long and 6 wide, shows as a bluish stroke.
        const QImage shown = area->canvas()->grab().toImage();
        const QColor at = shown.pixelColor(int(width / 2 * z), int(height * 2 / 3 * z));
        QVERIFY2(at.blue() > at.red() + 20,
                 qPrintable(at.name() + QStringLiteral(" at ") + QString::number(area->zoomPercent())));
    }

    // Edit line and Edit line text scroll the line's drawn sections into the middle of the
    // view; the zoom stays as it was.
    void openingALineShowsIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("closeButton");
        QTest::newRow("Edit line") << "bbEditLine"
                                   << "bbCancelLine";
        QTest::newRow("Edit line text") << "bbEditLineText"
                                        << "btCancelLineText";
    }
    void openingALineShowsIt()
    {
        QFETCH(QString, button);
        QFETCH(QString, closeButton);
        Project p;
        enlargeMap(p, 3000, 2000);
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.resize(800, 600);
        w.show();
        QApplication::processEvents();
        key(w, Qt::Key_0, Qt::ControlModifier);
        key(w, Qt::Key_Minus, Qt::ControlModifier); // 75 %
        selectLine(w, QStringLiteral("Blue"));
        click(w, qPrintable(button));
        QVERIFY(w.isEditing());
        QCOMPARE(w.scrollArea()->zoomPercent(), 75.0);
        const QPointF centre = viewCentre(w);
        QVERIFY2(std::abs(centre.x() - 1500) <= 2 && std::abs(centre.y() - 1333) <= 2,
                 qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
        click(w, qPrintable(closeButton));
    }

    // While a pass is open, Ctrl+Z and the Undo button take back its last step and Ctrl+Y
    // makes it again; after Stop the pass is one step of the history.
    void undoInsideAPass()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        selectLine(w, QStringLiteral("Blue"));
        click(w, "bbEditLine");
        QTest::mouseClick(child<QWidget>(w, "iPreview"), Qt::LeftButton, {}, QPoint(40, 40));
        child<QRadioButton>(w, "rbDraw")->setFocus();
        key(w, Qt::Key_Return); // Start
        auto *undo = child<QPushButton>(w, "bbUndoLine");
        QVERIFY(!undo->isEnabled());
        for (int i = 0; i < 3; ++i)
            key(w, Qt::Key_Right);
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [100, 40]"));
        QVERIFY(undo->isEnabled());
        key(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [80, 40]"));
        click(w, "bbUndoLine");
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [60, 40]"));
        key(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [80, 40]"));
        // A new step forgets the steps taken back: there is nothing to make again.
        key(w, Qt::Key_Down);
        QCOMPARE(entries(w), QStringList{QStringLiteral("1 | 40/40 => 80/40 (90°)")});
        QVERIFY(!child<QPushButton>(w, "bbRedoLine")->isEnabled());
        key(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [80, 60]"));
        // Taking back the turn gives the run back as it was.
        key(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(entries(w), QStringList());
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [80, 40]"));
        QVERIFY(w.painter().overlay().hasRun);
        key(w, Qt::Key_Return); // Stop
        const QStringList drawn{QStringLiteral("1 | 40/40 => 80/40 (90°)")};
        QCOMPARE(entries(w), drawn);
        QVERIFY(undo->isEnabled());
        key(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(entries(w), QStringList());
        QVERIFY(!undo->isEnabled());
        key(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(entries(w), drawn);
        click(w, "bbCancelLine");
    }

    // A whole line drawn with the buttons and saved; the window refuses to close meanwhile.
    void drawAndSaveByButtons()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        selectLine(w, QStringLiteral("Blue"));
        click(w, "bbEditLine");
        QCOMPARE(child<QLabel>(w, "lLineName")->text(), QStringLiteral("Line: Blue"));
        QVERIFY(!child<QListWidget>(w, "lbLines")->isEnabled());
        QVERIFY(child<QPushButton>(w, "bbEditLine")->isHidden());
        QVERIFY(!child<QGroupBox>(w, "gbShow")->isHidden());
        QCOMPARE(child<QStackedWidget>(w, "pcPrefs")->currentWidget()->objectName(), QStringLiteral("tsLinePrefs"));
        QVERIFY(!child<QRadioButton>(w, "rbMove")->isEnabled()); // no sections yet

        // The click lands on the nearest raster point.
        QTest::mouseClick(child<QWidget>(w, "iPreview"), Qt::LeftButton, {}, QPoint(47, 33));
        QCOMPARE(w.mouseClick(), QPoint(47, 33));
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [40, 40]"));

        click(w, "bbLineDrawOnOff");
        QCOMPARE(shown(child<QPushButton>(w, "bbLineDrawOnOff")), QStringLiteral("Stop"));
        QVERIFY(!child<QListWidget>(w, "lbLineSections1")->isEnabled());
        QVERIFY(child<QPushButton>(w, "bbSaveLine")->isHidden());
        clickAll(w, {"bbDir90", "bbDir90", "bbDir90", "bbDir180", "bbDir180"});
        QVERIFY(w.painter().overlay().hasRun);
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [100, 80]"));

        // Closing is refused while the line is open.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());

        click(w, "bbLineDrawOnOff");
        const QStringList drawn{QStringLiteral("1 | 40/40 => 100/40 (90°)"),
                                QStringLiteral("1 | 100/40 => 100/80 (180°)")};
        QCOMPARE(entries(w), drawn);
        QVERIFY(child<QRadioButton>(w, "rbMove")->isEnabled());
        QVERIFY(child<QPushButton>(w, "bbUndoLine")->isEnabled());
        QVERIFY(w.isWindowModified());

        click(w, "bbSaveLine");
        QVERIFY(!w.isWindowModified());
        QCOMPARE(p.prompts.messages(), QStringList());
        QCOMPARE(p.stored(2), drawn);
        QVERIFY(!w.isEditing());
        QVERIFY(child<QListWidget>(w, "lbLines")->isEnabled());
        QCOMPARE(child<QLabel>(w, "lLineName")->text(), QString());
        QCOMPARE(status(w), QString());
        QCOMPARE(child<QStackedWidget>(w, "pcPrefs")->currentWidget()->objectName(), QStringLiteral("tsEmptyPrefs"));
        // The map image shows the new drawing: blue where the line now runs.
        QImageReader reader(p.mapImage());
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(400, 300));
        QVERIFY(qBlue(image.pixel(100, 60)) > 150 && qRed(image.pixel(100, 60)) < 80);

        // Reopened, the line shows what was saved, with an empty history.
        click(w, "bbEditLine");
        QCOMPARE(entries(w), drawn);
        QVERIFY(!child<QPushButton>(w, "bbUndoLine")->isEnabled());
        click(w, "bbCancelLine");
        QVERIFY(w.close());
    }

    // The same by keys, from whichever control has the focus, with undo and redo.
    void drawUndoAndSaveByKeys()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        selectLine(w, QStringLiteral("Blue"));
        child<QListWidget>(w, "lbLines")->setFocus();
        key(w, Qt::Key_Return); // opens the line; the same key does not start it
        QVERIFY(w.isEditing());
        QCOMPARE(shown(child<QPushButton>(w, "bbLineDrawOnOff")), QStringLiteral("Start"));

        // Not started: the keys move the cursor, whatever has the focus but a text field.
        child<QListWidget>(w, "lbStepSize1")->setFocus();
        key(w, Qt::Key_Right);
        key(w, Qt::Key_3, Qt::KeypadModifier);
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [40, 20]"));
        click(w, "cbLineDefaultColor"); // the line's own colour: the colour fields take keys
        auto *hex = child<QWidget>(w, "cobLineColor")->findChild<QLineEdit *>(QStringLiteral("eHexColor"));
        QVERIFY(hex && hex->isEnabled());
        hex->setFocus();
        QCOMPARE(w.focusWidget(), hex);
        key(w, Qt::Key_Left);
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [40, 20]"));

        child<QRadioButton>(w, "rbDraw")->setFocus();
        key(w, Qt::Key_Enter, Qt::KeypadModifier); // Start
        key(w, Qt::Key_Down);
        key(w, Qt::Key_Down);
        key(w, Qt::Key_PageDown); // 135
        key(w, Qt::Key_Return);   // Stop
        const QStringList drawn{QStringLiteral("1 | 40/20 => 40/60 (180°)"),
                                QStringLiteral("1 | 40/60 => 60/80 (135°)")};
        QCOMPARE(entries(w), drawn);

        // The title shows that there are changes not saved.
        QVERIFY(w.isWindowModified());
        // The pass from Start to Stop is one step: undo takes back both sections and leaves the
        // cursor where it is; a second undo the colour box, and nothing is changed any more.
        key(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(entries(w), QStringList());
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [60, 80]"));
        QVERIFY(w.isWindowModified());
        key(w, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!w.isWindowModified());
        QVERIFY(!child<QPushButton>(w, "bbUndoLine")->isEnabled());
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.isWindowModified());
        key(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(entries(w), drawn);
        QCOMPARE(shown(child<QPushButton>(w, "bbLineDrawOnOff")), QStringLiteral("Start"));

        key(w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(p.prompts.messages(), QStringList());
        QVERIFY(!w.isEditing());
        QVERIFY(!w.isWindowModified());
        QCOMPARE(p.stored(2), drawn);
        QVERIFY(QFileInfo::exists(p.mapImage()));
    }

    // Drawn by keys along the bottom edge, a turn down into it and a key back up: the sections
    // drawn stay, and the key up draws on from the end.
    void backingUpAfterATurnIntoTheEdgeByKeys()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        selectLine(w, QStringLiteral("Blue"));
        click(w, "bbEditLine");
        QTest::mouseClick(child<QWidget>(w, "iPreview"), Qt::LeftButton, {}, QPoint(100, 240));
        child<QRadioButton>(w, "rbDraw")->setFocus();
        key(w, Qt::Key_Enter, Qt::KeypadModifier); // Start
        for (const int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
            key(w, k);
        key(w, Qt::Key_Down); // into the edge: nothing moves
        QCOMPARE(status(w), QStringLiteral("Cursor position (x,y): [160, 300]"));
        key(w, Qt::Key_Up);
        key(w, Qt::Key_Return); // Stop
        key(w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(p.prompts.messages(), QStringList());
        QCOMPARE(p.stored(2), (QStringList{QStringLiteral("1 | 100/240 => 100/300 (180°)"),
                                           QStringLiteral("1 | 100/300 => 160/300 (90°)"),
                                           QStringLiteral("1 | 160/300 => 160/280 (0°)")}));
    }

    // Move mode: the buttons turn into selection buttons, the cursor goes, the sections not
    // selected take the contrast colour; undo brings the moved line back.
    void moveMode()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        selectLine(w, QStringLiteral("Red"));
        click(w, "bbEditLine");
        QVERIFY(w.painter().cursor().visible);
        click(w, "rbMove");
        QCOMPARE(shown(child<QPushButton>(w, "bbDeleteSection")), QStringLiteral("Select all"));
        QCOMPARE(shown(child<QPushButton>(w, "bbDeleteAllSections")), QStringLiteral("Deselect all"));
        QVERIFY(!w.painter().cursor().visible);
        click(w, "bbDeleteAllSections");
        QVERIFY(!child<QPushButton>(w, "bbLineDrawOnOff")->isEnabled());
        const TColor red = colorFromRgb(200, 0, 0);
        QCOMPARE(w.painter().overlay().sectionColors, QList<TColor>{contrastColor(red)});
        click(w, "bbDeleteSection");
        QCOMPARE(w.painter().overlay().sectionColors, QList<TColor>{red});
        clickAll(w, {"bbLineDrawOnOff", "bbDir180", "bbLineDrawOnOff"});
        QCOMPARE(entries(w), QStringList{QStringLiteral("1 | 20/120 => 200/120 (90°)")});
        click(w, "bbUndoLine"); // the pass from Start to Stop
        QCOMPARE(entries(w), QStringList{QStringLiteral("1 | 20/100 => 200/100 (90°)")});
        click(w, "bbCancelLine");
        QCOMPARE(p.stored(1), QStringList{QStringLiteral("1 | 20/100 => 200/100 (90°)")});
        QVERIFY(!QFileInfo::exists(p.mapImage())); // nothing saved, no image
    }

    // The line's own colour, typed into the colour box, draws the line; undo takes it back.
    void lineColour()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        selectLine(w, QStringLiteral("Red"));
        click(w, "bbEditLine");
        const TColor red = colorFromRgb(200, 0, 0), green = colorFromRgb(0, 192, 0);
        QCOMPARE(w.painter().overlay().lineColor, red);
        click(w, "cbLineDefaultColor");
        auto *hex = child<QWidget>(w, "cobLineColor")->findChild<QLineEdit *>(QStringLiteral("eHexColor"));
        QVERIFY(hex && hex->isEnabled());
        hex->setFocus();
        hex->selectAll();
        QTest::keyClicks(hex, QStringLiteral("00C000"));
        QTest::keyClick(hex, Qt::Key_Return);
        QTRY_COMPARE(w.painter().overlay().lineColor, green);
        QCOMPARE(child<QFrame>(w, "shapeLineColor")->palette().color(QPalette::Window), toQColor(green));
        click(w, "bbUndoLine");
        QCOMPARE(w.painter().overlay().lineColor, red);
        QCOMPARE(hex->text(), QStringLiteral("C80000"));
        click(w, "bbUndoLine");
        QVERIFY(child<QCheckBox>(w, "cbLineDefaultColor")->isChecked());
        QVERIFY(!hex->isEnabled());
        click(w, "bbCancelLine");
    }

    // The grid shows from the start; the view switches count with or without a page open and
    // are remembered for the next map and the next run. The map image never shows the grid.
    void viewSwitches()
    {
        const TShowElements all = SHOW_RASTER | SHOW_IMAGE | SHOW_LINES | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS;
        Project p;
        {
            TfmEditLineMapLines w(p.dm, p.prompts);
            QVERIFY(w.openForMap(1));
            w.show();
            QCOMPARE(w.showElements(), all);
            QVERIFY(child<QCheckBox>(w, "cbShowRaster")->isChecked());
            click(w, "cbShowLines");
            QCOMPARE(w.showElements(), all & ~SHOW_LINES);
            click(w, "bbEditLine");
            QCOMPARE(w.showElements(), all & ~SHOW_LINES);
            click(w, "cbShowRaster");
            click(w, "bbCancelLine");
            QCOMPARE(w.showElements(), TShowElements(SHOW_IMAGE | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS));
            QVERIFY(w.writeMapImage());
        }
        // The map image as the map output draws it: no grid line at x = 20.
        const QImage image(p.mapImage());
        QCOMPARE(image.pixelColor(20, 250).lightness() > 240, true);

        TfmEditLineMapLines next(p.dm, p.prompts);
        QVERIFY(next.openForMap(1));
        QCOMPARE(next.showElements(), TShowElements(SHOW_IMAGE | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS));
        QVERIFY(!child<QCheckBox>(next, "cbShowLines")->isChecked());
        QVERIFY(!child<QCheckBox>(next, "cbShowRaster")->isChecked());
        QSettings().remove(QStringLiteral("LineMapEditor/View"));
    }

    // The buttons of a page keep their size and place whatever they say and whichever of their
    // neighbours show: a second click lands where the first did.
    void buttonsStayUnderThePointer()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        selectLine(w, QStringLiteral("Blue"));
        click(w, "bbEditLine");
        const QList<const char *> names = {"bbDeleteSection", "bbDeleteAllSections", "bbUndoLine",  "bbRedoLine",
                                           "bbLineDrawOnOff", "bbSaveLine",          "bbCancelLine"};
        const auto places = [&] {
            QApplication::processEvents(); // the layout follows what was shown or hidden
            QList<QRect> out;
            for (const char *name : names) {
                const auto *b = child<QWidget>(w, name);
                out.append(QRect(b->mapTo(&w, QPoint(0, 0)), b->size()));
            }
            return out;
        };
        const QList<QRect> before = places();
        click(w, "bbLineDrawOnOff"); // Start: "Save changes" goes while drawing
        QVERIFY(child<QPushButton>(w, "bbSaveLine")->isHidden());
        QCOMPARE(places(), before);
        clickAll(w, {"bbDir90", "bbDir90", "bbDir180", "bbLineDrawOnOff"});
        QCOMPARE(places(), before);
        while (child<QPushButton>(w, "bbUndoLine")->isEnabled())
            click(w, "bbUndoLine");
        QVERIFY(entries(w).isEmpty());
        QCOMPARE(places(), before);
        while (child<QPushButton>(w, "bbRedoLine")->isEnabled()) {
            click(w, "bbRedoLine");
            QCOMPARE(places(), before);
        }
        QCOMPARE(entries(w).size(), 2);
        // In Move mode "Delete" and "Delete all" become "Select all" and "Deselect all".
        click(w, "rbMove");
        QCOMPARE(shown(child<QPushButton>(w, "bbDeleteAllSections")), QStringLiteral("Deselect all"));
        QCOMPARE(places(), before);
        click(w, "bbCancelLine");
    }

    // Closing the window with a page open asks whether to save, discard or go back. A save
    // that fails keeps the window open with the work on the page.
    void closingWithAnOpenPage_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("storedSections");
        QTest::newRow("save") << 0 << false << true << 2;
        QTest::newRow("discard") << 1 << false << true << 0;
        QTest::newRow("go back") << 2 << false << false << 0;
        QTest::newRow("save fails") << 0 << true << false << -1; // the file is a folder
    }
    void closingWithAnOpenPage()
    {
        QFETCH(int, answer);
        QFETCH(bool, blocked);
        QFETCH(bool, closes);
        QFETCH(int, storedSections);
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        selectLine(w, QStringLiteral("Blue"));
        click(w, "bbEditLine");
        // Still drawing when the window is closed: saving stops the drawing first.
        clickAll(w, {"bbLineDrawOnOff", "bbDir90", "bbDir90", "bbDir180"});
        if (blocked) { // a folder where the sections are to be written
            QFile::remove(p.path(QStringLiteral("line_map_line_sections.ptf")));
            QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("line_map_line_sections.ptf")));
        }
        p.prompts.choiceAnswers = {answer};
        QCOMPARE(w.close(), closes);
        QCOMPARE(p.prompts.records.constFirst().kind, PromptRecord::Choose);
        QCOMPARE(p.prompts.records.constFirst().text,
                 QStringLiteral("Line: Blue\nSave the changes on the open page before the line map editor closes?"));
        QCOMPARE(p.prompts.records.constFirst().buttons, (QStringList{"Save", "Discard", "Go back"}));
        QCOMPARE(w.isVisible(), !closes);
        QCOMPARE(w.isEditing(), !closes);
        if (storedSections >= 0)
            QCOMPARE(p.stored(2).size(), storedSections);
        if (!closes) {
            // The work is still there, and can be saved.
            if (blocked) {
                // One box, which names the file.
                QCOMPARE(p.prompts.messages().size(), 1);
                QVERIFY(
                    p.prompts.messages().constFirst().startsWith(QStringLiteral("The changes could not be saved:")));
                QVERIFY(p.prompts.messages().constFirst().contains(QStringLiteral("Error saving the file")));
                QDir(p.dir.path()).rmdir(QStringLiteral("line_map_line_sections.ptf"));
            } else {
                QCOMPARE(shown(child<QPushButton>(w, "bbLineDrawOnOff")), QStringLiteral("Stop"));
                click(w, "bbLineDrawOnOff");
            }
            QCOMPARE(entries(w).size(), 2);
            click(w, "bbSaveLine");
            QCOMPARE(p.stored(2).size(), 2);
            QVERIFY(w.close());
        }
    }

    void directionKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("direction");
        const int kp = Qt::KeypadModifier;
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << 0;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 90;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 180;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << 270;
        QTest::newRow("keypad 8") << int(Qt::Key_8) << kp << 0;
        QTest::newRow("keypad 6") << int(Qt::Key_6) << kp << 90;
        QTest::newRow("keypad 2") << int(Qt::Key_2) << kp << 180;
        QTest::newRow("keypad 4") << int(Qt::Key_4) << kp << 270;
        QTest::newRow("keypad 7") << int(Qt::Key_7) << kp << 315;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << kp << 45;
        QTest::newRow("keypad 3") << int(Qt::Key_3) << kp << 135;
        QTest::newRow("keypad 1") << int(Qt::Key_1) << kp << 225;
        QTest::newRow("home") << int(Qt::Key_Home) << kp << 315;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << 45;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << kp << 135;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 225;
        QTest::newRow("digit off the keypad") << int(Qt::Key_8) << 0 << -1;
        QTest::newRow("ctrl+up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << -1;
        QTest::newRow("shift+left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << -1;
    }
    void directionKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, direction);
        QCOMPARE(TfmEditLineMapLines::directionOfKey(key, Qt::KeyboardModifiers(modifiers)), direction);
    }

    void zoomedClicks_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QPoint>("at");       // where the mouse goes down on the canvas widget
        QTest::addColumn<QPoint>("mapPoint"); // the map point under it
        QTest::addColumn<QPoint>("cursor");
        QTest::newRow("100 %") << 100 << QPoint(87, 43) << QPoint(87, 43) << QPoint(80, 40);
        QTest::newRow("200 %") << 200 << QPoint(161, 81) << QPoint(80, 40) << QPoint(80, 40);
        QTest::newRow("400 %") << 400 << QPoint(395, 243) << QPoint(98, 60) << QPoint(100, 60);
        QTest::newRow("25 %") << 25 << QPoint(20, 10) << QPoint(82, 42) << QPoint(80, 40);
        QTest::newRow("33 %") << 33 << QPoint(33, 20) << QPoint(101, 62) << QPoint(100, 60);
    }
    // Whatever the view zoom, a click lands on the map point under the mouse.
    void zoomedClicks()
    {
        QFETCH(int, percent);
        QFETCH(QPoint, at);
        QFETCH(QPoint, mapPoint);
        QFETCH(QPoint, cursor);
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        click(w, "bbEditLine");
        w.scrollArea()->setZoomPercent(percent);
        PreviewCanvas *canvas = w.scrollArea()->canvas();
        QCOMPARE(canvas->size(), QSize(qCeil(400 * percent / 100.0), qCeil(300 * percent / 100.0)));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(w.mouseClick(), mapPoint);
        QCOMPARE(w.painter().cursor().pos, cursor);
        // The cursor keeps its size on screen when the map is shown smaller.
        QVERIFY(qFuzzyCompare(canvas->cursorScale(), percent < 100 ? 100.0 / percent : 1.0));
        click(w, "bbCancelLine");
    }

    // Ctrl + plus, minus, 0 and Ctrl + wheel step through the zoom steps; the map stays as it is.
    void zoomKeys()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        const QImage before = w.painter().frame();
        PreviewScrollArea *area = w.scrollArea();
        key(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(area->zoomPercent(), 125.0);
        for (int i = 0; i < 10; ++i)
            key(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(area->zoomPercent(), 400.0);
        key(w, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(area->zoomPercent(), 100.0);
        for (int i = 0; i < 5; ++i)
            key(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(area->zoomPercent(), 25.0);
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->canvas(), &wheel);
        QCOMPARE(area->zoomPercent(), 50.0);
        QCOMPARE(w.painter().frame(), before);
        QCOMPARE(child<QLabel>(w, "lZoom")->text(), QStringLiteral("50 %"));
    }

    // The view follows the cursor out of sight; the zoom keys keep the cursor where it is.
    void viewFollowsCursor()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.resize(900, 700);
        w.show();
        click(w, "bbEditLine");
        PreviewScrollArea *area = w.scrollArea();
        area->setZoomPercent(400);
        child<QListWidget>(w, "lbStepSize1")->setCurrentRow(2); // 5 cells
        const auto cursorInView = [&] {
            const QPoint c = w.painter().cursor().pos * area->zoomPercent() / 100;
            return area->canvas()->mapTo(area->viewport(), c);
        };
        for (int i = 0; i < 3; ++i)
            click(w, "bbDir90");
        QCOMPARE(w.painter().cursor().pos, QPoint(300, 0));
        QVERIFY(area->viewport()->rect().contains(cursorInView()));
        const QPoint before = cursorInView();
        key(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(area->zoomPercent(), 300.0);
        QVERIFY((cursorInView() - before).manhattanLength() <= 2);
        click(w, "bbCancelLine");
    }

    // Opened after a map's settings were saved, the editor writes the map image on closing.
    // While no page is open the map's names can be arranged and the arrangement undone, until a
    // page opens; the canvas shows each step.
    void arrangeNames()
    {
        Project p;
        appendStation(p.dm, {2, QStringLiteral("Brunnen")});
        Table stations = p.dm.cdsLineMapStations;
        stations.clear();
        appendLineMapStation(stations, {1, 1, 1, 100, 100});
        appendLineMapStation(stations, {1, 1, 2, 120, 100});
        QVERIFY(p.dm.saveLineMapStations(1, stations).ok);
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.show();
        const QImage before = w.painter().mapImage();
        auto *undo = child<QPushButton>(w, "bbUndoArrangeNames");
        QVERIFY(!undo->isEnabled());

        p.prompts.clear();
        click(w, "bbArrangeNames");
        QVERIFY(p.read(QStringLiteral("lmisp_1.ptf")).contains("1,0,2,"));
        // One box says what was done.
        QCOMPARE(p.prompts.records.size(), 1);
        QCOMPARE(p.prompts.records.first().kind, PromptRecord::List);
        QVERIFY2(p.prompts.records.first().text.startsWith(QStringLiteral("Line map Town: ")),
                 qPrintable(p.prompts.records.first().text));
        const QImage arranged = w.painter().mapImage();
        QVERIFY(arranged != before);
        QVERIFY(QFileInfo::exists(p.mapImage()));
        click(w, "bbUndoArrangeNames");
        QVERIFY(!p.read(QStringLiteral("lmisp_1.ptf")).contains("1,0,2,"));
        QCOMPARE(w.painter().mapImage(), before);

        // A page opened after arranging: the buttons make way, and the arrangement stays.
        click(w, "bbArrangeNames");
        QVERIFY(undo->isEnabled());
        selectLine(w, QStringLiteral("Red"));
        click(w, "bbEditLine");
        QVERIFY(child<QPushButton>(w, "bbArrangeNames")->isHidden());
        click(w, "bbCancelLine");
        QVERIFY(!undo->isEnabled());
        QCOMPARE(w.painter().mapImage(), arranged);
    }

    // Names crowded so that some find no free place: one box lists them, and choosing one
    // shows its station.
    void arrangeNamesListsWhatFoundNoPlace()
    {
        Project p;
        enlargeMap(p, 3000, 2000);
        Table stations = p.dm.cdsLineMapStations;
        stations.clear();
        for (int i = 0; i < 12; ++i) {
            appendStation(p.dm, {10 + i, QStringLiteral("Station with a long name %1").arg(i)});
            appendLineMapStation(stations, {2, 1, 10 + i, 1300 + 8 * (i % 4), 1333});
        }
        QVERIFY(p.dm.SaveStations());
        QVERIFY(p.dm.saveLineMapStations(1, stations).ok);
        TfmEditLineMapLines w(p.dm, p.prompts);
        QVERIFY(w.openForMap(1));
        w.resize(800, 600);
        w.show();
        key(w, Qt::Key_0, Qt::ControlModifier);
        p.prompts.clear();
        p.prompts.listAnswers = {0};
        click(w, "bbArrangeNames");
        QCOMPARE(p.prompts.records.size(), 1);
        const PromptRecord &box = p.prompts.records.first();
        QCOMPARE(box.kind, PromptRecord::List);
        const QStringList lines = box.text.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() > 1 && lines.first().contains(QStringLiteral("found no free place")),
                 qPrintable(box.text));
        QVERIFY(!lines.first().endsWith(QLatin1Char(':')) || lines.size() > 1);
        // The first one listed is in the middle of the view.
        const QPointF centre = viewCentre(w);
        QVERIFY2(std::abs(centre.x() - 1312) <= 20 && std::abs(centre.y() - 1333) <= 2,
                 qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
    }

    void imageWrittenOnClose()
    {
        Project p;
        TfmEditLineMapLines w(p.dm, p.prompts);
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        w.execForMap(1, true);
        QVERIFY(QFileInfo::exists(p.mapImage()));
        TfmEditLineMapLines v(p.dm, p.prompts);
        QVERIFY(!v.openForMap(7));
        QCOMPARE(p.prompts.messages(), QStringList{QStringLiteral("The line map 7 does not exist.")});
    }

    // What cannot be read while a map opens is shown by the window. A file of the map's own is
    // never overwritten by a later save: the map is not opened. The preference table leaves
    // the template's settings, and the map opens with them.
    void unreadableFilesOnOpening_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        QTest::newRow("stations") << "lms_1.ptf" << false << "Error loading the file %1!";
        QTest::newRow("transfer texts") << "lmimsp_1.ptf" << false << "Error loading the file %1!";
        QTest::newRow("settings") << "line_map_prefs.ptf" << true
                                  << "File line_map_prefs.ptf (line-map-preferences) not found";
    }
    void unreadableFilesOnOpening()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        Project p;
        p.write(file, "not a table");
        TfmEditLineMapLines w(p.dm, p.prompts);
        QCOMPARE(w.openForMap(1), opens);
        if (message.contains(QLatin1String("%1")))
            message = message.arg(p.dm.projectFile(file));
        QCOMPARE(p.prompts.messages(), QStringList{message});
        QCOMPARE(p.read(file), QByteArray("not a table"));
    }
};

QTEST_MAIN(TestEditLineMapLines)
#include "tst_editlinemaplines.moc"
