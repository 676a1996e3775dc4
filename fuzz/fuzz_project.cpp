// A whole project folder built from fuzzed table files (see fuzzproject.h): it opens or is
// refused cleanly, its check finds every problem without crashing and what `corvetta check`
// finds in the folder as it was given, the lists the editors show can be made, and what it
// opened writes back and reads again to the same tables.
#include "fuzzproject.h"

#include "linemap/geometry/integrity.h"
#include "storage/networkedits.h"
#include "web/copywebfiles.h"

#include <cstdint>

using namespace corvetta;
using namespace corvetta::fuzz;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedProject p(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), false);
    // What `corvetta check` says of the folder as it was given; it writes nothing.
    ScriptedPrompts checkPrompts;
    Tdm1 checker;
    checker.state.programDirectory = programDirectory();
    ResultOf<ProjectCheck> checkedByVerb = checkProject(checker, checkPrompts, p.projectFile(), false);
    ProjectCheck &checked = checkedByVerb.value;
    p.open();
    if (!p.opened)
        return 0;
    Tdm1 &dm = p.dm;
    unsafeTableFiles(dm.state.projectDirectory);
    stationNames(dm);
    for (const QString &line : lineNames(dm))
        lineStationNames(dm, dm.LineIDByName(line));
    lineMapNames(dm);
    recallListNames(dm);

    // The program, having opened the project as a user does (converting an older one on disk),
    // finds what the check found: the same problems, the same files that cannot be read, and
    // nothing more said while opening than that the check converted in memory only.
    const ResultOf<QStringList> found = checkProjectIntegrity(dm);
    const QStringList &problems = found.value;
    check(checked.opened, "the check opens no project where the program does");
    agree(problems, checked.problems, "the program and the check find other problems");
    agree(found.messages, checkedByVerb.messages, "the program and the check read the map files otherwise");
    checked.opening.removeAll(Tdm1::convertedInMemoryNote());
    agree(p.opened.messages, checked.opening, "the program and the check say other things while opening");

    // Every network and map table written as the program writes it reads back the same.
    const Result saved[] = {dm.SaveStations(),
                            dm.SaveLines(),
                            dm.saveLineStations(),
                            dm.saveLineGraphic(),
                            dm.saveLineMaps(),
                            dm.saveLineMapLines(),
                            dm.saveLineMapLineSections(),
                            dm.saveLineMapLineConnections(),
                            dm.saveLineMapLineTextVisible(),
                            dm.saveLineMapLineTextColor(),
                            dm.saveLineMapLineTextOffset(),
                            dm.saveNewStations()};
    for (const Result &r : saved)
        check(r.ok, "a table of an opened project cannot be written");
    ScriptedPrompts prompts;
    Tdm1 again;
    again.state.programDirectory = programDirectory();
    const Result reopened = again.LoadProject(dm.state.projectFilePath);
    check(reopened.ok, "a project the program wrote does not open");
    const QList<Table *> before = dm.allTables(), after = again.allTables();
    for (int i = 0; i < before.size(); ++i) {
        const Table &t = *before[i];
        if (t.hasFilePerId() || &t == &dm.cdsProject || &t == &dm.cdsPrefs || &t == &dm.cdsLineMapPrefs ||
            &t == &dm.cdsDayGroups)
            continue;
        agree(rowTexts(t), rowTexts(*after[i]), qPrintable(t.fileName() + QStringLiteral(" reads back otherwise")));
    }
    return 0;
}
