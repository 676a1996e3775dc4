#pragma once

#include "../render/mapbuilder.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/networkrows.h"
#include "testsupport.h"

#include "storage/ptf.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

namespace corvetta::test {

// A small project on disk with one map (ID 1, raster 10):
//   line 1 "North" serves A B C D E and runs right from (0,200) to (400,200), then down to
//   (400,400); line 2 "Cross" serves F C, runs down from (200,100) to (200,300) and shows
//   F at (200,100) and C at (200,203), 3 pixels below line 1. Line 3 "Ghost" serves A and B
//   but was never drawn on the map. The map's station rows are in lms_1.ptf.
struct EditorProject {
    enum Station { A = 1, B, C, D, E, F };

    Fixture f;
    MapBuilder map{f.dm};
    MapDocument doc{f.dm, 1};

    EditorProject()
    {
        doc.setPrompts(&f.prompts);
        f.openEmpty();
        Tdm1 &dm = f.dm;
        appendLineMap(dm, {1, "Town"});
        TLineMapPrefs prefs;
        prefs.LineRasterWidth = 10;
        AppendLineMapPrefs(dm, 1, prefs);
        const QStringList names = {"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < names.size(); ++i)
            map.station(i + 1, names[i]);
        map.line(1, "North", {{0, 200}, {400, 200}, {400, 400}});
        map.line(2, "Cross", {{200, 100}, {200, 300}});
        appendLine(dm, {3, "Ghost"});
        serve(1, {A, B, C, D, E});
        serve(2, {F, C});
        serve(3, {A, B});
        map.place(2, F, 200, 100);
        map.place(2, C, 200, 203);
        dm.saveLineMapStations(1, map.rows.stations);
        doc.load();
    }

    void serve(int lineId, const QList<int> &stations)
    {
        for (int i = 0; i < stations.size(); ++i)
            appendLineStation(f.dm, {lineId, i + 1, stations[i]});
    }

    // The rows of a per-map file as stored on disk, read into a copy of its table.
    Table stored(const Table &like, const QString &prefix)
    {
        Table t = like;
        t.clear();
        const QString path = f.path(Tdm1::perMapFileName(prefix, 1));
        if (QFileInfo::exists(path))
            LoadTableFromPTF(path, t);
        return t;
    }

    // Makes writing a project file fail by putting a folder where it goes.
    void blockFile(const QString &fileName) { QDir(f.dir.path()).mkdir(fileName); }
    void unblockFile(const QString &fileName) { QDir(f.dir.path()).rmdir(fileName); }

    QStringList problems() { return checkProjectIntegrity(f.dm).value; }
};

} // namespace corvetta::test
