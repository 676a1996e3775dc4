/*
 * Drives the station, line, line-station and project-option dialogs through simulated mouse clicks
 * and key presses, then checks the widgets, the in-memory tables and the files the dialogs leave
 * behind. Each test builds its own Editors fixture on an empty project. The fixture opens a dialog
 * on its data model and prompt recorder. It also reads back station names, the recall list, the
 * stored line file and the map rows, each in a fixed index order. The free helpers act through
 * real input events rather than setters, so the dialogs' own signal handling runs as it would for
 * a user.
 */
#include "network/editlines.h"
#include "network/editlinestations.h"
#include "network/editproject.h"
#include "network/editstations.h"
#include "storage/linemaprows.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"
#include "testsupport.h"
#include "widgets/colorchoiceframe.h"
#include "widgetsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Clicks a control as a user can: only when it is shown and enabled.
void click(QWidget *dialog, const char *name)
{
    QAbstractButton *b = child<QAbstractButton>(dialog, name);
    // On failure QVERIFY2 returns only from this helper and the calling test goes on. The
    // control's name is passed as the message so the log shows which button could not be pressed.
    QVERIFY2(b->isVisible() && b->isEnabled(), name);
    // A check box or radio button reacts to its box and text, not to the empty space beside.
    const bool indicator = qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b);
    // A default QPoint() makes mouseClick aim at the widget's centre. For a check box or radio
    // button the point is x = 8 at half height, so a 20 px tall box is clicked at (8, 10).
    QTest::mouseClick(b, Qt::LeftButton, {}, indicator ? QPoint(8, b->height() / 2) : QPoint());
}

// Selects a list entry by a real click on its cell, so the list's own selection rules and signals
// run; Ctrl as modifier extends a multi-selection. Only the first exact match is clicked, so of
// two entries with the same text the upper one is hit.
void clickEntry(QListWidget *list, const QString &text, Qt::KeyboardModifiers modifiers = {})
{
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    // Scrolling first brings the item into the viewport; for an item out of view its visual rect
    // would lie outside the viewport and the click would miss it.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(items.first()).center());
}

// Texts of all rows from top to bottom, the order a user sees.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Puts Return between lines but not after the last, so {"A", "", "B"} gives A, an empty line and B
// with no trailing newline.
void typeLines(QPlainTextEdit *edit, const QStringList &lines)
{
    edit->setFocus();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines.at(i));
    }
}

// Replaces the whole text the way a user would: focus, select all, type over. Typing emits
// textEdited and per-key signals that setText would not, so the dialog's change handling runs.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Each instance starts from openEmpty, so every test begins with no stations, lines or maps. The
// dialogs work directly on dm and report through prompts, which records messages and answers
// confirm questions.
struct Editors : Fixture {
    Editors() { openEmpty(); }

    // Waits for the window to become active because key events such as Escape go to the active
    // window. A timeout only warns, so the test still runs where activation is not granted.
    template <typename Dialog> std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(dm, prompts);
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog did not become active");
        return dialog;
    }

    // Names in idxID order, which the tests compare as ID order: a renamed station keeps its
    // place, so after renaming A to b the result is {"b", "B"}.
    QStringList stationNames()
    {
        QStringList out;
        dm.cdsStations.setSortOrder("idxID");
        for (int r = 0; r < dm.cdsStations.rowCount(); ++r)
            out.append(dm.cdsStations.textValue(r, "Station"));
        return out;
    }

    // Station IDs on the new-stations (recall) list in that table's idxID order.
    QList<int> recallList()
    {
        QList<int> out;
        dm.cdsNewStations.setSortOrder("idxID");
        for (int r = 0; r < dm.cdsNewStations.rowCount(); ++r)
            out.append(dm.cdsNewStations.intValue(r, "StationID"));
        return out;
    }

    // The station names of a line as stored in line_stations.ptf, in number order.
    QStringList storedLine(int lineId)
    {
        // The file is loaded into a separate Table with the same layout rather than read from
        // cdsLineStations, so the result shows what reached the disk, not what is held in memory.
        Table t(dm.cdsLineStations.name(), dm.cdsLineStations.fields(), dm.cdsLineStations.sortOrders());
        if (!LoadTableFromPTF(path("line_stations.ptf"), t))
            return {"(no file)"};
        t.setSortOrder("idxLineStations");
        QStringList out;
        int expectedNumber = 1;
        // Numbers must run 1, 2, 3 … without gaps for the line; rows numbered 1, 2, 4 stop at the
        // third and return the out-of-order marker, so the comparison fails with the reason shown.
        for (int r : t.rowsWhere(Table::fieldEquals({{"LineID", lineId}}))) {
            if (t.intValue(r, "LineStationNumber") != expectedNumber++)
                return {"(numbers out of order)"};
            out.append(dm.StationNameByID(t.intValue(r, "StationID")));
        }
        return out;
    }

    // Draws a line on a map: its row in line_map_lines.ptf, and one lms_/lmisp_ row per station.
    void draw(int mapId, int lineId, const QList<int> &stations)
    {
        appendLineMapLine(dm, {.LineMapID = mapId, .LineID = lineId});
        QVERIFY(dm.saveLineMapLines());
        // The map's station and preference tables are loaded before appending, so the saves below
        // keep the rows of earlier draw calls on the same map, e.g. L2's B joins L1's A, B, C.
        QVERIFY(dm.LoadLineMapStations(mapId));
        QVERIFY(dm.LoadLineMapStationPrefs(mapId));
        for (int s : stations) {
            appendLineMapStation(dm, {lineId, 1, s, 10 * s, 10});
            appendLineMapStationPrefs(dm, {.LineID = lineId, .IDType = 0, .IDValue = s, .Position = 1});
        }
        QVERIFY(dm.saveLineMapStations(mapId));
        QVERIFY(dm.saveLineMapStationPrefs(mapId));
    }

    // (line, station) of every row of a map's lms_ or lmisp_ file.
    QList<QPair<int, int>> mapRows(int mapId, bool prefs)
    {
        // Returns an empty list when the file cannot be loaded. For the prefs file the station is
        // read from IDValue, because draw stores the station ID there with IDType 0.
        Table &t = prefs ? dm.cdsLineMapIndividualStationPrefs : dm.cdsLineMapStations;
        const Result loaded = prefs ? dm.LoadLineMapStationPrefs(mapId) : dm.LoadLineMapStations(mapId);
        QList<QPair<int, int>> out;
        if (!loaded)
            return out;
        t.setSortOrder(prefs ? "idxLineIDTypeValue" : "idxLineStation");
        for (int r = 0; r < t.rowCount(); ++r)
            out.append({t.intValue(r, "LineID"), t.intValue(r, prefs ? "IDValue" : "StationID")});
        return out;
    }
};

} // namespace

// Test slots grouped by dialog; every slot builds its own Editors, so no project data carries over
// between tests.
class TestNetworkEditors : public QObject {
    Q_OBJECT
private slots:
    // --- stations -----------------------------------------------------------------------

    void newStations_data()
    {
        // Each row holds the names already present, the lines typed into the new-station box, the
        // expected stations in ID order and the expected messages. Names are trimmed, blank lines
        // skipped, and a name matching an existing or earlier one ignoring case is reported
        // instead of added.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("stations");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("two names separated by an empty line")
            << QStringList() << QStringList{"Alpha", "", "Beta"} << QStringList{"Alpha", "Beta"} << QStringList();
        QTest::newRow("differs only in letter case")
            << QStringList{"Alpha"} << QStringList{"alpha"} << QStringList{"Alpha"}
            << QStringList{"The following stations already existed: alpha"};
        QTest::newRow("twice in one list") << QStringList() << QStringList{"Gamma", "Gamma"} << QStringList{"Gamma"}
                                           << QStringList{"The following stations already existed: Gamma"};
        QTest::newRow("trimmed, after several empty lines")
            << QStringList() << QStringList{"  Delta  ", "", "", " ", "Echo "} << QStringList{"Delta", "Echo"}
            << QStringList();
        // Only the duplicate is reported, and it is quoted because it contains a space; the new
        // name with quotes is stored unchanged.
        QTest::newRow("names with spaces are quoted in the report")
            << QStringList{"New Town"} << QStringList{"new town", "Say \"Hi\""} << QStringList{"New Town", "Say \"Hi\""}
            << QStringList{"The following stations already existed: \"new town\""};
    }
    void newStations()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, typed);
        Editors e;
        for (const QString &name : existing)
            QVERIFY(e.dm.AddStation(name).ok);
        auto dialog = e.open<TfmEditStations>();
        QSignalSpy saved(dialog.get(), &TfmEditStations::saved);
        // While adding, the edit group shows and Close, Save and the station list are blocked, so
        // the user can neither leave nor pick another station mid-entry.
        click(dialog.get(), "btNewStation");
        QVERIFY(child(dialog.get(), "gbStationEdit")->isVisible());
        QVERIFY(!child(dialog.get(), "btClose")->isVisible());
        QVERIFY(!child(dialog.get(), "btSave")->isVisible());
        QVERIFY(!child(dialog.get(), "lbStations")->isEnabled());
        typeLines(child<QPlainTextEdit>(dialog.get(), "mStationNames"), typed);
        click(dialog.get(), "btSave");

        QTEST(e.stationNames(), "stations");
        QTEST(e.prompts.messages(), "messages");
        QVERIFY(!dialog->isEditing());
        QVERIFY(child(dialog.get(), "btClose")->isVisible());
        QFETCH(QStringList, stations);
        // The expected list order is derived by a case-insensitive sort. None of these names hold
        // numbers, so this matches the dialog's natural order.
        QStringList sorted = stations;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(entries(child<QListWidget>(dialog.get(), "lbStations")), sorted);
        // saved fires once only if the station count grew. With existing {Alpha} and typed alpha
        // both sizes are 1, so no signal is expected.
        QCOMPARE(saved.count(), stations.size() > existing.size() ? 1 : 0);
        // The last new name must appear in stations.ptf with each quote preceded by a backslash,
        // e.g. Say \"Hi\".
        if (stations.size() > existing.size())
            QVERIFY(e.read("stations.ptf").contains(stations.last().toUtf8().replace("\"", "\\\"")));
    }

    // The list shows the names in natural order, numbers by their value and case ignored; a
    // station added later goes to its place among them.
    void stationsInNaturalOrder()
    {
        Editors e;
        for (const char *name : {"Halt 10", "U11", "Halt 9", "u2", "Anger", "U1"})
            QVERIFY(e.dm.AddStation(QString::fromLatin1(name)).ok);
        auto dialog = e.open<TfmEditStations>();
        auto *list = child<QListWidget>(dialog.get(), "lbStations");
        // Halt 9 precedes Halt 10 because 9 < 10, and U1, u2, U11 are ordered by value with the
        // case of u2 ignored.
        QCOMPARE(entries(list), (QStringList{"Anger", "Halt 9", "Halt 10", "U1", "u2", "U11"}));
        click(dialog.get(), "btNewStation");
        typeLines(child<QPlainTextEdit>(dialog.get(), "mStationNames"), {"U3"});
        click(dialog.get(), "btSave");
        // U3 is placed between u2 and U11 in the open list without reopening the dialog.
        QCOMPARE(entries(list), (QStringList{"Anger", "Halt 9", "Halt 10", "U1", "u2", "U3", "U11"}));
    }

    void saveIsShownOnlyWithAName()
    {
        Editors e;
        auto dialog = e.open<TfmEditStations>();
        click(dialog.get(), "btNewStation");
        auto *names = child<QPlainTextEdit>(dialog.get(), "mStationNames");
        // Lines of only spaces count as no name, matching the trimming of new names, so Save stays
        // hidden.
        typeLines(names, {"  ", " "});
        QVERIFY(!child(dialog.get(), "btSave")->isVisible());
        // keyClicks appends at the cursor, at the end of the second line; one letter is enough for
        // Save to appear, so its visibility follows each edit.
        QTest::keyClicks(names, "X");
        QVERIFY(child(dialog.get(), "btSave")->isVisible());
    }

    void recallList_data()
    {
        QTest::addColumn<bool>("startNewList");
        QTest::newRow("added to the list") << false;
        QTest::newRow("start new recall list") << true;
    }
    void recallList()
    {
        QFETCH(bool, startNewList);
        Editors e;
        const int old = e.dm.AddStation("Old").value;
        QVERIFY(e.dm.RememberNewStation(old));
        auto dialog = e.open<TfmEditStations>();
        click(dialog.get(), "btNewStation");
        // cbStationNewLineClear is shown only after cbStationNewLine is ticked. With the clear box
        // ticked the recall list restarts with this entry's stations instead of growing.
        QVERIFY(!child(dialog.get(), "cbStationNewLineClear")->isVisible());
        click(dialog.get(), "cbStationNewLine");
        QVERIFY(child(dialog.get(), "cbStationNewLineClear")->isVisible());
        if (startNewList)
            click(dialog.get(), "cbStationNewLineClear");
        // Old already exists, so it is not added again and not remembered a second time; with a
        // new list it drops out.
        typeLines(child<QPlainTextEdit>(dialog.get(), "mStationNames"), {"S1", "S2", "S3", "Old"});
        click(dialog.get(), "btSave");

        const QList<int> added = {e.dm.StationIDByName("S1"), e.dm.StationIDByName("S2"), e.dm.StationIDByName("S3")};
        const QList<int> expected = startNewList ? added : QList<int>{old} + added;
        QCOMPARE(e.recallList(), expected);
        // Reloading from file shows the recall list was saved, not only changed in memory.
        QVERIFY(e.dm.loadNewStations());
        QCOMPARE(e.recallList(), expected);
    }

    void renameAndDelete()
    {
        Editors e;
        e.dm.AddStation("A");
        e.dm.AddStation("B");
        auto dialog = e.open<TfmEditStations>();
        auto *list = child<QListWidget>(dialog.get(), "lbStations");

        // Another station's name in other letter case is accepted.
        clickEntry(list, "A");
        click(dialog.get(), "btStationEdit");
        auto *name = child<QLineEdit>(dialog.get(), "leStationName");
        QCOMPARE(name->text(), QStringLiteral("A"));
        QVERIFY(!child(dialog.get(), "btSave")->isVisible());
        QVERIFY(!child(dialog.get(), "mStationNames")->isVisible());
        retype(name, "b");
        click(dialog.get(), "btSave");
        // The rename keeps the station's ID, so b stays first in ID order beside B.
        QCOMPARE(e.stationNames(), QStringList({"b", "B"}));
        QVERIFY(entries(list).contains("b") && !entries(list).contains("A"));

        // An exact duplicate is refused and reported.
        clickEntry(list, "b");
        click(dialog.get(), "btStationEdit");
        retype(name, "B");
        click(dialog.get(), "btSave");
        // The message names the old and new name as "b in B"; the station table stays as it was.
        QCOMPARE(e.prompts.messages(), QStringList{"Error changing the station b in B!"});
        QCOMPARE(e.stationNames(), QStringList({"b", "B"}));
        // The typed name stays to be corrected: a second try with another name goes through.
        QVERIFY(dialog->isEditing());
        QCOMPARE(name->text(), QStringLiteral("B"));
        retype(name, "C");
        click(dialog.get(), "btSave");
        QCOMPARE(e.stationNames(), QStringList({"C", "B"}));
        QVERIFY(!dialog->isEditing());
        clickEntry(list, "C");
        click(dialog.get(), "btStationEdit");
        // A refused save followed by Cancel leaves the data untouched and ends editing.
        retype(name, "B");
        click(dialog.get(), "btSave");
        QVERIFY(dialog->isEditing());
        click(dialog.get(), "btCancel");
        QVERIFY(!dialog->isEditing());
        QCOMPARE(e.stationNames(), QStringList({"C", "B"}));

        clickEntry(list, "B");
        // confirmAnswers are consumed in order. The first delete is answered no and changes
        // nothing; the second is answered yes and removes B from the data and the list.
        e.prompts.confirmAnswers = {false, true};
        click(dialog.get(), "btStationDelete");
        QCOMPARE(e.prompts.records.last().text, QStringLiteral("Do you really want to delete the station B?"));
        QCOMPARE(e.stationNames(), QStringList({"C", "B"}));
        click(dialog.get(), "btStationDelete");
        QCOMPARE(e.stationNames(), QStringList({"C"}));
        QCOMPARE(entries(list), QStringList({"C"}));
    }

    void cannotCloseWhileEditing_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("stations") << 0;
        QTest::newRow("lines") << 1;
        QTest::newRow("line stations") << 2;
    }
    void cannotCloseWhileEditing()
    {
        QFETCH(int, which);
        Editors e;
        e.dm.AddStation("S");
        e.dm.AddLine("L");
        // All three editors are used through the common EditStateDialog interface; each branch
        // puts its dialog into editing mode in its own way.
        std::unique_ptr<EditStateDialog> dialog;
        if (which == 0) {
            dialog = e.open<TfmEditStations>();
            click(dialog.get(), "btNewStation");
        } else if (which == 1) {
            dialog = e.open<TfmEditLines>();
            click(dialog.get(), "btNewLine");
        } else {
            dialog = e.open<TfmEditLineStations>();
            clickEntry(child<QListWidget>(dialog.get(), "lbLines"), "L");
            click(dialog.get(), "btStationEdit");
        }
        QVERIFY(dialog->isEditing());
        // close() is refused while an entry is pending, so the window neither hides nor loses the
        // typed data.
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());

        // Escape is "Close without save": back to browsing, the window stays.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isEditing());
        QVERIFY(dialog->isVisible());
        QVERIFY(child(dialog.get(), "btClose")->isVisible());
        // Nothing was written, so savedSomething stays false after leaving edit mode.
        QVERIFY(!dialog->savedSomething());
        click(dialog.get(), "btClose");
        QVERIFY(!dialog->isVisible());
    }

    // A damaged project whose largest IDs are the largest integer: the editors refuse a new
    // entry with a message instead of saving it under a wrapped, negative ID.
    void noNewEntryAfterTheLargestId()
    {
        Editors e;
        const int max = std::numeric_limits<int>::max();
        // The rows are appended straight to the tables, not through AddStation or AddLine, so the
        // largest IDs can be set to the int maximum.
        QVERIFY(e.dm.cdsStations.appendValues({{"ID", max}, {"Station", "Last"}}));
        QVERIFY(e.dm.cdsLines.appendValues({{"ID", max}, {"Line", "L"}}));
        auto stations = e.open<TfmEditStations>();
        click(stations.get(), "btNewStation");
        typeLines(child<QPlainTextEdit>(stations.get(), "mStationNames"), {"New"});
        click(stations.get(), "btSave");
        // The stations editor reports both the refusal and the typed names that were lost, and the
        // station table is unchanged.
        QCOMPARE(e.prompts.messages(),
                 QStringList({"No new station can be added: the largest station ID is 2147483647, the highest ID "
                              "there is.",
                              "The following stations could not be saved: New"}));
        QCOMPARE(e.stationNames(), QStringList{"Last"});

        // Cleared so the lines editor's message is compared on its own.
        e.prompts.clear();
        auto lines = e.open<TfmEditLines>();
        click(lines.get(), "btNewLine");
        QTest::keyClicks(child(lines.get(), "leLineName"), "U9");
        click(lines.get(), "btSave");
        QCOMPARE(e.prompts.messages(), QStringList{Tdm1::noFreeIdMessage("line")});
        // The lines editor stays in editing mode after the refusal and adds no line.
        QVERIFY(lines->isEditing());
        QCOMPARE(e.dm.LineCount(), 1);
    }

    // --- lines --------------------------------------------------------------------------

    void lineAlreadyExists()
    {
        Editors e;
        e.dm.AddLine("U1");
        auto dialog = e.open<TfmEditLines>();
        click(dialog.get(), "btNewLine");
        // Line names compare ignoring case: u1 collides with U1, the editor stays open for
        // correction and no second line is added.
        QTest::keyClicks(child(dialog.get(), "leLineName"), "u1");
        click(dialog.get(), "btSave");
        QCOMPARE(e.prompts.messages(), QStringList{"Line already exists"});
        QVERIFY(dialog->isEditing());
        QCOMPARE(e.dm.LineCount(), 1);
    }

    void newLineColour_data()
    {
        // With an empty hex the Standard box stays ticked and no colour is typed.
        QTest::addColumn<QString>("hex"); // empty: "Standard"
        QTest::addColumn<int>("color");   // the line's own colour, -1 for none
        QTest::newRow("standard") << "" << -1;
        // abc is shorthand for aabbcc. Colours pack red in the low byte, green times 256 and blue
        // times 65536, so 170 + 187·256 + 204·65536 = 13417386; ff0000 is pure red, 255.
        QTest::newRow("own colour abc") << "abc" << (170 + 187 * 256 + 204 * 65536);
        QTest::newRow("own colour from the list") << "ff0000" << 255;
    }
    void newLineColour()
    {
        QFETCH(QString, hex);
        QFETCH(int, color);
        Editors e;
        auto dialog = e.open<TfmEditLines>();
        QSignalSpy saved(dialog.get(), &TfmEditLines::saved);
        click(dialog.get(), "btNewLine");
        // A new line starts on the standard colour with the colour picker hidden; unticking the
        // box shows it.
        QVERIFY(child<QCheckBox>(dialog.get(), "cbStandardColor")->isChecked());
        QVERIFY(!child(dialog.get(), "pLineColorChoice")->isVisible());
        QTest::keyClicks(child(dialog.get(), "leLineName"), "Tram 1");
        if (!hex.isEmpty()) {
            click(dialog.get(), "cbStandardColor");
            QVERIFY(child(dialog.get(), "pLineColorChoice")->isVisible());
            retype(child<QLineEdit>(dialog.get(), "eHexColor"), hex);
        }
        click(dialog.get(), "btSave");

        const int id = e.dm.LineIDByName("Tram 1");
        QVERIFY(id > 0);
        // A line-graphic row exists for the line exactly when it has its own colour; Standard
        // leaves none.
        QCOMPARE(e.dm.cdsLineGraphic.find("idxLineID", {id}) >= 0, color >= 0);
        if (color >= 0)
            QCOMPARE(e.dm.LineColor(id), color);
        // line_graphic.ptf is written in every case, including the Standard row where no
        // line-graphic row exists.
        QVERIFY(QFileInfo::exists(e.path("line_graphic.ptf")));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(entries(child<QListWidget>(dialog.get(), "lbLines")), QStringList{"Tram 1"});
    }

    void editLine()
    {
        Editors e;
        for (const char *s : {"A", "B"})
            e.dm.AddStation(s);
        const int u1 = e.dm.AddLine("U1").value;
        e.dm.AddLine("U2");
        // A station may appear more than once on a line, as A does here.
        QVERIFY(e.dm.ReplaceLineStations(u1, {"A", "B", "A"}));
        // The arguments are red, green, blue: the hex field below shows 000080 and LineColor
        // returns 128 × 65536.
        QVERIFY(e.dm.SetLineColor(u1, 0, 0, 128));
        auto dialog = e.open<TfmEditLines>();
        auto *list = child<QListWidget>(dialog.get(), "lbLines");

        clickEntry(list, "U1");
        click(dialog.get(), "btLineEdit");
        QCOMPARE(entries(child<QListWidget>(dialog.get(), "lbLineStations")), QStringList({"A", "B", "A"}));
        QVERIFY(!child<QCheckBox>(dialog.get(), "cbStandardColor")->isChecked());
        QVERIFY(child(dialog.get(), "pLineColorChoice")->isVisible());
        QCOMPARE(child<QLineEdit>(dialog.get(), "eHexColor")->text(), QStringLiteral("000080"));
        // Save stays hidden until something is changed.
        QVERIFY(!child(dialog.get(), "btSave")->isVisible());

        // Renaming keeps the ID, so stations and colour stay with the line.
        retype(child<QLineEdit>(dialog.get(), "leLineName"), "U3");
        click(dialog.get(), "btSave");
        QCOMPARE(e.dm.LineIDByName("U3"), u1);
        QCOMPARE(e.dm.LineColor(u1), 128 * 65536);
        // The list is re-sorted after the rename, so U3 now follows U2.
        QCOMPARE(entries(list), QStringList({"U2", "U3"}));

        // Back to "Standard" removes the line's own colour.
        clickEntry(list, "U3");
        click(dialog.get(), "btLineEdit");
        click(dialog.get(), "cbStandardColor");
        QVERIFY(!child(dialog.get(), "pLineColorChoice")->isVisible());
        click(dialog.get(), "btSave");
        // Back to Standard deletes the line's graphic row; reloading from disk shows the file
        // holds none either.
        QCOMPARE(e.dm.cdsLineGraphic.rowCount(), 0);
        QVERIFY(e.dm.loadLineGraphic());
        QCOMPARE(e.dm.cdsLineGraphic.rowCount(), 0);

        clickEntry(list, "U3");
        click(dialog.get(), "btLineEdit");
        retype(child<QLineEdit>(dialog.get(), "leLineName"), "U2");
        click(dialog.get(), "btSave");
        // Renaming to an existing line is refused with this message, and the list keeps both
        // lines.
        QCOMPARE(e.prompts.messages(), QStringList{"Error changing the line U3 in U2"});
        QCOMPARE(entries(list), QStringList({"U2", "U3"}));

        clickEntry(list, "U2");
        e.prompts.confirmAnswers = {true};
        click(dialog.get(), "btLineDelete");
        QCOMPARE(e.prompts.records.last().text, QStringLiteral("Do you really want to delete the line U2?"));
        // LineIDByName returns -1 for a name that no longer exists.
        QCOMPARE(e.dm.LineIDByName("U2"), -1);
        QCOMPARE(entries(list), QStringList({"U3"}));
    }

    // --- line stations ------------------------------------------------------------------

    void assignAndMove()
    {
        Editors e;
        for (const char *s : {"A", "B", "C", "D"})
            e.dm.AddStation(s);
        const int l = e.dm.AddLine("L").value;
        auto dialog = e.open<TfmEditLineStations>();
        QSignalSpy saved(dialog.get(), &TfmEditLineStations::saved);
        clickEntry(child<QListWidget>(dialog.get(), "lbLines"), "L");
        click(dialog.get(), "btStationEdit");
        // The label names the line being edited.
        QCOMPARE(child<QLabel>(dialog.get(), "lLineName")->text(), QStringLiteral("Line L"));
        auto *offered = child<QListWidget>(dialog.get(), "lbStations");
        auto *line = child<QListWidget>(dialog.get(), "lbLineStations");
        // A button with nothing to act on cannot be pressed.
        for (const char *idle : {"btStationToLine", "btStationUp", "btStationDown", "btDeleteStation"})
            QVERIFY2(!child(dialog.get(), idle)->isEnabled(), idle);

        clickEntry(offered, "A");
        // Ctrl-clicks build a multi-selection of A, C and B in click order; the line still
        // receives them in the offered list's order.
        clickEntry(offered, "C", Qt::ControlModifier);
        clickEntry(offered, "B", Qt::ControlModifier);
        click(dialog.get(), "btStationToLine");
        QCOMPARE(entries(line), QStringList({"A", "B", "C"})); // in offered order
        QVERIFY(child(dialog.get(), "btSave")->isVisible());

        clickEntry(line, "C");
        click(dialog.get(), "btStationUp");
        QCOMPARE(entries(line), QStringList({"A", "C", "B"}));
        // The moved entry stays selected, so pressing Up again would move it further.
        QCOMPARE(line->currentItem()->text(), QStringLiteral("C"));
        click(dialog.get(), "btSave");
        QCOMPARE(e.storedLine(l), QStringList({"A", "C", "B"}));
        QCOMPARE(saved.count(), 1);
        QVERIFY(!dialog->isEditing());

        // Inserting after the selected entry, several in their offered order; the same
        // station may serve a line twice.
        click(dialog.get(), "btStationEdit");
        clickEntry(line, "A");
        clickEntry(offered, "A");
        clickEntry(offered, "D", Qt::ControlModifier);
        click(dialog.get(), "btStationToLine");
        QCOMPARE(entries(line), QStringList({"A", "A", "D", "C", "B"}));
        QCOMPARE(line->currentItem()->text(), QStringLiteral("D"));
        clickEntry(line, "B");
        click(dialog.get(), "btDeleteStation");
        // Deleting the last entry selects the new last one, C.
        QCOMPARE(line->currentItem()->text(), QStringLiteral("C"));  // the new last entry
        QVERIFY(!child(dialog.get(), "btStationDown")->isEnabled()); // the last one stays last
        clickEntry(line, "A");
        QVERIFY(!child(dialog.get(), "btStationUp")->isEnabled()); // and the first one first
        QVERIFY(child(dialog.get(), "btStationDown")->isEnabled());
        click(dialog.get(), "btSave");
        // The stored file holds the four stations numbered 1 to 4, the repeated A included.
        QCOMPARE(e.storedLine(l), QStringList({"A", "A", "D", "C"}));
    }

    void removingStationsPrunesEveryMap_data()
    {
        QTest::addColumn<QStringList>("remove");
        QTest::newRow("remove B") << QStringList{"B"};
        QTest::newRow("empty the line") << QStringList{"A", "B", "C"};
    }
    void removingStationsPrunesEveryMap()
    {
        // L1 runs A, B, C and L2 only B, and both are drawn on two maps. Removing stations from L1
        // must drop exactly L1's rows for them from the lms_ and lmisp_ files of every map, while
        // L2's B row stays even when B leaves L1.
        QFETCH(QStringList, remove);
        Editors e;
        const int a = e.dm.AddStation("A").value, b = e.dm.AddStation("B").value, c = e.dm.AddStation("C").value;
        const int l1 = e.dm.AddLine("L1").value, l2 = e.dm.AddLine("L2").value;
        QVERIFY(e.dm.ReplaceLineStations(l1, {"A", "B", "C"}));
        QVERIFY(e.dm.ReplaceLineStations(l2, {"B"}));
        const int m1 = e.dm.AddLineMap("North").value, m2 = e.dm.AddLineMap("South").value;
        for (int m : {m1, m2}) {
            e.draw(m, l1, {a, b, c});
            e.draw(m, l2, {b});
        }

        auto dialog = e.open<TfmEditLineStations>();
        clickEntry(child<QListWidget>(dialog.get(), "lbLines"), "L1");
        click(dialog.get(), "btStationEdit");
        auto *line = child<QListWidget>(dialog.get(), "lbLineStations");
        for (const QString &name : remove) {
            clickEntry(line, name);
            click(dialog.get(), "btDeleteStation");
        }
        click(dialog.get(), "btSave");
        QVERIFY(!dialog->isEditing());

        // Expected rows are the stations L1 keeps plus L2's B, sorted like the read rows so the
        // comparison ignores file order.
        QList<QPair<int, int>> expected;
        for (int s : {a, b, c})
            if (!remove.contains(e.dm.StationNameByID(s)))
                expected.append({l1, s});
        expected.append({l2, b});
        std::sort(expected.begin(), expected.end());
        for (int m : {m1, m2}) {
            for (bool prefs : {false, true}) {
                QList<QPair<int, int>> rows = e.mapRows(m, prefs);
                std::sort(rows.begin(), rows.end());
                QCOMPARE(rows, expected);
            }
        }
        // One stored row is gone per removed station, e.g. 3 − 1 = 2 for remove B and 0 when the
        // line is emptied.
        QCOMPARE(e.storedLine(l1).size(), 3 - remove.size());
        QCOMPARE(e.storedLine(l2), QStringList{"B"});
    }

    void aFailedSaveKeepsTheAssignmentOpen_data()
    {
        QTest::addColumn<bool>("lineHasStations");
        QTest::newRow("first stations of a line") << false;
        QTest::newRow("replacing the stations") << true;
    }
    void aFailedSaveKeepsTheAssignmentOpen()
    {
        QFETCH(bool, lineHasStations);
        Editors e;
        e.dm.AddStation("A");
        e.dm.AddStation("B");
        const int l = e.dm.AddLine("L").value;
        if (lineHasStations)
            QVERIFY(e.dm.ReplaceLineStations(l, {"A"}));
        auto dialog = e.open<TfmEditLineStations>();
        clickEntry(child<QListWidget>(dialog.get(), "lbLines"), "L");
        click(dialog.get(), "btStationEdit");
        clickEntry(child<QListWidget>(dialog.get(), "lbStations"), "B");
        click(dialog.get(), "btStationToLine");

        const QString folder = e.dm.state.projectDirectory;
        e.dm.state.projectDirectory = e.path("gone"); // nothing can be written there
        click(dialog.get(), "btSave");
        QCOMPARE(e.prompts.messages(),
                 QStringList{"Error saving the file line_stations.ptf: No such file or directory"});
        // After the failed save the dialog keeps editing with the assignment intact and reports
        // nothing as saved.
        QVERIFY(dialog->isEditing());
        QVERIFY(!dialog->savedSomething());

        e.dm.state.projectDirectory = folder;
        // With the directory back, the same Save writes the pending assignment: B follows A when
        // the line already had A.
        click(dialog.get(), "btSave");
        QVERIFY(!dialog->isEditing());
        QCOMPARE(e.storedLine(l), lineHasStations ? QStringList({"A", "B"}) : QStringList({"B"}));
    }

    void newStationsOfferTheRecallListByID()
    {
        Editors e;
        const int zoo = e.dm.AddStation("Zoo").value;
        e.dm.AddStation("Alpha");
        const int mid = e.dm.AddStation("Mid").value;
        // Mid is remembered before Zoo, but Zoo was created first and so has the smaller ID.
        QVERIFY(e.dm.RememberNewStation(mid) && e.dm.RememberNewStation(zoo));
        e.dm.AddLine("L");
        auto dialog = e.open<TfmEditLineStations>();
        clickEntry(child<QListWidget>(dialog.get(), "lbLines"), "L");
        click(dialog.get(), "btStationEdit");
        auto *offered = child<QListWidget>(dialog.get(), "lbStations");
        // The all-stations view shows every station in natural order.
        QCOMPARE(entries(offered), QStringList({"Alpha", "Mid", "Zoo"}));
        click(dialog.get(), "rbNewStations");
        // The recall view lists stations by ID, Zoo before Mid, not in the order they were
        // remembered.
        QCOMPARE(entries(offered), QStringList({"Zoo", "Mid"}));

        // The choice stays for the next time the editor is shown.
        click(dialog.get(), "btCancel");
        click(dialog.get(), "btClose");
        auto again = e.open<TfmEditLineStations>();
        // A new dialog on the same data opens on the recall view that was chosen last.
        QVERIFY(child<QRadioButton>(again.get(), "rbNewStations")->isChecked());
        QCOMPARE(entries(child<QListWidget>(again.get(), "lbStations")), QStringList({"Zoo", "Mid"}));
        clickEntry(child<QListWidget>(again.get(), "lbLines"), "L");
        click(again.get(), "btStationEdit");
        click(again.get(), "rbAllStations");
        QCOMPARE(entries(child<QListWidget>(again.get(), "lbStations")), QStringList({"Alpha", "Mid", "Zoo"}));
    }

    // --- project options ----------------------------------------------------------------

    void defaultLineColour()
    {
        Editors e;
        const int line = e.dm.AddLine("L").value;
        auto dialog = e.open<TfmEditProject>();
        // The project default colour starts as black, 000000, and nothing is pending, so Save is
        // hidden.
        QCOMPARE(child<QLineEdit>(dialog.get(), "eHexColor")->text(), QStringLiteral("000000"));
        QVERIFY(!child(dialog.get(), "btSave")->isVisible());

        // Changing one channel field is enough for Save to appear.
        retype(child<QLineEdit>(dialog.get(), "eRedColor"), "255");
        QVERIFY(child(dialog.get(), "btSave")->isVisible());
        click(dialog.get(), "btSave");
        QVERIFY(!child(dialog.get(), "btSave")->isVisible());
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->savedSomething());
        // The line has no colour of its own, so LineColor returns the project default, now red,
        // 255.
        QCOMPARE(e.dm.LineColor(line), 255);
        // Saving the project options writes webloader.htm but no line_graphic.ptf, since no line
        // got its own colour.
        QVERIFY(QFileInfo::exists(e.path("webloader.htm")));
        QVERIFY(!QFileInfo::exists(e.path("line_graphic.ptf")));
        // Reloading the preferences from file shows the red and green channels were stored.
        QVERIFY(e.dm.loadPrefs());
        QCOMPARE(e.dm.cdsPrefs.intValue(0, "LineColorRed"), 255);
        QCOMPARE(e.dm.cdsPrefs.intValue(0, "LineColorGreen"), 0);

        // "Discard changes" goes back to the stored colour.
        retype(child<QLineEdit>(dialog.get(), "eHexColor"), "008000");
        // Tab leaves the hex field, after which the colour combo shows the name of the matching
        // colour.
        QTest::keyClick(child(dialog.get(), "eHexColor"), Qt::Key_Tab);
        QCOMPARE(child<QComboBox>(dialog.get(), "cobColorSelect")->currentText(), QStringLiteral("Green"));
        click(dialog.get(), "btCancel");
        // Cancel restores the stored colour, shown in upper case as FF0000, and hides Save again.
        QCOMPARE(child<QLineEdit>(dialog.get(), "eHexColor")->text(), QStringLiteral("FF0000"));
        QVERIFY(!child(dialog.get(), "btSave")->isVisible());
        QCOMPARE(e.dm.LineColor(line), 255);

        // Escape discards a pending change first, and closes the window only then.
        retype(child<QLineEdit>(dialog.get(), "eBlueColor"), "9");
        QTest::keyClick(child(dialog.get(), "eBlueColor"), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QCOMPARE(child<QLineEdit>(dialog.get(), "eBlueColor")->text(), QStringLiteral("0"));
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestNetworkEditors)
#include "tst_networkeditors.moc"
