/*
 * Runs the Import network command. It asks for a source and reads it first: for a GTFS feed the
 * user picks route types and stop-post merging, for a line graph the lines are listed. It then
 * asks where the new project goes and calls importNetwork with a progress dialog. Every cancel or
 * failure along the way returns an empty string. On success the new project file's path is
 * returned after the result, a summary and the map warnings are shown. The optional onProgress
 * hook sees the progress dialog after each update.
 */
#include "app/importnetwork.h"

#include "app/newprojectfolder.h"
#include "base/prompts.h"
#include "import/linegraph.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>

namespace corvetta {

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A name for the new project from its source: the feed's folder, the archive or graph file.
QString projectNameFor(const QString &source)
{
    // After importSourcePath the path may be a folder, whose own name is used. A file loses only
    // its last suffix: city.lines.geojson gives city.lines. An empty name falls back to network.
    const QFileInfo info(importSourcePath(source));
    const QString name = info.isDir() ? info.fileName() : info.completeBaseName();
    return name.isEmpty() ? QStringLiteral("network") : name;
}

QString routeTypeText(int type)
{
    return translatedRouteTypeName(type);
}

} // namespace

ImportNetworkCommand::ImportNetworkCommand(Prompts &prompts, QWidget *parent, QString programDirectory)
    : m_prompts(prompts), m_parent(parent), m_programDirectory(std::move(programDirectory))
{
}

QString ImportNetworkCommand::run(const QString &startFolder)
{
    FileRequest open;
    open.caption = tr("Import network");
    open.filter = tr("Networks (*.zip *.geojson *.json stops.txt);;GTFS feeds: zip archive or the stops.txt of a "
                     "folder (*.zip stops.txt);;Line graphs (*.geojson *.json);;All files (*)");
    open.startPath = startFolder;
    const QString source = m_prompts.openFile(open);
    // An empty path means the open dialog was cancelled.
    if (source.isEmpty())
        return {};

    // The source is read first: what is wrong with it is said before anything else is asked.
    ImportRequest request;
    request.source = source;
    // Only feeds go through the route type choice. Any other source is read here as a line graph,
    // so a broken file is reported before the save location is asked for.
    if (importSourceKind(importSourcePath(source)) == ImportSourceKind::Feed) {
        const auto types = chooseRouteTypes(source, request.mergePosts);
        if (!types)
            return {};
        request.routeTypes = *types;
    } else if (!checkLineGraph(source)) {
        return {};
    }
    // chooseProjectFile also sets request.replace through its reference.
    request.projectFile = chooseProjectFile(source, startFolder, request.replace);
    if (request.projectFile.isEmpty())
        return {};
    request.programDirectory = m_programDirectory;
    request.firstMap = programFirstMapStep();

    QProgressDialog progress(tr("Reading…"), tr("Cancel"), 0, 1000, m_parent);
    progress.setObjectName(QStringLiteral("dlgImportProgress"));
    progress.setWindowTitle(tr("Import network"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog is shown only after 300 ms. Auto reset and close are off because the drawing step
    // sets the value to the maximum while work goes on, and either would then hide or clear the
    // dialog.
    progress.setMinimumDuration(300);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // The reading phase scales bytes to 0..1000: 2 MB of 8 MB gives 250, and a total of 0 shows 0.
    // The callback returns false once Cancel has been pressed.
    request.progress = [this, &progress](const ImportProgress &p) {
        if (p.drawingMap) {
            progress.setLabelText(tr("Drawing the first map…"));
            progress.setValue(progress.maximum());
        } else {
            progress.setLabelText(tr("Reading %1: %2 rows").arg(p.file, QLocale().toString(p.rows)));
            progress.setValue(p.bytesTotal > 0 ? int(p.bytesRead * 1000 / p.bytesTotal) : 0);
        }
        if (onProgress)
            onProgress(progress);
        return !progress.wasCanceled();
    };
    ImportSummary summary;
    const Result imported = importNetwork(request, summary);
    // Closed before any message, so no prompt opens beneath it.
    progress.close();
    if (!imported) {
        // A cancelled import gets its own note instead of the generic failure display.
        if (imported.failedWith(Failure::Cancelled))
            m_prompts.information(tr("The import was cancelled; nothing was written."), tr("Import network"));
        else
            m_prompts.show(imported);
        return {};
    }
    // The success result is shown too, so its warnings reach the user. Then come the summary and
    // the map warnings, the latter in an otherwise empty Result.
    m_prompts.show(imported);
    m_prompts.information(summaryText(summary), tr("Import network"));
    Result warned;
    warned.warnings = summary.mapWarnings;
    m_prompts.show(warned);
    return summary.projectFile;
}

QString ImportNetworkCommand::chooseProjectFile(const QString &source, const QString &startFolder, bool &replace)
{
    FileRequest save;
    save.caption = tr("Save imported project");
    save.filter = tr("Corvetta Project (*.ppr)");
    save.defaultSuffix = QStringLiteral("ppr");
    // Never the open project's folder: beside it.
    save.startPath = QDir(NewProjectFolder::startFolder(openProject, startFolder))
                         .filePath(projectNameFor(source) + QStringLiteral(".ppr"));
    return NewProjectFolder::choose(m_prompts, save, openProject, tr("Import network"), &replace);
}

bool ImportNetworkCommand::checkLineGraph(const QString &source)
{
    ImportedNetwork network;
    // The whole graph is read only to list it here. A read failure is shown, and returning false
    // stops the command.
    const Result read = readLineGraphFile(importSourcePath(source), network);
    if (!read) {
        m_prompts.show(read);
        return false;
    }
    // What it holds, line by line, as a feed shows its routes before anything is asked.
    ListMessage lines;
    lines.caption = tr("Import network");
    const QString stations =
        network.stations.size() == 1 ? tr("1 station") : tr("%1 stations").arg(network.stations.size());
    const QString lineCount = network.lines.size() == 1 ? tr("1 line") : tr("%1 lines").arg(network.lines.size());
    lines.summary = tr("The line graph holds %1 and %2:").arg(stations, lineCount);
    for (const ImportedLine &line : network.lines) {
        ListEntry entry;
        // For a ring one listed entry is not counted: a ring with 5 listed stations shows 4.
        const int served = int(line.stations.size()) - (line.isRing() ? 1 : 0);
        entry.text = served == 1 ? tr("%1: 1 station").arg(line.name)
                                 : tr("%1: %2 stations").arg(line.name, QString::number(served));
        lines.entries.append(entry);
    }
    m_prompts.showList(lines);
    return true;
}

std::optional<RouteTypeFilter> ImportNetworkCommand::chooseRouteTypes(const QString &source, bool &mergePosts)
{
    const ResultOf<QList<RouteTypeCount>> read = readRouteTypes(importSourcePath(source));
    const QList<RouteTypeCount> &types = read.value;
    if (!read) {
        m_prompts.show(read);
        return std::nullopt;
    }
    if (types.isEmpty())
        return RouteTypeFilter::defaults(); // nothing to choose from: the import says so
    QStringList items;
    QList<bool> ticks;
    // Each type starts ticked when the default filter contains its code.
    const RouteTypeFilter taken = RouteTypeFilter::defaults();
    for (const RouteTypeCount &t : types) {
        const QString count = t.routes == 1 ? tr("1 route") : tr("%1 routes").arg(t.routes);
        // Each row reads name, code in brackets, then the route count, such as "(3): 12 routes"
        // after the type's name.
        items.append(tr("%1 (%2): %3").arg(routeTypeText(t.type)).arg(t.type).arg(count));
        ticks.append(taken.contains(t.type));
    }
    // Stops named alike but for a post number: one station each, when the user ticks it.
    const ResultOf<int> postGroups = countStopPostGroups(importSourcePath(source));
    ItemsOption posts;
    posts.text = tr("Merge stop posts");
    posts.objectName = QStringLiteral("cbMergePosts");
    const QString groups =
        postGroups.value == 1 ? tr("1 group of stops") : tr("%1 groups of stops").arg(postGroups.value);
    posts.note = tr("Stop posts: %1 in the feed named alike but for a number of one or two digits, within %2 m "
                    "(\"Main Street 01\", \"Main Street 02\"). Merged, each group is one station named without "
                    "the number.")
                     .arg(groups)
                     .arg(kStopPostDistanceMetres);
    const auto chosen = m_prompts.chooseItems(tr("Import network"), tr("Import the routes of these types:"), items,
                                              ticks, postGroups.ok && postGroups.value > 0 ? &posts : nullptr);
    if (!chosen)
        return std::nullopt;
    mergePosts = posts.checked;
    QList<int> codes;
    // chosen holds one flag per row, in the order of types. value(i) yields false for an index it
    // lacks.
    for (qsizetype i = 0; i < types.size(); ++i)
        if (chosen->value(i))
            codes.append(types[i].type);
    // Unticking every type ends the command like a cancel, but with a note.
    if (codes.isEmpty()) {
        m_prompts.information(tr("No route type was chosen, so nothing was imported."), tr("Import network"));
        return std::nullopt;
    }
    return RouteTypeFilter::of(codes);
}

QString ImportNetworkCommand::summaryText(const ImportSummary &summary)
{
    QStringList lines;
    const QString stations = summary.stations == 1 ? tr("1 station") : tr("%1 stations").arg(summary.stations);
    const QString lineCount = summary.lines == 1 ? tr("1 line") : tr("%1 lines").arg(summary.lines);
    lines.append(tr("Imported %1 and %2 into %3.").arg(stations, lineCount, shownPath(summary.projectFile)));
    // Printed only when stops were combined, for example 120 source stops shown as 100 stations.
    if (summary.sourceStops > summary.stations)
        lines.append(tr("The stations stand for %1 stops of the source.").arg(summary.sourceStops));
    // Reported only when merging was chosen and found groups.
    if (summary.postGroups > 0 && summary.postsMerged)
        lines.append(
            summary.postGroups == 1
                ? tr("Stop posts merged: the posts of 1 stop are now one station.")
                : tr("Stop posts merged: the posts of %1 stops are now one station each.").arg(summary.postGroups));
    if (summary.foldedStretches > 0)
        lines.append(tr("Express stretches folded into the way through the stations they pass: %1.")
                         .arg(summary.foldedStretches));
    // Skipped routes are grouped by reason. Those of unchosen types are counted per type code.
    const SkippedRouteGroups groups = groupSkippedRoutes(summary.skipped);
    if (!groups.notChosen.isEmpty()) {
        QStringList types;
        for (auto it = groups.notChosen.cbegin(); it != groups.notChosen.cend(); ++it)
            types.append(tr("%1 (%2): %3")
                             .arg(routeTypeText(it.key()))
                             .arg(it.key())
                             .arg(it.value() == 1 ? tr("1 route") : tr("%1 routes").arg(it.value())));
        lines.append(tr("Skipped, of a route type not chosen: %1.").arg(types.join(QStringLiteral("; "))));
    }
    // Translated once and handed to both someNames calls below.
    const QString more = tr(" and %1 more");
    if (!groups.withoutTrips.isEmpty())
        lines.append(tr("Skipped, without trips: %1.").arg(someNames(groups.withoutTrips, more)));
    if (!groups.tooFewStops.isEmpty())
        lines.append(tr("Skipped, serving fewer than two stations: %1.").arg(someNames(groups.tooFewStops, more)));
    // Any map notes come last, after the skipped-route lines.
    lines += summary.mapNote;
    return lines.join(QLatin1Char('\n'));
}

} // namespace corvetta
