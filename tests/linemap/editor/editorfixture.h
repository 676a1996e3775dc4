#pragma once

#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include "testsupport.h"

#include <QPoint>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace corvetta::test {

// The stored sections of a line on map 1, as the section list would show them.
inline QStringList storedSections(const Tdm1 &dm, int lineId)
{
    const Table &t = dm.cdsLineMapLineSections;
    QList<std::pair<int, QString>> rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.intValue(r, "LineMapID") != 1 || t.intValue(r, "LineID") != lineId)
            continue;
        TLineSection s;
        s.Group = t.intValue(r, "GroupID");
        s.StartX = t.intValue(r, "StartX");
        s.StartY = t.intValue(r, "StartY");
        s.EndX = t.intValue(r, "EndX");
        s.EndY = t.intValue(r, "EndY");
        s.Degree = t.intValue(r, "Degree");
        rows.append({t.intValue(r, "SectionID"), SectionEditor::sectionEntry(s)});
    }
    std::sort(rows.begin(), rows.end());
    QStringList out;
    for (const auto &r : rows)
        out.append(r.second);
    return out;
}

// A project on disk with one map "Town" (ID 1) of width × height pixels on a raster of 20, the
// lines Red (1, with a colour of its own) and Blue (2), six stations, and the map open in a
// document with a section editor.
struct EditorFixture {
    explicit EditorFixture(int width = 400, int height = 300, int raster = 20)
    {
        fx.openEmpty();
        Tdm1 &dm = fx.dm;
        for (int id = 1; id <= 6; ++id)
            appendStation(dm, {id, QStringLiteral("S%1").arg(id)});
        dm.SaveStations();
        appendLine(dm, {1, "Red"});
        appendLine(dm, {2, "Blue"});
        dm.SaveLines();
        appendLineGraphic(dm, {1, 200, 0, 0});
        dm.saveLineGraphic();
        dm.AddLineMap(QStringLiteral("Town"));
        TLineMapPrefs p;
        p.Width = width;
        p.Height = height;
        p.LineRasterWidth = raster;
        p.LineDrawWidth = 6;
        AppendLineMapPrefs(dm, 1, p);
        dm.WriteProjectHeader();
        reopenDocument();
    }

    // A new document and editor on the map, as when the editor window opens.
    void reopenDocument()
    {
        ed.reset();
        doc = std::make_unique<MapDocument>(fx.dm, 1);
        doc->setPrompts(&fx.prompts);
        doc->load();
        ed = std::make_unique<SectionEditor>(*doc);
    }

    // Stores a line's sections as an earlier save would have: points in order, group 1.
    void storeLine(int lineId, const QList<QPoint> &points)
    {
        appendLineMapLine(fx.dm, {1, lineId});
        for (int i = 1; i < points.size(); ++i) {
            const QPoint a = points[i - 1], b = points[i];
            appendLineMapLineSection(
                fx.dm, {1, lineId, i, 1, 0, a.x(), a.y(), b.x(), b.y(), DirectionOf(a.x(), a.y(), b.x(), b.y())});
        }
        fx.dm.saveLineMapLines();
        fx.dm.saveLineMapLineSections();
    }

    // Runs a script of user actions, separated by blanks: "start" and "stop" (the one button),
    // a direction ("90"), "size:5", "click:x,y" (canvas), "list:i" (section list), "sel:i,j"
    // (Move mode selection), "draw" / "move" / "adjust" (work mode), "del", "delall".
    void run(const QString &script)
    {
        for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString arg = token.section(QLatin1Char(':'), 1);
            const auto numbers = [&] {
                QList<int> n;
                for (const QString &v : arg.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    n.append(v.toInt());
                return n;
            };
            if (token == QLatin1String("start") || token == QLatin1String("stop"))
                ed->startStop();
            else if (token.startsWith(QLatin1String("size:")))
                ed->setStepSize(arg.toInt());
            else if (token.startsWith(QLatin1String("click:")))
                ed->clickCanvas(numbers().value(0), numbers().value(1));
            else if (token.startsWith(QLatin1String("list:")))
                ed->clickSection(arg.toInt());
            else if (token.startsWith(QLatin1String("sel:")))
                ed->setSelectedSections(numbers());
            else if (token == QLatin1String("draw"))
                ed->setWorkMode(WM_DRAW);
            else if (token == QLatin1String("move"))
                ed->setWorkMode(WM_MOVE);
            else if (token == QLatin1String("adjust"))
                ed->setWorkMode(WM_MODIFY);
            else if (token == QLatin1String("del"))
                ed->deleteSection();
            else if (token == QLatin1String("delall"))
                ed->deleteAllSections();
            else
                ed->step(token.toInt());
        }
    }

    const LineEditState &state() const { return doc->lineState(); }
    QPoint cursor() const { return {state().AktXPos, state().AktYPos}; }
    QPoint runStart() const { return {state().AktStartXPos, state().AktStartYPos}; }

    // The stored sections of a line on the map, as the section list would show them.
    QStringList stored(int lineId = 1) const { return storedSections(fx.dm, lineId); }

    // What "corvetta check" reports for the project as it is on disk.
    QStringList problems() const
    {
        ScriptedPrompts prompts;
        Tdm1 fresh;
        fresh.state.programDirectory = programDataDir();
        fresh.LoadProject(fx.path(QStringLiteral("test.ppr")));
        return checkProjectIntegrity(fresh).value + prompts.messages();
    }

    Fixture fx;
    std::unique_ptr<MapDocument> doc;
    std::unique_ptr<SectionEditor> ed;
};

} // namespace corvetta::test
