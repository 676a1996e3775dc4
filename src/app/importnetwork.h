#pragma once

#include "import/importer.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace corvetta {

class Prompts;

// File › Import network…: asks for a feed (a zip archive, or the stops.txt of a feed folder)
// or a line graph and reads it at once (what is wrong with it is said before anything else is
// asked); for a feed asks the route types to take; then asks for the new project's place
// (never the open project's folder); imports it with a progress dialog that can be
// cancelled, and tells what was imported.
class ImportNetworkCommand {
    Q_DECLARE_TR_FUNCTIONS(ImportNetworkCommand)
public:
    ImportNetworkCommand(Prompts &prompts, QWidget *parent, QString programDirectory);

    // Runs the whole dialogue; the project file written, empty when nothing was imported.
    // `startFolder` is where the choosers start.
    QString run(const QString &startFolder);

    // Told of every step of the progress dialog, with the dialog (for tests, which cancel it).
    std::function<void(QProgressDialog &)> onProgress;
    // The project file of the open project, if any: its folder is never the new project's.
    QString openProject;

    // The summary a user reads after an import.
    static QString summaryText(const ImportSummary &summary);

private:
    // The project file to write and whether it replaces a project; empty when the user stops.
    QString chooseProjectFile(const QString &source, const QString &startFolder, bool &replace);
    // The route types to take, from the feed's own, and whether the posts of a stop are to be
    // one station (asked when the feed has such stops); no value when the user stops.
    std::optional<RouteTypeFilter> chooseRouteTypes(const QString &source, bool &mergePosts);
    // Reads a line graph; false after saying what is wrong with it.
    bool checkLineGraph(const QString &source);

    Prompts &m_prompts;
    QWidget *m_parent;
    QString m_programDirectory;
};

} // namespace corvetta
