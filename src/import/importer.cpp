/*
 * Turns an import source, a timetable feed or a line graph file, into a new project folder.
 * importNetwork checks the target, reads the source into an ImportedNetwork, then hands it to
 * writeImportedProject. That routine builds the whole project in a hidden temporary folder beside
 * the target: it fills and saves the tables through Tdm1, may draw a first map, and only then
 * moves the folder into place. When replacing a project, the old one is set aside first and
 * removed only after the swap succeeds. inspectImportFolder decides what a folder may take; it
 * runs before the read, again before writing, and once more just before the move.
 * ImportSummary::describe turns the counts into report lines.
 */
#include "import/importer.h"

#include "import/linegraph.h"
#include "linemap/arrange/firstmap.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/prefs/maplimits.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <tuple>

namespace corvetta {

// Decides by folder, then by suffix, then by the first byte that is not white space. A "net.dat"
// whose text opens with "  {" is a line graph. A file that cannot be opened leaves `first` at 0
// and is read as a feed.
ImportSourceKind importSourceKind(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return ImportSourceKind::Feed;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("json") || suffix == QLatin1String("geojson"))
        return ImportSourceKind::LineGraph;
    if (suffix == QLatin1String("zip") || suffix == QLatin1String("txt"))
        return ImportSourceKind::Feed;
    // Anything else by its first byte: a line graph is a JSON object.
    QFile file(path);
    char first = 0;
    if (file.open(QIODevice::ReadOnly))
        while (file.getChar(&first) && QChar::isSpace(uchar(first))) {
        }
    return first == '{' ? ImportSourceKind::LineGraph : ImportSourceKind::Feed;
}

// A chosen stops.txt, in any letter case, stands for the folder it lies in, so the feed is read as
// a folder.
QString importSourcePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.fileName().compare(QLatin1String("stops.txt"), Qt::CaseInsensitive) == 0)
        return info.absolutePath();
    return path;
}

// --- the target ------------------------------------------------------------------------------

namespace {

// A project folder may hold .ppr and .ptf files, their numbered backups such as "x.ppr.bak3",
// webloader.htm and a folder named exactly "images". A symbolic link never counts as part of a
// project, even when it points at one of these.
bool isProjectEntry(const QFileInfo &entry)
{
    static const QRegularExpression backup(QStringLiteral("\\.(ppr|ptf)\\.bak[0-9]+$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (entry.isSymLink())
        return false;
    if (entry.isDir())
        return entry.fileName() == QLatin1String("images");
    if (!entry.isFile())
        return false;
    const QString suffix = entry.suffix().toLower();
    return suffix == QLatin1String("ppr") || suffix == QLatin1String("ptf") ||
           entry.fileName() == QLatin1String("webloader.htm") || backup.match(entry.fileName()).hasMatch();
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Encodes the name the way Qt does for the local file system, so std::filesystem gets the same
// bytes that QFile would use.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

// A missing folder is New, but a dangling symbolic link in its place is not missing and counts as
// foreign. So does a file or link where the folder should be. Hidden and system entries are
// counted too. `other` gets at most five names, with "…" added when there are more.
ImportFolderState inspectImportFolder(const QString &projectFile, QStringList *other)
{
    const QString folder = QFileInfo(projectFile).absolutePath();
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return ImportFolderState::New;
    QStringList foreign;
    if (info.isSymLink() || !info.isDir()) {
        foreign.append(info.fileName());
    } else {
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (entries.isEmpty())
            return ImportFolderState::Empty;
        bool hasProjectFile = false;
        for (const QFileInfo &e : entries) {
            if (!isProjectEntry(e))
                foreign.append(e.fileName());
            else if (e.isFile() && e.suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) == 0)
                hasProjectFile = true;
        }
        // Table files without a project file are no project either.
        if (foreign.isEmpty() && !hasProjectFile)
            for (const QFileInfo &e : entries)
                foreign.append(e.fileName());
    }
    if (foreign.isEmpty())
        return ImportFolderState::HoldsProject;
    if (other) {
        *other = foreign.mid(0, 5);
        if (foreign.size() > 5)
            other->append(QStringLiteral("…"));
    }
    return ImportFolderState::HoldsOther;
}

// `replace` only lets through a folder that holds nothing but a project. Foreign entries fail
// whether or not replacing was asked for. The folder is named in the message with native
// separators.
Result checkImportTarget(const QString &projectFile, bool replace)
{
    const QString folder = shownPath(QFileInfo(projectFile).absolutePath());
    QStringList other;
    switch (inspectImportFolder(projectFile, &other)) {
    case ImportFolderState::New:
    case ImportFolderState::Empty:
        return Result::success();
    case ImportFolderState::HoldsProject:
        if (replace)
            return Result::success();
        return Result::failure(Failure::Exists,
                               QCoreApplication::translate(
                                   "Import", "The folder %1 already holds a project. An import writes a new project "
                                             "into a new or empty folder, or replaces a project when asked to.")
                                   .arg(folder));
    case ImportFolderState::HoldsOther:
        break;
    }
    return Result::failure(Failure::Exists,
                           QCoreApplication::translate(
                               "Import", "The folder %1 holds more than a project (%2). An import writes a new "
                                         "project into a new or empty folder only, or in place of a project that is "
                                         "all its folder holds.")
                               .arg(folder, other.join(QStringLiteral(", "))));
}

QString firstMapName()
{
    return QCoreApplication::translate("Import", "Imported map");
}

FirstMapStep programFirstMapStep()
{
    // A cancel noticed after drawing wins over the drawn result, so a map finished just as the
    // user stopped still counts as cancelled.
    return [](Tdm1 &dm, const QSize &maxSize, const std::function<bool()> &cancelled) {
        Result drawn = drawFirstMap(dm, firstMapName(), maxSize, cancelled);
        if (cancelled && cancelled())
            return Result::failure(Failure::Cancelled, importCancelledMessage());
        return drawn;
    };
}

ResultOf<QSize> parseImportMapSize(const QString &text)
{
    // Takes "1200x800", " 1200 X 800 " or "1200×800", with one to six digits per side. Text that
    // does not match gives sides of 0, which within() rejects.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX×]\\s*(\\d{1,6})\\s*$"));
    const auto match = form.match(text);
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    const auto within = [](int side) { return side >= kSmallestImportMapSide && side <= kLargestMapSide; };
    // The product is taken in 64 bits so two six-digit sides cannot overflow int before the pixel
    // limit is checked.
    if (within(width) && within(height) && qint64(width) * height <= kLargestMapPixels)
        return {Result::success(), QSize(width, height)};
    return Result::failure(QStringLiteral("\"%1\" is no map size: give WIDTHxHEIGHT, each from %2 to %3 pixels and "
                                          "%4 million pixels in all, such as 1200x800.")
                               .arg(text)
                               .arg(kSmallestImportMapSide)
                               .arg(kLargestMapSide)
                               .arg(kLargestMapPixels / 1000000));
}

QString noMapDrawnMessage()
{
    return QCoreApplication::translate("Import", "No map was drawn. Draw one with Line maps.");
}

QString mapNotDrawnPrefix()
{
    return QCoreApplication::translate("Import", "No map was drawn: ");
}

// --- writing -----------------------------------------------------------------------------------

namespace {

// Folders made on the way to the target, removed again unless the import succeeds.
class MadeFolders {
public:
    explicit MadeFolders(const QString &folder)
    {
        // Walks up from `folder` to the first place that exists, recording each missing folder
        // outermost first. With /a existing and folder /a/b/c, m_made is [/a/b, /a/b/c]. At the
        // root `up` equals `at`, which ends the walk.
        QString at = QDir::cleanPath(folder);
        while (!QFileInfo::exists(at)) {
            m_made.prepend(at);
            const QString up = QFileInfo(at).absolutePath();
            if (up == at)
                break;
            at = up;
        }
        // Nothing to make counts as success; otherwise mkpath makes the whole chain at once.
        m_ok = m_made.isEmpty() || QDir().mkpath(folder);
    }
    ~MadeFolders()
    {
        if (m_keep)
            return;
        // Innermost first, so each folder is already empty when its parent's turn comes.
        for (auto it = m_made.crbegin(); it != m_made.crend(); ++it)
            QDir().rmdir(*it); // only when empty: nothing but what this import made
    }
    bool ok() const { return m_ok; }
    void keep() { m_keep = true; }

private:
    QStringList m_made;
    bool m_ok = true;
    bool m_keep = false;
};

Result cannotWrite(const QString &what)
{
    return Result::failure(QCoreApplication::translate("Import", "The new project cannot be written: %1").arg(what));
}

// Adds `count` rows to an empty table in the order it is saved in (so that no sort is
// needed for a network of thousands of stations); `values(i)` gives the i-th row's values of
// the fields `names`.
template <typename Values>
void fillInOrder(Table &table, const char *order, std::initializer_list<const char *> names, qsizetype count,
                 const Values &values)
{
    // Field indexes are looked up once by name. Value k of a row goes to field k, and a row with
    // fewer values gets an empty QVariant for the rest. The caller must hand the rows over already
    // in the order of `order`.
    QList<int> fields;
    for (const char *name : names)
        fields.append(table.fieldIndex(QLatin1String(name)));
    table.setSortOrder(QLatin1String(order));
    QList<Row> rows;
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        Row row = table.newRow();
        const QVariantList v = values(i);
        for (qsizetype k = 0; k < fields.size(); ++k)
            table.set(row, fields[k], v.value(k));
        rows.append(std::move(row));
    }
    table.appendRows(std::move(rows));
}

// Fills the tables of a new project and saves each with its own routine.
Result writeTables(Tdm1 &dm, const ImportedNetwork &network)
{
    const auto &stations = network.stations;
    const auto &lines = network.lines;
    fillInOrder(dm.cdsStations, "idxID", {"ID", "Station"}, stations.size(), [&](qsizetype i) {
        return QVariantList{stations[i].id, stations[i].name};
    });
    fillInOrder(dm.cdsStationPositions, "idxStationID", {"StationID", "Longitude", "Latitude"}, stations.size(),
                [&](qsizetype i) {
                    return QVariantList{stations[i].id, stations[i].longitude, stations[i].latitude};
                });
    fillInOrder(dm.cdsLines, "idxID", {"ID", "Line"}, lines.size(), [&](qsizetype i) {
        return QVariantList{lines[i].id, lines[i].name};
    });
    fillInOrder(dm.cdsLineGraphic, "idxLineID", {"LineID", "ColorRed", "ColorGreen", "ColorBlue"}, lines.size(),
                [&](qsizetype i) {
                    const QColor &c = lines[i].color;
                    return QVariantList{lines[i].id, c.red(), c.green(), c.blue()};
                });
    // A row per station of a line, and per edge (in the order of its stations, as saved).
    QList<QVariantList> lineStations;
    QList<std::tuple<int, int, int>> edges;
    for (const ImportedLine &l : lines) {
        for (int i = 0; i < l.stations.size(); ++i)
            lineStations.append({l.id, i + 1, l.stations[i]});
        for (const auto &[from, to] : l.edges)
            edges.append({l.id, from, to});
    }
    // Tuples sort by line, then from, then to, giving the idxEdge order that fillInOrder needs.
    std::sort(edges.begin(), edges.end());
    fillInOrder(dm.cdsLineStations, "idxLineStations", {"LineID", "LineStationNumber", "StationID"},
                lineStations.size(), [&](qsizetype i) { return lineStations[i]; });
    fillInOrder(dm.cdsLineEdges, "idxEdge", {"LineID", "FromStationID", "ToStationID"}, edges.size(), [&](qsizetype i) {
        const auto &[line, from, to] = edges[i];
        return QVariantList{line, from, to};
    });
    // Each table is paired with its save routine so that a failure can name that table's file.
    const std::pair<const Table *, Result (Tdm1::*)()> saves[] = {
        {&dm.cdsStations, &Tdm1::SaveStations},
        {&dm.cdsLines, &Tdm1::SaveLines},
        {&dm.cdsLineStations, &Tdm1::saveLineStations},
        {&dm.cdsLineGraphic, &Tdm1::saveLineGraphic},
        {&dm.cdsStationPositions, &Tdm1::saveStationPositions},
        {&dm.cdsLineEdges, &Tdm1::saveLineEdges},
    };
    Result result;
    for (const auto &[table, save] : saves) {
        const Result saved = (dm.*save)();
        if (!saved) {
            Result failed =
                cannotWrite(QCoreApplication::translate("Import", "%1 could not be saved.").arg(table->fileName()));
            failed.messages += saved.messages;
            return failed;
        }
        result.messages += saved.messages;
    }
    return result;
}

// Moves the finished project folder into the target's place: into a new folder, over an empty
// one, or, when replacing, swapping the old project out whole and removing it only after.
Result moveIntoPlace(const QString &built, const QString &folder, const QString &parent)
{
    std::error_code error;
    // Looks again, since the folder may have changed since checkImportTarget. "x.ppr" only gives
    // inspectImportFolder a file whose folder is `folder`.
    const ImportFolderState state = inspectImportFolder(QDir(folder).filePath(QStringLiteral("x.ppr")));
    if (state == ImportFolderState::New || state == ImportFolderState::Empty) {
        // On POSIX, a rename onto an empty folder replaces it, and onto a missing one creates it.
        std::filesystem::rename(fsPath(built), fsPath(folder), error);
        if (error)
            return cannotWrite(QCoreApplication::translate("Import", "it cannot be moved to %1 (%2).")
                                   .arg(shownPath(folder), QString::fromLocal8Bit(error.message())));
        return Result::success();
    }
    if (state != ImportFolderState::HoldsProject)
        return cannotWrite(QCoreApplication::translate("Import", "the folder %1 changed while the import ran.")
                               .arg(shownPath(folder)));
    // The aside folder is made empty beside the target so the old project can be renamed onto it
    // within the same parent.
    QTemporaryDir aside(
        QDir(parent).filePath(QLatin1Char('.') + QFileInfo(folder).fileName() + QStringLiteral(".replaced-XXXXXX")));
    if (!aside.isValid())
        return cannotWrite(QCoreApplication::translate("Import", "no room beside %1 to set the old project aside (%2).")
                               .arg(shownPath(folder), aside.errorString()));
    std::filesystem::rename(fsPath(folder), fsPath(aside.path()), error);
    if (error)
        return cannotWrite(QCoreApplication::translate("Import", "the project in %1 cannot be set aside (%2).")
                               .arg(shownPath(folder), QString::fromLocal8Bit(error.message())));
    std::filesystem::rename(fsPath(built), fsPath(folder), error);
    if (error) {
        std::error_code back;
        // If the new project cannot take the old one's place, the old one is moved back.
        std::filesystem::rename(fsPath(aside.path()), fsPath(folder), back);
        if (back)
            aside.setAutoRemove(false); // the old project stays where it was set aside
        return cannotWrite(QCoreApplication::translate("Import", "it cannot be moved to %1 (%2).")
                               .arg(shownPath(folder), QString::fromLocal8Bit(error.message())));
    }
    return Result::success(); // the old project goes with `aside`
}

// The name of each line on the maps drawn so far in the colour it reads in, on a box of the
// line's colour.
Result colourLineNames(Tdm1 &dm, const ImportedNetwork &network)
{
    // Only lines with a valid text colour take part. A line on a map without one gets an invalid
    // colour from value() and is passed over.
    QHash<int, QColor> textOf;
    for (const ImportedLine &l : network.lines)
        if (l.textColor.isValid())
            textOf.insert(l.id, l.textColor);
    const Table &onMaps = dm.cdsLineMapLines;
    bool added = false;
    for (int r = 0; r < onMaps.rowCount(); ++r) {
        const QColor text = textOf.value(onMaps.intValue(r, QStringLiteral("LineID")));
        if (!text.isValid())
            continue;
        LineMapLineTextColorRow row;
        row.LineMapID = onMaps.intValue(r, QStringLiteral("LineMapID"));
        row.LineID = onMaps.intValue(r, QStringLiteral("LineID"));
        row.DefaultColor = false;
        row.ColorRed = text.red();
        row.ColorGreen = text.green();
        row.ColorBlue = text.blue();
        row.DefaultBackgroundColor = true;
        added |= appendLineMapLineTextColor(dm, row);
    }
    // Nothing was appended, so there is nothing to save.
    if (!added)
        return Result::success();
    const Result saved = dm.saveLineMapLineTextColor();
    if (saved)
        return saved;
    Result failed = cannotWrite(
        QCoreApplication::translate("Import", "%1 could not be saved.").arg(dm.cdsLineMapLineTextColor.fileName()));
    failed.messages += saved.messages;
    return failed;
}

// plural(1, "stop", "stops") gives "1 stop"; plural(3, ...) gives "3 stops".
QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

// Type-not-chosen routes are counted per route type. The other two reasons keep each route's name,
// repeats included.
SkippedRouteGroups groupSkippedRoutes(const QList<SkippedRoute> &skipped)
{
    SkippedRouteGroups groups;
    for (const SkippedRoute &s : skipped) {
        switch (s.reason) {
        case SkippedRoute::TypeNotChosen:
            ++groups.notChosen[s.routeType];
            break;
        case SkippedRoute::NoTrips:
            groups.withoutTrips.append(s.name);
            break;
        case SkippedRoute::TooFewStops:
            groups.tooFewStops.append(s.name);
            break;
        }
    }
    return groups;
}

// Up to ten names are joined in full. With 13 names, the first ten are followed by " and 3 more".
// A given `more` must carry a %1 for the count left out.
QString someNames(const QStringList &names, const QString &more)
{
    constexpr int kShown = 10;
    if (names.size() <= kShown)
        return names.join(QStringLiteral(", "));
    const QString rest = more.isEmpty() ? QStringLiteral(" and %1 more") : more;
    return names.mid(0, kShown).join(QStringLiteral(", ")) + rest.arg(names.size() - kShown);
}

Result writeImportedProject(const ImportedNetwork &network, const ImportRequest &request, ImportSummary &summary)
{
    summary = {};
    Result result = checkImportTarget(request.projectFile, request.replace);
    if (!result)
        return result;
    const QFileInfo target(request.projectFile);
    const QString folder = target.absolutePath();
    const QString parent = QFileInfo(folder).absolutePath();
    // Folders are made up to the parent only. The target folder itself comes into being by the
    // final rename.
    MadeFolders made(parent);
    if (!made.ok())
        return cannotWrite(
            QCoreApplication::translate("Import", "the folder %1 cannot be made.").arg(shownPath(parent)));
    // Built as a hidden ".name.import-XXXXXX" folder in the same parent, so the final move is a
    // rename within one folder. On any early return, this folder and the made parents are removed
    // by their destructors.
    QTemporaryDir building(
        QDir(parent).filePath(QLatin1Char('.') + QFileInfo(folder).fileName() + QStringLiteral(".import-XXXXXX")));
    if (!building.isValid())
        return cannotWrite(QCoreApplication::translate("Import", "no folder can be made in %1 (%2).")
                               .arg(shownPath(parent), building.errorString()));
    // A temporary folder is for its owner only; the project folder it becomes is like any other.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::error_code ignored;
    std::filesystem::permissions(fsPath(building.path()), std::filesystem::perms::all & ~std::filesystem::perms(mask),
                                 ignored);

    // The program's own routines write every file, as if the user had made the project.
    Tdm1 dm;
    dm.state.programDirectory = request.programDirectory;
    // The project file gets the target's file name but lies in the building folder until the move.
    Result created = dm.createProject(QDir(building.path()).filePath(target.fileName()));
    if (!created) {
        Result failed =
            cannotWrite(QCoreApplication::translate("Import", "its project file or preferences could not be saved."));
        failed.messages += created.messages;
        return failed;
    }
    result.messages += created.messages;
    if (!result.take(writeTables(dm, network)))
        return result;

    if (request.firstMap) {
        bool stopped = false;
        // Each check asks the progress callback with drawingMap set. Once it answers false,
        // `stopped` stays true and the callback is not asked again. Without a callback, drawing is
        // never cancelled.
        const auto cancelled = [&] {
            if (!stopped && request.progress) {
                ImportProgress drawing;
                drawing.drawingMap = true;
                stopped = !request.progress(drawing);
            }
            return stopped;
        };
        const Result map = request.firstMap(dm, request.maxMapSize, cancelled);
        // A cancel discards the drawn map, and nothing is moved into place.
        if (stopped)
            return Result::failure(Failure::Cancelled, importCancelledMessage());
        // Text colours go only onto maps that were drawn, since their rows come from the lines on
        // those maps.
        if (map.ok && !result.take(colourLineNames(dm, network)))
            return result;
        summary.mapDrawn = map.ok;
        summary.mapNote = map.messages;
        summary.mapWarnings = map.warnings;
        // A failure's first message gets the prefix, so "too large" becomes "No map was drawn: too
        // large". A failure without any message gets the default note.
        if (!map.ok && !summary.mapNote.isEmpty())
            summary.mapNote.first().prepend(mapNotDrawnPrefix());
        else if (!map.ok)
            summary.mapNote = {noMapDrawnMessage()};
    } else {
        summary.mapNote = {noMapDrawnMessage()};
    }

    // The move comes last, so any failure before it leaves the target folder as it was.
    if (!result.take(moveIntoPlace(building.path(), folder, parent)))
        return result;
    // The built folder now lives at the target, and the folders made on the way are part of the
    // result.
    building.setAutoRemove(false);
    made.keep();

    // The web loader page names the project's folder: now the folder it lives in.
    dm.state.projectFilePath = target.absoluteFilePath();
    dm.state.projectDirectory = folder;
    dm.WriteWebLoader();

    summary.projectFile = target.absoluteFilePath();
    summary.stations = int(network.stations.size());
    summary.lines = int(network.lines.size());
    summary.sourceStops = network.sourceStops;
    summary.foldedStretches = network.foldedStretches;
    summary.postGroups = network.postGroups;
    summary.postsMerged = network.postsMerged;
    summary.skipped = network.skipped;
    return result;
}

Result importNetwork(const ImportRequest &request, ImportSummary &summary)
{
    // The summary is reset so no counts from an earlier import remain.
    summary = {};
    // Before a long read: a target that cannot take the project fails at once.
    Result result = checkImportTarget(request.projectFile, request.replace);
    if (!result)
        return result;
    ImportedNetwork network;
    const QString source = importSourcePath(request.source);
    // A line graph is read in one go, with progress reported once before and once after. A false
    // answer from the callback either time cancels the import.
    if (importSourceKind(source) == ImportSourceKind::LineGraph) {
        const QString name = QFileInfo(source).fileName();
        const qint64 size = QFileInfo(source).size();
        if (request.progress && !request.progress({name, 0, 0, size}))
            return Result::failure(Failure::Cancelled, importCancelledMessage());
        result = readLineGraphFile(source, network);
        if (result && request.progress && !request.progress({name, 0, size, size}))
            return Result::failure(Failure::Cancelled, importCancelledMessage());
    } else {
        result = readGtfsFeed(source, request.routeTypes, network, request.progress, request.mergePosts);
    }
    if (!result)
        return result;
    Result written = writeImportedProject(network, request, summary);
    // Messages from reading come before those from writing.
    written.messages = result.messages + written.messages;
    return written;
}

QStringList ImportSummary::describe() const
{
    // Adds a line only where its count applies. The sources' stop count is shown only when
    // stations stand for more stops than their own number, and the map note always comes last.
    QStringList out;
    out.append(
        QStringLiteral("Imported %1 and %2 into %3.")
            .arg(plural(stations, "station", "stations"), plural(lines, "line", "lines"), shownPath(projectFile)));
    if (sourceStops > stations)
        out.append(
            QStringLiteral("The stations stand for %1 of the source.").arg(plural(sourceStops, "stop", "stops")));
    // Merged post groups and groups kept apart get different sentences. Kept-apart groups also
    // name --merge-posts and the distance used.
    if (postGroups > 0 && postsMerged)
        out.append(
            postGroups == 1
                ? QStringLiteral("Stop posts merged: the posts of 1 stop are now one station.")
                : QStringLiteral("Stop posts merged: the posts of %1 stops are now one station each.").arg(postGroups));
    else if (postGroups > 0)
        out.append(QStringLiteral("Stop posts kept apart: %1 of stops named alike but for a number, within %2 m "
                                  "(--merge-posts makes each group one station).")
                       .arg(plural(postGroups, "group", "groups"))
                       .arg(kStopPostDistanceMetres));
    if (foldedStretches > 0)
        out.append(QStringLiteral("Express stretches folded into the way through the stations they pass: %1.")
                       .arg(foldedStretches));
    const SkippedRouteGroups groups = groupSkippedRoutes(skipped);
    if (!groups.notChosen.isEmpty()) {
        QStringList types;
        // Gives one entry per route type: its name, its code and how many of its routes were left
        // out.
        for (auto it = groups.notChosen.cbegin(); it != groups.notChosen.cend(); ++it)
            types.append(QStringLiteral("%1 (%2): %3")
                             .arg(routeTypeName(it.key()))
                             .arg(it.key())
                             .arg(plural(it.value(), "route", "routes")));
        out.append(QStringLiteral("Skipped, of a route type not chosen: %1.").arg(types.join(QStringLiteral("; "))));
    }
    if (!groups.withoutTrips.isEmpty())
        out.append(QStringLiteral("Skipped, without trips: %1.").arg(someNames(groups.withoutTrips)));
    if (!groups.tooFewStops.isEmpty())
        out.append(QStringLiteral("Skipped, serving fewer than two stations: %1.").arg(someNames(groups.tooFewStops)));
    out += mapNote;
    return out;
}

} // namespace corvetta
