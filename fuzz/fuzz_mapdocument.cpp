// The line map editor on a project built from fuzzed table files (see fuzzproject.h): each map
// that the editor opens is edited on every page and saved, which loads and writes the map's
// own tables. No crash, no hang, and what was saved opens in the editor again and reads back
// from disk as the program held it: every table of the maps, and the map's own rows.
#include "fuzzproject.h"

#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/previewpainter.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/editor/transferstationeditor.h"
#include "storage/maprows.h"

#include <cstdint>

using namespace corvetta;
using namespace corvetta::fuzz;

namespace {

void editMap(Tdm1 &dm, MapDocument &doc, quint32 choice)
{
    const QStringList lines = editorLineNames(dm);
    for (int i = 0; i < std::min<qsizetype>(lines.size(), 3); ++i) {
        const int lineId = dm.LineIDByName(lines[i]);
        {
            SectionEditor e(doc);
            if (e.openLine(lineId)) {
                // Drawing on from where the line ends, then moving and adjusting a section.
                e.clickSection(int(choice % 7));
                e.startStop();
                for (const TDirection d : {90, 90, 180, 0, 270})
                    e.step(d);
                e.startStop();
                if (e.setWorkMode(WM_MOVE)) {
                    e.startStop();
                    e.step(45);
                    e.startStop();
                }
                if (e.setWorkMode(WM_MODIFY)) {
                    e.clickSection(0);
                    e.startStop();
                    e.step(TDirection(choice % 8 * 45));
                    e.startStop();
                }
                if (!e.save().ok)
                    e.cancel();
            }
        }
        {
            StationEditor e(doc);
            if (e.open(lineId).ok) {
                e.distribute();
                e.selectStation(int(choice % 5));
                e.autoPlace();
                e.setUseDefaults(false);
                e.commitOffset(OffsetAxis::Horizontal, QStringLiteral("7"));
                if (!e.save().ok)
                    e.cancel();
            }
        }
        {
            LineTextEditor e(doc);
            if (e.open(lineId).ok) {
                e.setNoOffset(false);
                e.commitOffset(OffsetAxis::Vertical, QStringLiteral("-5"));
                e.save();
            }
        }
    }
    TransferStationEditor e(doc);
    if (e.open().ok) {
        e.setUseDefaults(false);
        e.changePosition(int(choice % 12));
        if (!e.save().ok)
            e.cancel();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzedProject p(input);
    if (!p.opened)
        return 0;
    const quint32 choice = qHash(input);
    for (const int id : mapIds(p.dm, 2)) {
        MapDocument doc(p.dm, id);
        // The editor opens a map only when its own files can be read and it is not too large.
        if (!doc.load() || !editorMapSizeProblem(doc.mapName(), doc.prefs().Width, doc.prefs().Height).isEmpty())
            continue;
        editMap(p.dm, doc, choice);
        MapDocument again(p.dm, id);
        check(again.load().ok, "a map the editor saved does not open again");

        ScriptedPrompts prompts;
        Tdm1 fresh;
        fresh.state.programDirectory = programDirectory();
        check(fresh.LoadProject(p.dm.state.projectFilePath, &prompts).ok, "a project the editor saved does not open");
        for (const auto &[held, read] : {std::pair{&p.dm.cdsLineMapLines, &fresh.cdsLineMapLines},
                                         {&p.dm.cdsLineMapLineSections, &fresh.cdsLineMapLineSections},
                                         {&p.dm.cdsLineMapLineConnections, &fresh.cdsLineMapLineConnections},
                                         {&p.dm.cdsLineMapLineTextVisible, &fresh.cdsLineMapLineTextVisible},
                                         {&p.dm.cdsLineMapLineTextColor, &fresh.cdsLineMapLineTextColor},
                                         {&p.dm.cdsLineMapLineTextOffset, &fresh.cdsLineMapLineTextOffset}})
            agree(rowTexts(*held), rowTexts(*read),
                  qPrintable(held->fileName() + QStringLiteral(" reads back otherwise")));
        MapRows rows(fresh);
        check(rows.load(fresh, id).ok, "the map's own files the editor saved cannot be read");
        agree(rowTexts(doc.rows().stations), rowTexts(rows.stations), "the map's stations read back otherwise");
        agree(rowTexts(doc.rows().stationPrefs), rowTexts(rows.stationPrefs),
              "the map's station texts read back otherwise");
        agree(rowTexts(doc.rows().multiStationPrefs), rowTexts(rows.multiStationPrefs),
              "the map's transfer station texts read back otherwise");
    }
    return 0;
}
