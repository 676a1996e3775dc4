#pragma once

#include "storage/table.h"

#include <QString>
#include <QStringList>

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
};

// What the main window shows; the loading and saving code reports here instead of
// reaching into the window. The widgets layer implements it.
class ShellView {
public:
    virtual ~ShellView() = default;
    virtual void setWorkPanelVisible(bool) {}
    virtual void setProjectMenuEnabled(bool) {}
    virtual void setWindowTitle(const QString &) {}
    // The buttons of the editing steps: 0 project options, 1 stations, 2 lines,
    // 3 assign stations, 4 line maps.
    virtual void setEditButtonVisible(int /*step*/, bool) {}
};

// Files outside the catalogue of tables: the web loader page of a project, and the default
// files in the program directory that a new project starts from. (The preference template of
// the maps there has the file name of cdsLineMapPrefs.)
inline constexpr QLatin1String kWebLoaderFile("webloader.htm");
inline constexpr QLatin1String kDefaultProjectFile("default_project_kvx.ppr");
inline constexpr QLatin1String kDefaultPrefsFile("default_prefs.ptf");

enum EditStep { StepProjectOptions = 0, StepStations, StepLines, StepAssignStations, StepLineMaps };

// The data module: every project table of the catalogue, created once and kept for the
// run, with the shared operations on them. Table files are read and written only through
// the table file operations (ptf.h).
class Tdm1 {
public:
    explicit Tdm1(Prompts *prompts, ShellView *shell = nullptr);

    Prompts *prompts() const { return m_prompts; }
    ShellView *shell() const { return m_shell; }
    void setShell(ShellView *shell) { m_shell = shell; }
    ProjectState state;

    // --- the catalogue ----------------------------------------------------------------
    Table cdsProject, cdsPrefs, cdsStations, cdsLines, cdsNewStations, cdsLineStations, cdsLineGraphic;
    // Timetable tables: carried with their schema, never loaded or written.
    Table cdsDayGroups, cdsTimeTable, cdsLineConnections, cdsTimeTableConnections, cdsIntervals;
    Table cdsLineMaps, cdsLineMapPrefs, cdsLineMapLines, cdsLineMapLineSections, cdsLineMapLineConnections;
    // The rows of one map at a time, from lms_<id>.ptf, lmisp_<id>.ptf, lmimsp_<id>.ptf.
    Table cdsLineMapStations, cdsLineMapIndividualStationPrefs, cdsLineMapIndividualMultiStationPrefs;
    Table cdsLineMapLineTextVisible, cdsLineMapLineTextColor, cdsLineMapLineTextOffset;

    // Every table of the catalogue, for code that treats them alike.
    QList<Table *> allTables();

    // --- paths --------------------------------------------------------------------------
    QString projectFile(const QString &fileName) const;                  // project directory + file name
    QString programFile(const QString &fileName) const;                  // program directory + file name
    static QString perMapFileName(const QString &prefix, int lineMapId); // "lms_" + id + ".ptf"

    // --- stations, lines, maps (network_ops.cpp) ---------------------------------------
    // What AddStation, AddLine and AddLineMap return when the table's largest ID is the
    // largest integer: the next ID would not fit, so no row is added (IDs never wrap).
    static constexpr int kNoFreeId = -2;
    // The message for kNoFreeId; `what` is "station", "line" or "line map".
    static QString noFreeIdMessage(const QString &what);
    int StationIDByName(const QString &name);
    QString StationNameByID(int id);
    int AddStation(const QString &name);
    bool RenameStation(const QString &oldName, const QString &newName);
    bool DeleteStationByName(const QString &name);
    bool DeleteStation(int id);
    bool SaveStations();
    bool RememberNewStation(int stationId);
    bool ClearNewStations();
    int LineIDByName(const QString &name);
    QString LineNameByID(int id);
    int LineCount() const;
    int LineColor(int lineId);
    bool SetLineColor(int lineId, int red, int green, int blue);
    int AddLine(const QString &name);
    bool RenameLine(const QString &oldName, const QString &newName);
    bool DeleteLineByName(const QString &name);
    bool DeleteLine(int id);
    bool SaveLines();
    bool ReplaceLineStations(int lineId, const QStringList &stationNames);
    bool RemoveLineStationsFromMaps(int lineId);
    bool PruneLineFromMaps(int lineId, const QStringList &stationNames);
    int LineMapIDByName(const QString &name);
    int AddLineMap(const QString &name);
    bool RenameLineMap(const QString &oldName, const QString &newName);
    bool DeleteLineMap(int id);

    // Deletes all rows of a map / a map and line / a line from a line-map table; for the
    // six map-wide tables (lines, sections, connections, the three line-text tables) the
    // table's file is saved and the result is that of the save.
    bool DeleteLineMapRows(Table &table, int lineMapId);
    bool DeleteMapLineRows(Table &table, int lineMapId, int lineId);
    bool DeleteLineRows(Table &table, int lineId);

    // --- loading (project_load.cpp) -----------------------------------------------------
    bool LoadProject(const QString &projectFilePath);
    void NewProject();
    bool LoadLineMapStations(int lineMapId);
    bool LoadLineMapStationPrefs(int lineMapId);
    bool LoadLineMapMultiStationPrefs(int lineMapId);
    // The same into a table of the same schema owned by someone else (an open map's rows).
    bool LoadLineMapStations(int lineMapId, Table &into);
    bool LoadLineMapStationPrefs(int lineMapId, Table &into);
    bool LoadLineMapMultiStationPrefs(int lineMapId, Table &into);
    // Single-file loads of an open project; each shows its message on failure.
    bool LoadPrefs();
    bool LoadStations();
    bool LoadLines();
    bool LoadNewStations();
    bool LoadLineStations();
    bool LoadLineGraphic();
    bool LoadLineMaps();
    bool LoadLineMapLines();
    bool LoadLineMapLineSections();
    bool LoadLineMapLineConnections();
    bool LoadLineMapLineTextTables();
    // Whether a project written by the given program needs the conversion to UTF-8.
    static bool NeedsAnsiConversion(const QString &progVersion, const QString &progName);
    // Copies F.bak(k-1) to F.bak(k) for k = generations..2, then F to F.bak1.
    static bool RotatingBackup(const QString &file, int generations = 3);

    // --- saving (project_save.cpp) ------------------------------------------------------
    bool WriteProjectHeader();
    void SetProjectName();
    bool WriteWebLoader();
    bool SavePrefs();
    bool SaveNewStations();
    bool SaveLineStations();
    bool SaveLineGraphic();
    bool SaveLineMaps();
    bool SaveLineMapPrefs();
    bool SaveLineMapLines();
    bool SaveLineMapLineSections();
    bool SaveLineMapLineConnections();
    bool SaveLineMapStations(int lineMapId);
    bool SaveLineMapStationPrefs(int lineMapId);
    bool SaveLineMapMultiStationPrefs(int lineMapId);
    // The same from a table of the same schema owned by someone else (an open map's rows).
    bool SaveLineMapStations(int lineMapId, Table &from);
    bool SaveLineMapStationPrefs(int lineMapId, Table &from);
    bool SaveLineMapMultiStationPrefs(int lineMapId, Table &from);
    bool SaveLineMapLineTextVisible();
    bool SaveLineMapLineTextColor();
    bool SaveLineMapLineTextOffset();
    // The first save of a new project at the chosen path: NewProject, header, project name,
    // prefs.ptf and the web loader page.
    bool CreateProject(const QString &projectFilePath);

private:
    // After a successful write: the first one in a run also writes the project header.
    bool refreshHeader(bool written);

    Prompts *m_prompts;
    ShellView *m_shell;
};

} // namespace corvetta
