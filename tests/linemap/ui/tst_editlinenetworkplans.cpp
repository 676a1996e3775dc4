/*
 * Drives the line-map settings dialog through its widgets as a user would, then checks both the
 * edited preferences the dialog holds (AktMapPrefs) and what lands in the project files. Each test
 * builds a Project with the maps Alpha, Beta and Gamma, whose records have widths 600, 700 and
 * 800. It shows a Plans dialog over them and acts through the helpers click, enter, choose and
 * selectMap. The prompts object records every message and feeds back scripted answers for
 * confirmations, fonts and file choices. Persistence tests reload the saved project into a fresh
 * Fixture, so only what was written to disk counts.
 */
#include "linemap/prefs/linemapprefs.h"
#include "linemap/ui/editlinenetworkplans.h"
#include "linemap/ui/prefsfields.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <limits>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Records what the dialog would open instead of opening it.
class Plans : public TfmEditLineNetworkPlans {
public:
    using TfmEditLineNetworkPlans::TfmEditLineNetworkPlans;
    // Ids passed to the map editor, one entry per request in call order; tests compare the whole
    // list, so an extra or missing request fails.
    QList<int> editorOpened;
    QList<bool> editorWritesImage; // the map image is written when the editor closes
    QStringList outputOpened;

protected:
    // Stores the request instead of opening a window, so tests can see whether the editor was
    // reached, for which map, and whether it would write the image.
    void openLineMapEditor(int id, bool writeImageOnClose) override
    {
        editorOpened.append(id);
        editorWritesImage.append(writeImageOnClose);
    }
    // Keeps the map name the output window would receive; mapWindowsNeedSelectionAndLines expects
    // exactly {"Beta"}.
    void openMapOutput(const QString &name) override { outputOpened.append(name); }
};

// A saved project with the maps "Alpha", "Beta" and "Gamma", each with its own record.
struct Project : Fixture {
    // With withLine false the project has no station and no line, which makes the work and print
    // buttons answer "No lines exist!". Maps are added in the order Alpha, Beta, Gamma, and tests
    // rely on their ids being 1, 2 and 3.
    explicit Project(bool withLine = true)
    {
        QVERIFY2(dm.createProject(path(QStringLiteral("test.ppr"))), "project not created");
        if (withLine) {
            dm.AddStation(QStringLiteral("Anger"));
            dm.AddLine(QStringLiteral("U1"));
        }
        // Drops any records created with the project, so each map ends up with exactly the one
        // record appended below.
        dm.cdsLineMapPrefs.clear();
        // Width grows by 100 per map: Alpha 600, Beta 700, Gamma 800. Later checks such as
        // recordOf(p.dm, 2).Width == 700 depend on these values.
        int width = 600;
        for (const char *name : {"Alpha", "Beta", "Gamma"}) {
            const int id = dm.AddLineMap(QString::fromLatin1(name)).value;
            TLineMapPrefs p;
            p.Width = width;
            width += 100;
            AppendLineMapPrefs(dm, id, p);
        }
        // Forgets prompts raised during setup, so a test's message checks only see what the dialog
        // itself says.
        prompts.clear();
    }
};

// Brings the tab holding a control to the front, as the user would before using it.
void bringForward(QWidget &w, QWidget *control)
{
    // Selects the page that contains the control. If no page contains it, the current tab stays as
    // it is.
    auto *tabs = child<QTabWidget>(w, "pcLineMapPrefs");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(control))
            tabs->setCurrentIndex(i);
}

// Fails with the button's name when the button is hidden or disabled after its tab is shown. That
// keeps tests from clicking anything a user could not reach. On that failure QVERIFY2 leaves this
// helper without clicking.
void click(QWidget &w, const char *name)
{
    QAbstractButton *b = child<QAbstractButton>(w, name);
    bringForward(w, b);
    QVERIFY2(b->isVisibleTo(&w) && b->isEnabled(), name);
    b->click();
}

// Matches the whole name only. setCurrentItem emits the list's selection signals, which is what
// makes the dialog react to the change of map.
void selectMap(QWidget &w, const QString &name)
{
    auto *list = child<QListWidget>(w, "lbMaps");
    const auto found = list->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
}

// Types into an entry field and leaves it with Enter, as the user does.
void enter(QWidget &w, const char *name, const QString &text)
{
    // Brings the field's tab forward and selects all text, so the typed text replaces the old
    // value instead of appending to it.
    auto *field = child<QLineEdit>(w, name);
    bringForward(w, field);
    field->selectAll();
    // An empty entry is made by deleting the selection. The emptied rows in the data tables check
    // that an empty field falls back to the previous value.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    // Return ends the entry, which is when the dialog validates and takes the value. Typing
    // "10001" into eMapWidth only raises its message at this key.
    QTest::keyClick(field, Qt::Key_Return);
}

void choose(QWidget &w, const char *name, const QString &text)
{
    auto *box = child<QComboBox>(w, name);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // setCurrentIndex alone does not emit QComboBox::activated, which Qt sends only for user
    // choices. The helper emits it so the dialog reacts as if the user had picked the entry.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Reloads the preference table from the project's file each time, so the result is what was saved,
// not the dialog's pending edits. If the map has no record it warns and returns a
// default-constructed record.
TLineMapPrefs recordOf(Tdm1 &dm, int id)
{
    TLineMapPrefs p;
    LoadLineMapPrefsTable(dm, dm.projectFile(QStringLiteral("line_map_prefs.ptf")));
    if (!ReadLineMapPrefs(dm, id, p))
        qWarning("no record for map %d", id);
    return p;
}

} // namespace

class TstEditLineNetworkPlans : public QObject {
    Q_OBJECT
private slots:
    // A new map is named after the next free number (three maps give "Map 4") and starts from the
    // program template's record 1. Editing hides every browsing button and locks the map list.
    // Saving gives id 4 and leaves the other records alone.
    void newMapStartsFromTemplateAsNextNumber()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        QCOMPARE(child<QListWidget>(w, "lbMaps")->count(), 3);
        click(w, "btNewLineMap");
        QVERIFY(w.isEditing());
        QCOMPARE(child<QLineEdit>(w, "eMapName")->text(), QStringLiteral("Map 4"));
        QVERIFY(!child<QListWidget>(w, "lbMaps")->isEnabled());
        for (const char *hidden :
             {"btNewLineMap", "btLineMapEdit", "btLineMapDelete", "bbLineMapWork", "btLineMapPrint", "btClose"})
            QVERIFY2(!child<QWidget>(w, hidden)->isVisible(), hidden);

        // The values are the template's record for map 1.
        Fixture templ;
        TLineMapPrefs expected;
        // The template is read from the program's own file, not the project's, through a second
        // Fixture so that the project's tables stay untouched.
        QVERIFY(LoadLineMapPrefsTable(templ.dm, templ.dm.programFile(QStringLiteral("line_map_prefs.ptf"))));
        QVERIFY(ReadLineMapPrefs(templ.dm, 1, expected));
        // Only the name differs from the template record, since the dialog puts the generated name
        // into it.
        expected.Name = QStringLiteral("Map 4");
        QCOMPARE(w.AktMapPrefs(), expected);
        QCOMPARE(child<QLineEdit>(w, "eMapWidth")->text(), QString::number(expected.Width));

        click(w, "btSave");
        QVERIFY(!w.isEditing());
        QVERIFY(p.prompts.messages().isEmpty());
        // Id 4 follows the highest existing id, 3.
        const int id = p.dm.LineMapIDByName(QStringLiteral("Map 4"));
        QCOMPARE(id, 4);
        QVERIFY(p.read(QStringLiteral("line_maps.ptf")).contains("Map 4"));
        QCOMPARE(recordOf(p.dm, 4).Width, expected.Width);
        QCOMPARE(recordOf(p.dm, 1).Width, 600); // the others keep theirs
        QCOMPARE(child<QListWidget>(w, "lbMaps")->currentItem()->text(), QStringLiteral("Map 4"));
        QVERIFY(w.editorOpened.isEmpty()); // only an existing map goes on to the editor
    }

    // A taken name is refused with a message and the dialog stays in editing mode, with no row
    // added. Cancel afterwards leaves Beta's stored width at 700.
    void newMapWithTakenNameIsRefused()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        click(w, "btNewLineMap");
        enter(w, "eMapName", QStringLiteral("Beta"));
        click(w, "btSave");
        QCOMPARE(p.prompts.messages(), QStringList{QStringLiteral("Linemap already exists")});
        QVERIFY(w.isEditing());
        QCOMPARE(p.dm.cdsLineMaps.rowCount(), 3);
        // Closing is refused while the settings are open; "Close without save" leaves them.
        w.close();
        QVERIFY(w.isVisible());
        click(w, "btCancel");
        QVERIFY(!w.isEditing());
        QCOMPARE(recordOf(p.dm, 2).Width, 700);
    }

    // A map row with the largest int id leaves no id above it. Saving must then refuse with
    // noFreeIdMessage and write neither the name nor a wrapped id.
    void newMapAfterTheLargestIdIsRefused()
    {
        Project p;
        QVERIFY(p.dm.cdsLineMaps.appendValues({{"ID", std::numeric_limits<int>::max()}, {"Name", "Last"}}));
        Plans w(p.dm, p.prompts);
        w.show();
        click(w, "btNewLineMap");
        const QString name = child<QLineEdit>(w, "eMapName")->text();
        click(w, "btSave");
        QCOMPARE(p.prompts.messages(), QStringList{Tdm1::noFreeIdMessage(QStringLiteral("line map"))});
        QVERIFY(w.isEditing());
        // Four rows: the three maps plus the "Last" row added directly, with no row for the new
        // map.
        QCOMPARE(p.dm.cdsLineMaps.rowCount(), 4);
        QVERIFY(!p.read(QStringLiteral("line_maps.ptf")).contains(name.toUtf8()));
        // INT_MAX + 1 wrapped to INT_MIN would print as this text; its absence shows no record got
        // a wrapped id.
        QVERIFY(!p.read(QStringLiteral("line_map_prefs.ptf")).contains("-2147483648"));
    }

    void mapSizeEntries_data()
    {
        // typed is entered into the width field, width is the expected stored value, shown is the
        // field's text afterwards, and messages are the expected prompts.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        // 10001 is one over the limit and is refused with a message, keeping 600. 10000 is taken.
        // An emptied field returns to 600 silently. In "-8x0" the field drops the sign and the
        // letter, so "80" is stored.
        QTest::newRow("above the limit") << "10001" << 600 << "600"
                                         << QStringList{QStringLiteral("Maximum allowed is 10000 Pixel")};
        QTest::newRow("the limit") << "10000" << 10000 << "10000" << QStringList{};
        QTest::newRow("emptied") << "" << 600 << "600" << QStringList{};
        QTest::newRow("letters and sign refused") << "-8x0" << 80 << "80" << QStringList{};
    }
    // Save is offered only once the width differs from Alpha's 600, so a refused or emptied entry
    // leaves nothing to save.
    void mapSizeEntries()
    {
        QFETCH(QString, typed);
        QFETCH(int, width);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        QCOMPARE(w.AktMapPrefs().Width, 600);
        enter(w, "eMapWidth", typed);
        QCOMPARE(w.AktMapPrefs().Width, width);
        QCOMPARE(child<QLineEdit>(w, "eMapWidth")->text(), shown);
        QCOMPARE(p.prompts.messages(), messages);
        QCOMPARE(child<QWidget>(w, "btSave")->isVisible(), width != 600);
    }

    // "Arrange automatically…" draws the selected map's network as a new map beside it.
    void arrangeAutomatically()
    {
        Project p;
        // The two new stations plus Anger become U1's stations in the order Anger, Berg, Dorf.
        const int berg = p.dm.AddStation(QStringLiteral("Berg")).value,
                  dorf = p.dm.AddStation(QStringLiteral("Dorf")).value;
        const int anger = p.dm.StationIDByName(QStringLiteral("Anger")), u1 = p.dm.LineIDByName(QStringLiteral("U1"));
        QVERIFY(
            p.dm.ReplaceLineStations(u1, {QStringLiteral("Anger"), QStringLiteral("Berg"), QStringLiteral("Dorf")}));
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        // Nothing drawn on the map and no geographic positions: nothing to start from.
        click(w, "btLineMapArrange");
        QCOMPARE(p.prompts.messages(), QStringList{QStringLiteral("The map has no lines drawn and the project keeps no "
                                                                  "geographic positions of its stations: there is "
                                                                  "nothing to start from.")});
        QCOMPARE(child<QListWidget>(w, "lbMaps")->count(), 3);
        p.prompts.clear();
        // Each station gets a position, which gives the arrangement a starting point.
        appendStationPosition(p.dm, {anger, 11.50, 48.10});
        appendStationPosition(p.dm, {berg, 11.51, 48.11});
        appendStationPosition(p.dm, {dorf, 11.52, 48.11});
        // Succeeds silently: a fourth map named after Alpha with " (arranged)" is listed, selected
        // and saved. Its per-map station file lms_4.ptf is not empty.
        click(w, "btLineMapArrange");
        QCOMPARE(p.prompts.messages(), QStringList());
        auto *list = child<QListWidget>(w, "lbMaps");
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Alpha (arranged)"));
        QVERIFY(p.read(QStringLiteral("line_maps.ptf")).contains("Alpha (arranged)"));
        QVERIFY(p.read(QStringLiteral("lms_4.ptf")).size() > 0);
        // The button is one of the browsing buttons: gone while settings are edited.
        click(w, "btLineMapEdit");
        // While editing settings the arrange button is hidden along with the other browsing
        // buttons, and Cancel brings it back.
        QVERIFY(!child<QWidget>(w, "btLineMapArrange")->isVisible());
        click(w, "btCancel");
        QVERIFY(child<QWidget>(w, "btLineMapArrange")->isVisible());
    }

    // A map of 10000 pixels a side may be at most 5000 high: 50 million pixels in all.
    void mapAreaEntries()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        // 10000 × 5001 = 50,010,000 pixels, over 50,000,000, so the height keeps the record's 800.
        // 10000 × 5000 is exactly the limit and is taken.
        enter(w, "eMapWidth", QStringLiteral("10000"));
        enter(w, "eMapHeight", QStringLiteral("5001"));
        QCOMPARE(p.prompts.messages(), QStringList{QStringLiteral("Maximum allowed is 50000000 Pixel")});
        QCOMPARE(w.AktMapPrefs().Height, 800);
        enter(w, "eMapHeight", QStringLiteral("5000"));
        QCOMPARE(w.AktMapPrefs().Height, 5000);
        // Widening a tall map runs into the same limit.
        p.prompts.clear();
        // 9000 × 5000 = 45,000,000 passes, but 9000 × 5600 = 50,400,000 fails, so the height stays
        // 5000.
        enter(w, "eMapWidth", QStringLiteral("9000"));
        enter(w, "eMapHeight", QStringLiteral("5600"));
        QCOMPARE(p.prompts.messages(), QStringList{QStringLiteral("Maximum allowed is 50000000 Pixel")});
        QCOMPARE(w.AktMapPrefs().Height, 5000);
    }

    void signedFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // A minus typed anywhere ends up in front, a second minus is dropped, and letters are
        // never taken.
        QTest::newRow("minus goes in front") << "12-"
                                             << "-12";
        QTest::newRow("one minus only") << "-3-4"
                                        << "-34";
        QTest::newRow("no letters") << "7a"
                                    << "7";
    }
    void signedFields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Built with true, the field accepts a sign. Unsigned fields such as the grid width drop
        // it instead, turning "-5" into 5.
        NumberEdit field(true);
        QTest::keyClicks(&field, typed);
        QCOMPARE(field.text(), shown);
    }

    // Renaming Alpha to Beta is refused with a message naming both maps. Both keep their ids (1
    // and 2), editing continues and no editor opens.
    void renameOntoAnotherMapIsRefused()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        enter(w, "eMapName", QStringLiteral("Beta"));
        click(w, "btSave");
        QCOMPARE(p.prompts.messages(), QStringList{QStringLiteral("Error changing the mapname Alpha in Beta")});
        QVERIFY(w.isEditing());
        QCOMPARE(p.dm.LineMapIDByName(QStringLiteral("Alpha")), 1);
        QCOMPARE(p.dm.LineMapIDByName(QStringLiteral("Beta")), 2);
        QVERIFY(w.editorOpened.isEmpty());
    }

    // Renaming keeps the id (2), saves the changed grid width and then requests the editor for
    // that map, with the image written on close.
    void renameSavesAndOpensTheEditor()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Beta"));
        click(w, "btLineMapEdit");
        enter(w, "eMapName", QStringLiteral("Aardvark"));
        enter(w, "eLineRasterWidth", QStringLiteral("25"));
        click(w, "btSave");
        QVERIFY(p.prompts.messages().isEmpty());
        QVERIFY(!w.isEditing());
        QCOMPARE(p.dm.LineMapIDByName(QStringLiteral("Aardvark")), 2);
        auto *list = child<QListWidget>(w, "lbMaps");
        // The list is in name order: "Aardvark" comes before "Alpha", so it is now first, and it
        // stays selected.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Aardvark"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Aardvark"));
        QCOMPARE(recordOf(p.dm, 2).LineRasterWidth, 25);
        QCOMPARE(w.editorOpened, QList<int>{2});
        QCOMPARE(w.editorWritesImage, QList<bool>{true});
    }

    // The offsets of a class are shown so that a positive entry moves the name away from the
    // line; switching the side mirrors the stored values and keeps the shown ones.
    void switchingSideKeepsShownOffsets()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        // Picking the NWSE class with station position 0 hides the align and direction combos,
        // which are only shown for other cases.
        click(w, "bbLineNWSE");
        QCOMPARE(w.AktLineDirection(), NWSE);
        QVERIFY(child<QRadioButton>(w, "rbStationPosition0")->isChecked());
        QVERIFY(!child<QWidget>(w, "cbStationAlign")->isVisible());
        QVERIFY(!child<QWidget>(w, "cbStationDirection")->isVisible());
        // Shown offsets H 5 and V 3 are stored as OffsetX 5 and OffsetY -3 for this class and
        // position.
        enter(w, "eStationTextDistanceH", QStringLiteral("5"));
        enter(w, "eStationTextDistanceV", QStringLiteral("3"));
        TStationDirectionPrefs d = w.AktMapPrefs().aStationDirectionPrefs[NWSE];
        QCOMPARE(QList<int>({d.OffsetX, d.OffsetY}), QList<int>({5, -3}));

        // Position 1 mirrors the stored pair to -5 and 3, while the fields keep showing 5 and 3.
        child<QRadioButton>(w, "rbStationPosition1")->click();
        d = w.AktMapPrefs().aStationDirectionPrefs[NWSE];
        QCOMPARE(int(d.Position), 1);
        QCOMPARE(QList<int>({d.OffsetX, d.OffsetY}), QList<int>({-5, 3}));
        QCOMPARE(child<QLineEdit>(w, "eStationTextDistanceH")->text(), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>(w, "eStationTextDistanceV")->text(), QStringLiteral("3"));
        // The other classes are untouched.
        QCOMPARE(w.AktMapPrefs().aStationDirectionPrefs[WE], recordOf(p.dm, 1).aStationDirectionPrefs[WE]);
    }

    // For the WE class the rotation follows position, alignment and direction together. Position 0
    // with Left and diagonal gives 45 and Right flips it to -45. Vertical gives -90, position 1
    // mirrors that to 90, and Center resets it to 0.
    void horizontalLineDirections()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        QCOMPARE(w.AktLineDirection(), WE); // where the tab starts
        auto rotation = [&] { return w.AktMapPrefs().aStationDirectionPrefs[WE].Rotation; };
        child<QRadioButton>(w, "rbStationPosition0")->click();
        choose(w, "cbStationAlign", QStringLiteral("Left"));
        choose(w, "cbStationDirection", QStringLiteral("diagonal"));
        QCOMPARE(rotation(), 45);
        choose(w, "cbStationAlign", QStringLiteral("Right"));
        QCOMPARE(rotation(), -45);
        // Changing the alignment keeps the chosen direction.
        QCOMPARE(child<QComboBox>(w, "cbStationDirection")->currentText(), QStringLiteral("diagonal"));
        choose(w, "cbStationDirection", QStringLiteral("vertical"));
        QCOMPARE(rotation(), -90);
        child<QRadioButton>(w, "rbStationPosition1")->click();
        QCOMPARE(rotation(), 90);
        QCOMPARE(child<QComboBox>(w, "cbStationDirection")->currentText(), QStringLiteral("vertical"));
        choose(w, "cbStationAlign", QStringLiteral("Center"));
        QCOMPARE(rotation(), 0);
        // With Center alignment the direction combo is hidden, matching the rotation of 0.
        QVERIFY(!child<QWidget>(w, "cbStationDirection")->isVisible());
    }

    void transferPositionsForceAlignment_data()
    {
        // position is the multi-station position chosen, alignment the expected align text, and
        // free whether the align combo stays usable.
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<bool>("free");
        // Corner positions force the alignment and lock its combo. Top Center leaves the earlier
        // "Right" and the combo usable.
        QTest::newRow("Left Top") << "Left Top"
                                  << "Right" << false;
        QTest::newRow("Top Right") << "Top Right"
                                   << "Right" << false;
        QTest::newRow("Bottom Left") << "Bottom Left"
                                     << "Left" << false;
        QTest::newRow("Top Center") << "Top Center"
                                    << "Right" << true; // as it was
    }
    void transferPositionsForceAlignment()
    {
        QFETCH(QString, position);
        QFETCH(QString, alignment);
        QFETCH(bool, free);
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        // Left Center with "diagonal up" sets a rotation of -45. Choosing any new position must
        // reset it to 0 and the direction to horizontal.
        choose(w, "cbMultiStationPosition", QStringLiteral("Left Center"));
        choose(w, "cbMultiStationDirection", QStringLiteral("diagonal up"));
        QCOMPARE(w.AktMapPrefs().MultiStationRotation, -45);
        choose(w, "cbMultiStationPosition", position);
        QCOMPARE(child<QComboBox>(w, "cbMultiStationAlign")->currentText(), alignment);
        QCOMPARE(child<QComboBox>(w, "cbMultiStationAlign")->isEnabled(), free);
        QCOMPARE(w.AktMapPrefs().MultiStationRotation, 0);
        QCOMPARE(child<QComboBox>(w, "cbMultiStationDirection")->currentText(), QStringLiteral("horizontal"));
    }

    // Map 2 gets a row in each of six line tables and its three per-map files, and map 1 keeps one
    // line row. Deleting Beta must remove every map-2 row and file and keep map 1's row.
    void deleteRemovesEveryTraceOfTheMap()
    {
        Project p;
        const int id = 2, line = p.dm.LineIDByName(QStringLiteral("U1"));
        Tdm1 &dm = p.dm;
        appendLineMapLine(dm, {.LineMapID = id, .LineID = line});
        appendLineMapLineSection(dm, {.LineMapID = id, .LineID = line, .SectionID = 1});
        appendLineMapLineConnection(dm, {.LineMapID = id, .LineID = line});
        appendLineMapLineTextVisible(dm, {.LineMapID = id, .LineID = line});
        appendLineMapLineTextColor(dm, {.LineMapID = id, .LineID = line});
        appendLineMapLineTextOffset(dm, {.LineMapID = id, .LineID = line, .Position = 1});
        // A row of another map stays.
        appendLineMapLine(dm, {.LineMapID = 1, .LineID = line});
        QVERIFY(dm.saveLineMapLines() && dm.saveLineMapLineSections() && dm.saveLineMapLineConnections() &&
                dm.saveLineMapLineTextVisible() && dm.saveLineMapLineTextColor() && dm.saveLineMapLineTextOffset());
        // Cleared first so the station file saved for map 2 holds only the one row appended next.
        dm.cdsLineMapStations.clear();
        appendLineMapStation(dm, {.LineID = line, .LineSectionID = 1, .StationID = 1});
        QVERIFY(dm.saveLineMapStations(id) && dm.saveLineMapStationPrefs(id) && dm.saveLineMapMultiStationPrefs(id));
        // Per-map file names carry the map id, here 2.
        const QStringList perMap{"lms_2.ptf", "lmisp_2.ptf", "lmimsp_2.ptf"};
        for (const QString &f : perMap)
            QVERIFY(QFile::exists(p.path(f)));

        Plans w(dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Beta"));
        // A declined confirmation must leave the map, its id and the list unchanged.
        p.prompts.confirmAnswers = {false};
        click(w, "btLineMapDelete");
        QCOMPARE(dm.LineMapIDByName(QStringLiteral("Beta")), id);
        QCOMPARE(child<QListWidget>(w, "lbMaps")->count(), 3);

        selectMap(w, QStringLiteral("Beta"));
        p.prompts.confirmAnswers = {true};
        click(w, "btLineMapDelete");
        // Both confirmations ask the same question, so the first record shows the wording.
        QCOMPARE(p.prompts.records.at(0).text, QStringLiteral("Do you really want to delete the line map Beta?"));
        QVERIFY(p.prompts.messages().isEmpty());
        QVERIFY(child<QListWidget>(w, "lbMaps")->findItems(QStringLiteral("Beta"), Qt::MatchExactly).isEmpty());
        for (const QString &f : perMap)
            QVERIFY2(!QFile::exists(p.path(f)), qPrintable(f));

        // Read everything back from the files.
        Fixture fresh;
        QVERIFY(fresh.dm.LoadProject(p.path(QStringLiteral("test.ppr"))));
        Tdm1 &f = fresh.dm;
        QCOMPARE(f.LineMapIDByName(QStringLiteral("Beta")), -1);
        for (Table *t :
             {&f.cdsLineMapLines, &f.cdsLineMapLineSections, &f.cdsLineMapLineConnections, &f.cdsLineMapLineTextVisible,
              &f.cdsLineMapLineTextColor, &f.cdsLineMapLineTextOffset, &f.cdsLineMapPrefs})
            QVERIFY2(t->rowsWhere(Table::fieldEquals({{QStringLiteral("LineMapID"), id}})).isEmpty(),
                     qPrintable(t->name()));
        // Only map 1's line row survives, and two of the three preference records remain.
        QCOMPARE(f.cdsLineMapLines.rowCount(), 1);
        QCOMPARE(f.cdsLineMapPrefs.rowCount(), 2);
    }

    // A map without a preference record is deleted like any other. A delete that cannot write
    // the list of maps says why and keeps the map listed, to be deleted again.
    void mapWithoutRecordIsDeletedAndAFailedDeleteStaysListed()
    {
        Project p;
        // Gamma's record is removed first, so the delete runs on a map that has none.
        QVERIFY(DeleteLineMapPrefs(p.dm, 3));
        Plans w(p.dm, p.prompts);
        w.show();
        const auto listed = [&] {
            return child<QListWidget>(w, "lbMaps")->findItems(QStringLiteral("Gamma"), Qt::MatchExactly).size();
        };
        // A directory in place of the maps file makes writing fail, which must give the message
        // with the file error and keep Gamma with id 3 in the list.
        QVERIFY(QFile::remove(p.path(QStringLiteral("line_maps.ptf"))));
        QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("line_maps.ptf")));
        selectMap(w, QStringLiteral("Gamma"));
        p.prompts.confirmAnswers = {true};
        click(w, "btLineMapDelete");
        QCOMPARE(p.prompts.messages(),
                 QStringList{QStringLiteral("Error deleting the linemap Gamma: Filename refers to a directory")});
        QCOMPARE(p.dm.LineMapIDByName(QStringLiteral("Gamma")), 3);
        QCOMPARE(listed(), 1);

        // With the directory gone the same delete succeeds. The reload shows Gamma gone and Alpha
        // still id 1, so the maps file is written in full.
        QVERIFY(QDir(p.dir.path()).rmdir(QStringLiteral("line_maps.ptf")));
        p.prompts.clear();
        selectMap(w, QStringLiteral("Gamma"));
        p.prompts.confirmAnswers = {true};
        click(w, "btLineMapDelete");
        QCOMPARE(p.prompts.messages(), QStringList());
        QCOMPARE(listed(), 0);
        Fixture fresh;
        QVERIFY(fresh.dm.LoadProject(p.path(QStringLiteral("test.ppr"))));
        QCOMPARE(fresh.dm.LineMapIDByName(QStringLiteral("Gamma")), -1);
        QCOMPARE(fresh.dm.LineMapIDByName(QStringLiteral("Alpha")), 1);
    }

    // The grid width takes whole numbers of at least 1; 0 is refused as a width above the limit
    // is, and the old width stays.
    void gridWidthEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("messages");
        // 0 and 00 are refused with the minimum message and the width stays 20. "-5" loses its
        // sign and gives 5. 1 is taken. An emptied field falls back to 20 silently.
        QTest::newRow("0") << "0" << 20 << QStringList{QStringLiteral("Minimum allowed is 1 Pixel")};
        QTest::newRow("00") << "00" << 20 << QStringList{QStringLiteral("Minimum allowed is 1 Pixel")};
        QTest::newRow("a sign is not taken") << "-5" << 5 << QStringList{};
        QTest::newRow("1") << "1" << 1 << QStringList{};
        QTest::newRow("emptied") << "" << 20 << QStringList{};
    }
    void gridWidthEntries()
    {
        QFETCH(QString, typed);
        QFETCH(int, width);
        QFETCH(QStringList, messages);
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        // Alpha's record starts at 20, since the fixture only set Width.
        QCOMPARE(w.AktMapPrefs().LineRasterWidth, 20);
        enter(w, "eLineRasterWidth", typed);
        QCOMPARE(w.AktMapPrefs().LineRasterWidth, width);
        QCOMPARE(child<QLineEdit>(w, "eLineRasterWidth")->text(), QString::number(width));
        QCOMPARE(p.prompts.messages(), messages);
        // Nothing changed, nothing to save; a new width is stored.
        QCOMPARE(child<QPushButton>(w, "btSave")->isVisibleTo(&w), width != 20);
        if (width != 20)
            click(w, "btSave");
        QCOMPARE(recordOf(p.dm, 1).LineRasterWidth, width);
    }

    void settingsSurviveReopeningTheProject()
    {
        Project p;
        // Returned by the scripted font dialog when sbStationFont is clicked.
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(11);
        chosen.setBold(true);
        p.prompts.fontAnswers = {chosen};
        {
            Plans w(p.dm, p.prompts);
            w.show();
            selectMap(w, QStringLiteral("Gamma"));
            click(w, "btLineMapEdit");
            enter(w, "eMapHeight", QStringLiteral("900"));
            enter(w, "eLineTextDistance", QStringLiteral("-4"));
            child<QCheckBox>(w, "cbLineDefaultColor")->click();
            click(w, "sbStationFont");
            QCOMPARE(child<QLineEdit>(w, "eStationFont")->text(), QStringLiteral("DejaVu Serif"));
            // The name field shows the chosen family at size 8, while the record stores the chosen
            // size, 11, as checked after reloading.
            QCOMPARE(child<QLineEdit>(w, "eStationFont")->font().pointSize(), 8);
            click(w, "bbLineSWNE");
            // The shown 6 for the SWNE class is stored as OffsetX -6.
            enter(w, "eStationTextDistanceH", QStringLiteral("6"));
            choose(w, "cbMultiStationPosition", QStringLiteral("Bottom Center"));
            choose(w, "cbMultiStationAlign", QStringLiteral("Center"));
            choose(w, "cbMultiStationDirection", QStringLiteral("vertical"));
            // A colour typed but not yet taken by leaving its field counts as well.
            auto *hex = child<QWidget>(w, "cobBackgroundColor")->findChild<QLineEdit *>(QStringLiteral("eHexColor"));
            bringForward(w, hex);
            // The window must be active for setFocus to take effect, so the typed keys reach the
            // hex field.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            hex->setFocus();
            hex->selectAll();
            // The field is not left before Save, and Save must still take the colour (0, 255, 0).
            QTest::keyClicks(hex, QStringLiteral("00ff00"));
            click(w, "btSave");
            QVERIFY(p.prompts.messages().isEmpty());
        }
        Fixture fresh;
        QVERIFY(fresh.dm.LoadProject(p.path(QStringLiteral("test.ppr"))));
        TLineMapPrefs r;
        QVERIFY(ReadLineMapPrefs(fresh.dm, 3, r));
        // Gamma's width, set by the fixture, is unchanged at 800.
        QCOMPARE(r.Width, 800);
        QCOMPARE(r.Height, 900);
        QCOMPARE(r.LineTextDistance, -4);
        QCOMPARE(r.LineDefaultColor, false);
        QCOMPARE(r.StationFont.name, QStringLiteral("DejaVu Serif"));
        QCOMPARE(r.StationFont.size, 11);
        QVERIFY(r.StationFont.bold);
        QCOMPARE(r.aStationDirectionPrefs[SWNE].OffsetX, -6);
        // The chosen texts map to the stored enum values, and "vertical" to a rotation of 90.
        QCOMPARE(int(r.MultiStationPosition), int(BOTTOM_MIDDLE_POS));
        QCOMPARE(int(r.MultiStationAlign), int(DIRMIDDLE));
        QCOMPARE(r.MultiStationRotation, 90);
        QCOMPARE(r.BackgroundColor, colorFromRgb(0, 255, 0));
    }

    void backgroundImageChoice()
    {
        Project p;
        // A real image for the first file choice, and a text file to follow as a choice that is
        // not an image.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(p.path(QStringLiteral("back.bmp"))));
        p.write(QStringLiteral("notes.txt"), "x");
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        // The picture button stays disabled until the background image box is checked.
        QVERIFY(!child<QWidget>(w, "sbBackgroundImage")->isEnabled());
        click(w, "cbBackgroundImageOn");
        // The first answer is padded with spaces, which are trimmed before the path is stored.
        p.prompts.fileAnswers = {QStringLiteral("  ") + p.path(QStringLiteral("back.bmp")) + QStringLiteral(" "),
                                 p.path(QStringLiteral("notes.txt"))};
        click(w, "sbBackgroundImage");
        QCOMPARE(w.AktMapPrefs().BackgroundImage, p.path(QStringLiteral("back.bmp")));
        QVERIFY(child<QLabel>(w, "iBackgroundImage")->isVisible());
        QVERIFY(!child<QLabel>(w, "iBackgroundImage")->pixmap().isNull());
        // Choosing the text file leaves no image: the stored path and the field are both empty.
        click(w, "sbBackgroundImage");
        QVERIFY(w.AktMapPrefs().BackgroundImage.isEmpty());
        QVERIFY(child<QLineEdit>(w, "eBackgroundImage")->text().isEmpty());
        // Unchecking hides the preview and disables the path field.
        click(w, "cbBackgroundImageOn");
        QVERIFY(!child<QLabel>(w, "iBackgroundImage")->isVisible());
        QVERIFY(!child<QWidget>(w, "eBackgroundImage")->isEnabled());
    }

    void mapWindowsNeedSelectionAndLines()
    {
        {
            // A project without lines: with no map selected, all five action buttons are disabled.
            Project p(false);
            Plans w(p.dm, p.prompts);
            w.show();
            // Nothing selected: the buttons cannot act, and show it.
            for (const char *name :
                 {"btLineMapEdit", "btLineMapDelete", "bbLineMapWork", "btLineMapPrint", "btLineMapArrange"})
                QVERIFY2(!child<QPushButton>(w, name)->isEnabled(), name);
            selectMap(w, QStringLiteral("Beta"));
            // After selecting a map, both work and print report "No lines exist!" once each and
            // open nothing.
            click(w, "bbLineMapWork");
            click(w, "btLineMapPrint");
            QCOMPARE(p.prompts.messages(), QStringList(2, QStringLiteral("No lines exist!")));
            QVERIFY(w.editorOpened.isEmpty() && w.outputOpened.isEmpty());
        }
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Beta"));
        // With a line, work opens the editor for Beta (id 2) without writing the image on close,
        // and print opens the output for "Beta".
        click(w, "bbLineMapWork");
        click(w, "btLineMapPrint");
        QCOMPARE(w.editorOpened, QList<int>{2});
        QCOMPARE(w.editorWritesImage, QList<bool>{false});
        QCOMPARE(w.outputOpened, QStringList{QStringLiteral("Beta")});
    }

    // The sample follows the settings it shows.
    void previewFollowsTheSettings()
    {
        Project p;
        Plans w(p.dm, p.prompts);
        w.show();
        selectMap(w, QStringLiteral("Alpha"));
        click(w, "btLineMapEdit");
        auto *preview = child<PicturePreview>(w, "pbPreview");
        const QImage horizontal = preview->picture();
        // The sample is 300 × 300. After switching to the NS class it differs from the horizontal
        // one.
        QCOMPARE(horizontal.size(), QSize(300, 300));
        click(w, "bbLineNS");
        const QImage vertical = preview->picture();
        QVERIFY(vertical != horizontal);
        // The line crosses the middle in the map's line colour.
        QCOMPARE(QColor(vertical.pixel(150, 20)), toQColor(w.AktMapPrefs().LineColor));
        // Changing the vertical text offset must redraw the sample.
        enter(w, "eStationTextDistanceV", QStringLiteral("20"));
        QVERIFY(preview->picture() != vertical);

        // A colour typed into the frame shows once its field is left.
        auto *hex = child<QWidget>(w, "cobBackgroundColor")->findChild<QLineEdit *>(QStringLiteral("eHexColor"));
        bringForward(w, hex);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        hex->setFocus();
        hex->selectAll();
        // The short form "ff0" stands for (255, 255, 0). It is taken only when focus moves to the
        // name field. QTRY_COMPARE waits because the update comes through the event loop.
        QTest::keyClicks(hex, QStringLiteral("ff0"));
        child<QWidget>(w, "eMapName")->setFocus();
        QTRY_COMPARE(w.AktMapPrefs().BackgroundColor, colorFromRgb(255, 255, 0));
        // A corner pixel shows the new background colour.
        QCOMPARE(QColor(preview->picture().pixel(5, 5)), QColor(255, 255, 0));
    }

    // Arranging writes the rows at once; the previous rows come back with "Undo arrange names"
    // for the map that was arranged, until something else changes.
    void arrangeNamesAndUndoThem()
    {
        Project p;
        const int alpha = p.dm.LineMapIDByName(QStringLiteral("Alpha"));
        // Two stations of U1 on Alpha, their names on each other and on the line.
        appendLineMapLine(p.dm, {.LineMapID = alpha, .LineID = 1});
        appendLineMapLineSection(p.dm, {alpha, 1, 1, 1, 0, 100, 200, 400, 200, 90});
        p.dm.AddStation(QStringLiteral("Anger Nord"));
        Table stations = p.dm.cdsLineMapStations;
        stations.clear();
        appendLineMapStation(stations, {1, 1, 1, 200, 200});
        appendLineMapStation(stations, {1, 1, 2, 230, 200});
        // The two station rows are saved as Alpha's per-map station file.
        QVERIFY(p.dm.saveLineMapStations(alpha, stations).ok);
        // The name of Alpha's per-map file of station texts, which arranging rewrites.
        const QString texts = Tdm1::perMapFileName(QStringLiteral("lmisp_"), alpha);

        Plans w(p.dm, p.prompts);
        w.show();
        auto *undo = child<QPushButton>(w, "btUndoArrangeNames");
        // Undo starts disabled: nothing has been arranged yet.
        QVERIFY(!undo->isEnabled());
        selectMap(w, QStringLiteral("Alpha"));
        // Two rounds show that arranging and undoing can repeat on the same map.
        for (int round = 0; round < 2; ++round) {
            p.prompts.clear();
            click(w, "btArrangeNames");
            QVERIFY2(p.prompts.messages().join('\n').contains(QStringLiteral("Now no name collides")),
                     qPrintable(p.prompts.messages().join('\n')));
            // After arranging, the file holds a row with this prefix, and undo must remove it
            // again.
            QVERIFY(p.read(texts).contains("1,0,"));
            QVERIFY(undo->isEnabled());
            // Only for the map that was arranged.
            selectMap(w, QStringLiteral("Beta"));
            QVERIFY(!undo->isEnabled());
            selectMap(w, QStringLiteral("Alpha"));
            click(w, "btUndoArrangeNames");
            QVERIFY(!p.read(texts).contains("1,0,"));
            QVERIFY(!undo->isEnabled());
        }
        // The settings of the map are the next change: the arrangement stays.
        click(w, "btArrangeNames");
        click(w, "btLineMapEdit");
        click(w, "btCancel");
        QVERIFY(!undo->isEnabled());
        QVERIFY(p.read(texts).contains("1,0,"));
    }
};

// Runs every private slot as a test, feeding each one the rows of its _data slot. The moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstEditLineNetworkPlans)
#include "tst_editlinenetworkplans.moc"
