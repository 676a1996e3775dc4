#pragma once

#include "base/result.h"
#include "storage/table.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace corvetta {

class Prompts;

// The run's project state: which project is open and where the program keeps its data.
struct ProjectState {
    QString projectFilePath;  // full path of the open .ppr file; empty when none is open
    QString projectDirectory; // its folder, no trailing separator
    QString programDirectory; // where the default files, the viewer and the manual live
    bool projectHeaderWritten = false;
    int maxDriveMinutes = 720;
    QString saveDialogFileName; // preselected in the open/save dialogs
    // Reading without writing (the command line's render, website and check, which look at a
    // project and must leave it as it is): what opening converts in the files of an older
    // project -- its texts to UTF-8, the old column names of the map settings and of the
    // text rows, a missing prefs.ptf -- is converted in memory only and nothing is asked.
    bool leaveFilesAlone = false;
    // The files converted in memory, by file name: their bytes stand in for the files of the
    // project folder wherever a table is read, and a website publishes them.
    QHash<QString, QByteArray> filesInMemory;
};

// The main window's title while a project is open, after Open as after New.
QString projectWindowTitle(const QString &projectFileName);

// Files outside the catalogue of tables: the web loader page of a project, and the default
// files in the program directory that a new project starts from. (The preference template of
// the maps there has the file name of cdsLineMapPrefs.)
inline constexpr QLatin1String kWebLoaderFile("webloader.htm");
inline constexpr QLatin1String kDefaultProjectFile("default_project_kvx.ppr");
inline constexpr QLatin1String kDefaultPrefsFile("default_prefs.ptf");

enum EditStep { StepProjectOptions = 0, StepStations, StepLines, StepAssignStations, StepLineMaps };

// What the main window shows after a project was opened or created: whether a project is open
// now (else its start panel shows and the project menu is off), the window's title, and the
// editing steps the project's files offer. Opening and creating decide it; the window shows it.
struct ProjectWindowState {
    bool projectOpen = false;
    QString title;                  // empty without a project: the window shows its own
    std::array<bool, 5> steps = {}; // by EditStep
    bool operator==(const ProjectWindowState &) const = default;
};

// The data module: every project table of the catalogue, created once and kept for the
// run, with the shared operations on them. Table files are read and written only through
// the table file operations (ptf.h).
class Tdm1 {
public:
    Tdm1();

    ProjectState state;

    // --- the catalogue ----------------------------------------------------------------
    Table cdsProject, cdsPrefs, cdsStations, cdsLines, cdsNewStations, cdsLineStations, cdsLineGraphic;
    // The timetable's day groups: read only to convert an old project's daygroups.ptf. The other
    // timetable files (tt_*, ttc_*, line_connections.ptf, intervals.ptf) are neither read nor
    // written; they stay in the project folder as they are and are published like any table file.
    Table cdsDayGroups;
    Table cdsLineMaps, cdsLineMapPrefs, cdsLineMapLines, cdsLineMapLineSections, cdsLineMapLineConnections;
    // The rows of one map at a time, from lms_<id>.ptf, lmisp_<id>.ptf, lmimsp_<id>.ptf.
    Table cdsLineMapStations, cdsLineMapIndividualStationPrefs, cdsLineMapIndividualMultiStationPrefs;
    Table cdsLineMapLineTextVisible, cdsLineMapLineTextColor, cdsLineMapLineTextOffset;
    // The network's shape, for drawing a map automatically: where each station lies on the
    // globe, and which stations each line joins one after the other (a line's station order
    // cannot show its branches). Optional: a project without these files has no rows.
    Table cdsStationPositions, cdsLineEdges;

    // Every table of the catalogue, for code that treats them alike.
    QList<Table *> allTables();

    // --- paths --------------------------------------------------------------------------
    QString projectFile(const QString &fileName) const;                  // project directory + file name
    QString programFile(const QString &fileName) const;                  // program directory + file name
    static QString perMapFileName(const QString &prefix, int lineMapId); // "lms_" + id + ".ptf"

    // A file's bytes as the tables are to read them: a file of the project converted in
    // memory (ProjectState::filesInMemory) stands in for the one on disk.
    ResultOf<QByteArray> readFileBytes(const QString &path) const;
    // LoadTableFromPTF and MergeTableFromPTF through readFileBytes.
    Result loadTableFile(const QString &path, Table &table) const;
    bool mergeTableFile(const QString &path, Table &table, const QStringList &defaults) const;

    // Every operation that reads or writes a file returns a Result: whether it succeeded and,
    // in the program's words, what the user is to be told (a file that could not be read, a
    // project header that could not be written). The caller shows it; nothing here does.
    // Operations whose callers word the failure themselves fail without a message.

    // --- stations, lines, maps (network_ops.cpp) ---------------------------------------
    // What AddStation, AddLine and AddLineMap return when the table's largest ID is the
    // largest integer: the next ID would not fit, so no row is added (IDs never wrap).
    // The message for an Add operation that finds no free ID (Failure::Full); `what` is
    // "station", "line" or "line map".
    static QString noFreeIdMessage(const QString &what);
    int StationIDByName(const QString &name);
    QString StationNameByID(int id);
    // The Add operations bring back the new ID. They fail without a message for an empty name
    // (Failure::Input) or one the table holds (Failure::Exists); with the no-free-ID message
    // when every ID is taken (Failure::Full); and with the failed write and its reason when the
    // table could not be written (Failure::Write: the row is taken back again).
    ResultOf<int> AddStation(const QString &name);
    Result RenameStation(const QString &oldName, const QString &newName);
    Result DeleteStationByName(const QString &name);
    Result DeleteStation(int id);
    Result SaveStations();
    Result RememberNewStation(int stationId);
    Result ClearNewStations();
    int LineIDByName(const QString &name);
    QString LineNameByID(int id);
    int LineCount() const;
    int LineColor(int lineId);
    Result SetLineColor(int lineId, int red, int green, int blue);
    ResultOf<int> AddLine(const QString &name);
    Result RenameLine(const QString &oldName, const QString &newName);
    Result DeleteLineByName(const QString &name);
    Result DeleteLine(int id);
    Result SaveLines();
    Result ReplaceLineStations(int lineId, const QStringList &stationNames);
    Result RemoveLineStationsFromMaps(int lineId);
    Result PruneLineFromMaps(int lineId, const QStringList &stationNames);
    int LineMapIDByName(const QString &name);
    ResultOf<int> AddLineMap(const QString &name);
    Result RenameLineMap(const QString &oldName, const QString &newName);
    Result DeleteLineMap(int id);

    // Deletes all rows of a map / a map and line / a line from a line-map table; for the
    // six map-wide tables (lines, sections, connections, the three line-text tables) the
    // table's file is saved and the result is that of the save.
    Result deleteLineMapRows(Table &table, int lineMapId);
    Result deleteMapLineRows(Table &table, int lineMapId, int lineId);
    Result deleteLineRows(Table &table, int lineId);

    // --- loading (project_load.cpp) -----------------------------------------------------
    // Opening a project takes two steps, so that what reading the project file reported can
    // be shown before the question whether a project of an older version is to be converted:
    // openProjectFile reads the project file; pendingQuestion() is then the question for
    // the caller to ask (empty when the project needs no conversion), and
    // loadOpenedProject(answer) converts the project when the answer was Yes and reads every
    // table. A file that cannot be read is reported and does not stop the opening; the result
    // fails only when the conversion was refused (Failure::Cancelled) or went wrong, and then
    // no project is open. LoadProject does both steps, asking `prompts` (none: the answer is
    // No). The value is what the main window shows afterwards.
    Result openProjectFile(const QString &projectFilePath);
    QString pendingQuestion() const;
    ResultOf<ProjectWindowState> loadOpenedProject(bool convert = false);
    ResultOf<ProjectWindowState> LoadProject(const QString &projectFilePath, Prompts *prompts = nullptr);
    // What the main window shows of the open project: its title, and the steps whose tables
    // before them have a file (stations before lines, lines before assigning stations,
    // assigned stations before line maps); project options and stations always.
    ProjectWindowState windowState() const;
    static QString conversionQuestion();
    // What opening an older project reports when it was converted in memory only.
    static QString convertedInMemoryNote();
    // Whether changes can be saved in the open project's folder: fails with "The project folder
    // is read-only: changes cannot be saved." when it cannot be written to. The windows tell
    // it once when a project opens; the command line, which leaves projects alone, does not.
    Result checkProjectFolderWritable() const;
    // Empties the tables for a new project and reads the program's default files (what is
    // missing among them is reported).
    Result NewProject();
    Result LoadLineMapStations(int lineMapId);
    Result LoadLineMapStationPrefs(int lineMapId);
    Result LoadLineMapMultiStationPrefs(int lineMapId);
    // The same into a table of the same schema owned by someone else (an open map's rows).
    Result LoadLineMapStations(int lineMapId, Table &into);
    Result LoadLineMapStationPrefs(int lineMapId, Table &into);
    Result LoadLineMapMultiStationPrefs(int lineMapId, Table &into);
    // Single-file loads of an open project; each fails with its message when the file exists
    // but cannot be read.
    Result loadPrefs();
    Result loadStations();
    Result loadLines();
    Result loadNewStations();
    Result loadLineStations();
    Result loadLineGraphic();
    Result loadLineMaps();
    Result loadLineMapLines();
    Result loadLineMapLineSections();
    Result loadLineMapLineConnections();
    Result loadLineMapLineTextTables();
    Result loadStationPositions();
    Result loadLineEdges();
    // Whether a project written by the given program needs the conversion to UTF-8.
    static bool needsAnsiConversion(const QString &progVersion, const QString &progName);
    // Copies F.bak(k-1) to F.bak(k) for k = generations..2, then F to F.bak1.
    static bool rotatingBackup(const QString &file, int generations = 3);

    // --- saving (project_save.cpp) ------------------------------------------------------
    // A failed table write fails without a message, with the system's reason (Result::reason)
    // for the editors to end their words with; the first write of a run also writes the
    // project header, and a failure there is reported in the result.
    Result WriteProjectHeader();
    void SetProjectName();
    Result WriteWebLoader();
    Result savePrefs();
    Result saveNewStations();
    Result saveLineStations();
    Result saveLineGraphic();
    Result saveLineMaps();
    Result saveLineMapPrefs();
    Result saveLineMapLines();
    Result saveLineMapLineSections();
    Result saveLineMapLineConnections();
    Result saveLineMapStations(int lineMapId);
    Result saveLineMapStationPrefs(int lineMapId);
    Result saveLineMapMultiStationPrefs(int lineMapId);
    // The same from a table of the same schema owned by someone else (an open map's rows).
    Result saveLineMapStations(int lineMapId, Table &from);
    Result saveLineMapStationPrefs(int lineMapId, Table &from);
    Result saveLineMapMultiStationPrefs(int lineMapId, Table &from);
    Result saveLineMapLineTextVisible();
    Result saveLineMapLineTextColor();
    Result saveLineMapLineTextOffset();
    Result saveStationPositions();
    Result saveLineEdges();
    // The first save of a new project at the chosen path: NewProject, header, project name,
    // prefs.ptf and the web loader page. When it fails and left no project file of its own
    // (none was written, or one that was there is unchanged) there is no project to work in:
    // none is open afterwards. The value is what the main window shows afterwards.
    ResultOf<ProjectWindowState> createProject(const QString &projectFilePath);

private:
    // After a successful write: the first one in a run also writes the project header.
    Result refreshHeader(const Result &written);
    Result loadProjectTables();

    bool m_conversionPending = false; // the project file just read asks for the conversion
};

// Empties the table and fills it from the project's file when there is one. Fails with the
// message (%1 replaced by `shownName`) when the file exists but cannot be read.
Result loadOptionalTable(Tdm1 &dm, Table &table, const QString &message, const QString &shownName);

} // namespace corvetta
