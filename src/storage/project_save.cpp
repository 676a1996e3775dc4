/*
 * Writes a project's tables to their files and creates new projects. Each table save applies a
 * sort order when one is given, writes the table, and records in the table whether its rows stayed
 * unwritten. The outcome then goes through refreshHeader, which writes the project header file as
 * long as no header write has succeeded yet (state.projectHeaderWritten). createProject resets the
 * tables through NewProject, points the state at the new file, then writes the header, the
 * preferences and the web loader page in that order.
 */
#include "storage/tdm1.h"

#include "corvetta_version.h"
#include "storage/ptf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace corvetta {

namespace {

// The edition label written into project files; no reader depends on it.
constexpr const char *kEditionLabel = "Linux";

// A text placed inside a double-quoted HTML attribute.
QString escapeHtmlAttribute(const QString &text)
{
    // Each character is copied or replaced on its own, so an '&' produced by one replacement is
    // never escaped again. The reserve is only a lower bound, since escapes make the text longer.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Saves a table after putting it into the given sort order (empty: keep the current one).
Result saveInOrder(Table &table, const QString &path, const QString &order = QString())
{
    if (!order.isEmpty())
        table.setSortOrder(order);
    Result written = SaveTableToPTF(path, table);
    // A failed write leaves the flag set and a successful one clears it, so the table always
    // reflects its last save.
    table.setUnwrittenRows(!written.ok);
    return written;
}

// The address of the viewer opened on the project folder. The folder travels as one query
// value: its file address is encoded once more so that a '&', '#' or '%' in a folder name
// stays part of the value, and the viewer decodes it back.
QString webLoaderViewerAddress(const QString &programDirectory, const QString &projectDirectory)
{
    // FullyEncoded turns spaces and other unsafe characters of the install path into %XX escapes.
    const QString viewer =
        QUrl::fromLocalFile(QDir(programDirectory).filePath(QStringLiteral("CorvettaView/index.htm")))
            .toString(QUrl::FullyEncoded);
    // cleanPath drops any trailing slash and one is added back, so "/home/u/maps/" and
    // "/home/u/maps" both become "/home/u/maps/".
    const QString folder =
        QUrl::fromLocalFile(QDir::cleanPath(projectDirectory) + QLatin1Char('/')).toString(QUrl::FullyEncoded);
    return viewer + QStringLiteral("?publicsql_path=") + QString::fromLatin1(QUrl::toPercentEncoding(folder, "/:"));
}

} // namespace

// Existing fields of row 0 that are not set below keep their values; the ones set here are
// overwritten on every call.
Result Tdm1::WriteProjectHeader()
{
    // Row 0 holds the header, so an empty table gets one row before anything is set.
    if (cdsProject.isEmpty())
        cdsProject.append(cdsProject.newRow());
    Row row = cdsProject.row(0);
    // The fields are set on this fetched row and stored back into the table all at once by the
    // update below.
    const auto set = [&](const char *field, const QVariant &v) { cdsProject.set(row, QLatin1String(field), v); };
    set("DataStandard", QStringLiteral("Kestrova Pro"));
    set("DataVersion", QStringLiteral("1.0.1"));
    set("PTFVersion", QStringLiteral("1.0"));
    set("ProgName", QString::fromLatin1(kProgramName));
    set("ProgVersion", QString::fromLatin1(kProgramVersion));
    set("ProgType", QString::fromLatin1(kEditionLabel));
    set("MaxDriveMinutes", state.maxDriveMinutes);
    set("LastSave", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    cdsProject.update(0, row);

    // The message is built before the path check, so an empty path gives it an empty %1.
    const QString message =
        QCoreApplication::translate("Project", "Error saving the project file %1").arg(state.projectFilePath);
    // The in-memory header is already updated at this point, even when there is no file to write
    // it to.
    if (state.projectFilePath.isEmpty())
        return Result::failure(message);
    if (const Result written = SaveTableToPTF(state.projectFilePath, cdsProject); !written)
        return Result::failure(written.because(message));
    // The flag is set only after a successful write, so refreshHeader keeps trying after a failed
    // one.
    state.projectHeaderWritten = true;
    return Result::success();
}

void Tdm1::SetProjectName()
{
    if (cdsPrefs.isEmpty())
        cdsPrefs.append(cdsPrefs.newRow());
    // The name is the file name without its folder, e.g. "/home/u/city.prj" gives "city.prj".
    cdsPrefs.setValue(0, QStringLiteral("ProjectName"), QFileInfo(state.projectFilePath).fileName());
}

Result Tdm1::WriteWebLoader()
{
    const QString address = webLoaderViewerAddress(state.programDirectory, state.projectDirectory);
    // The address goes through attribute escaping, so a '&' or '"' in it cannot end or break the
    // src value.
    const QStringList lines = {
        QStringLiteral("<!doctype html>"),
        QStringLiteral("<html lang=\"en\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral("<meta name=\"viewport\" content=\"width = device-width, initial-scale = 1.0\" /> "),
        QStringLiteral("<title>Corvetta Loader</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<frameset rows=\"100%,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">"),
        QStringLiteral("<frame src=\"") + escapeHtmlAttribute(address) +
            QStringLiteral("\" name=\"Corvetta Anwendungen\" scrolling=\"auto\" noresize >"),
        QStringLiteral("<frame scrolling=\"no\" noresize >"),
        QStringLiteral("</frameset>"),
        QStringLiteral("<body>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // The page starts with a UTF-8 byte-order mark, and every line ends with CRLF, including the
    // last.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    // Its failure has no words of its own: the project options say it.
    return writeWholeFile(projectFile(kWebLoaderFile), bytes);
}

// A failed table save is passed through unchanged, and the header is left unwritten.
Result Tdm1::refreshHeader(const Result &written)
{
    if (!written)
        return written;
    // The header's failure messages are added to a result that still reports the table as saved.
    Result result;
    // The table is saved all the same when the header cannot be: that is only reported.
    if (!state.projectHeaderWritten)
        result.messages += WriteProjectHeader().messages;
    return result;
}

Result Tdm1::savePrefs()
{
    const QString name = cdsPrefs.fileName();
    // The failure keeps the writer's reason and adds which preferences file was being saved.
    if (const Result written = SaveTableToPTF(projectFile(name), cdsPrefs); !written)
        return Result::failure(
            written.because(QCoreApplication::translate("Project", "Error saving the preferences file %1").arg(name)));
    return refreshHeader(Result::success());
}

Result Tdm1::saveNewStations()
{
    // No order is given, so the table is written in its current sort order.
    return refreshHeader(saveInOrder(cdsNewStations, projectFile(cdsNewStations.fileName())));
}

Result Tdm1::saveLineStations()
{
    return refreshHeader(saveInOrder(cdsLineStations, projectFile(cdsLineStations.fileName())));
}

Result Tdm1::saveLineGraphic()
{
    return refreshHeader(saveInOrder(cdsLineGraphic, projectFile(cdsLineGraphic.fileName())));
}

Result Tdm1::saveLineMaps()
{
    return refreshHeader(saveInOrder(cdsLineMaps, projectFile(cdsLineMaps.fileName())));
}

Result Tdm1::saveLineMapPrefs()
{
    return refreshHeader(saveInOrder(cdsLineMapPrefs, projectFile(cdsLineMapPrefs.fileName())));
}

Result Tdm1::saveLineMapLines()
{
    return refreshHeader(saveInOrder(cdsLineMapLines, projectFile(cdsLineMapLines.fileName())));
}

Result Tdm1::saveLineMapLineSections()
{
    return refreshHeader(saveInOrder(cdsLineMapLineSections, projectFile(cdsLineMapLineSections.fileName())));
}

Result Tdm1::saveLineMapLineConnections()
{
    return refreshHeader(saveInOrder(cdsLineMapLineConnections, projectFile(cdsLineMapLineConnections.fileName())));
}

Result Tdm1::saveLineMapStations(int lineMapId)
{
    return saveLineMapStations(lineMapId, cdsLineMapStations);
}

// The file name comes from the member table for lineMapId, and the rows come from `from`, so a
// caller can write another table under that map's file.
Result Tdm1::saveLineMapStations(int lineMapId, Table &from)
{
    return refreshHeader(saveInOrder(from, projectFile(cdsLineMapStations.fileNameFor(lineMapId))));
}

Result Tdm1::saveLineMapStationPrefs(int lineMapId)
{
    return saveLineMapStationPrefs(lineMapId, cdsLineMapIndividualStationPrefs);
}

Result Tdm1::saveLineMapStationPrefs(int lineMapId, Table &from)
{
    // Rows are put into this sort order before writing, and the table keeps that order afterwards.
    return refreshHeader(saveInOrder(from, projectFile(cdsLineMapIndividualStationPrefs.fileNameFor(lineMapId)),
                                     QStringLiteral("idxLineIDTypeValue")));
}

Result Tdm1::saveLineMapMultiStationPrefs(int lineMapId)
{
    return saveLineMapMultiStationPrefs(lineMapId, cdsLineMapIndividualMultiStationPrefs);
}

Result Tdm1::saveLineMapMultiStationPrefs(int lineMapId, Table &from)
{
    return refreshHeader(saveInOrder(from, projectFile(cdsLineMapIndividualMultiStationPrefs.fileNameFor(lineMapId)),
                                     QStringLiteral("idxStationID")));
}

Result Tdm1::saveLineMapLineTextVisible()
{
    return refreshHeader(saveInOrder(cdsLineMapLineTextVisible, projectFile(cdsLineMapLineTextVisible.fileName()),
                                     QStringLiteral("idxMapLine")));
}

Result Tdm1::saveLineMapLineTextColor()
{
    return refreshHeader(saveInOrder(cdsLineMapLineTextColor, projectFile(cdsLineMapLineTextColor.fileName()),
                                     QStringLiteral("idxMapLine")));
}

Result Tdm1::saveLineMapLineTextOffset()
{
    return refreshHeader(saveInOrder(cdsLineMapLineTextOffset, projectFile(cdsLineMapLineTextOffset.fileName()),
                                     QStringLiteral("idxMapLine")));
}

Result Tdm1::saveStationPositions()
{
    return refreshHeader(
        saveInOrder(cdsStationPositions, projectFile(cdsStationPositions.fileName()), QStringLiteral("idxStationID")));
}

Result Tdm1::saveLineEdges()
{
    return refreshHeader(saveInOrder(cdsLineEdges, projectFile(cdsLineEdges.fileName()), QStringLiteral("idxEdge")));
}

ResultOf<ProjectWindowState> Tdm1::createProject(const QString &projectFilePath)
{
    const QFileInfo info(projectFilePath);
    // This is an invalid time when the file does not exist yet; it is used later to tell whether
    // this call wrote the file.
    const QDateTime modifiedBefore = info.exists() ? info.lastModified() : QDateTime();
    // NewProject still sees the previous path, so the ProjectName default it merges comes from the
    // old file; SetProjectName below corrects it.
    ResultOf<ProjectWindowState> result = NewProject();
    // A relative path is stored as absolute.
    state.projectFilePath = info.absoluteFilePath();
    state.projectDirectory = info.absolutePath();
    state.saveDialogFileName = state.projectFilePath;
    // The header is written first, so when it succeeds the refreshHeader inside savePrefs finds it
    // written and does not write it again.
    result.take(WriteProjectHeader());
    SetProjectName();
    result.take(savePrefs());
    // WriteWebLoader reports a failure without words, so this message names the file.
    result.take(WriteWebLoader(),
                QCoreApplication::translate("Project", "Error saving the file %1").arg(kWebLoaderFile));
    if (!result) {
        // Without its project file there is no project to work in, however far the rest got.
        const QFileInfo after(state.projectFilePath);
        // The project file counts as not written when it is missing or its modification time is
        // unchanged, e.g. an existing file still showing its old time after a failed header write.
        if (!after.exists() || (modifiedBefore.isValid() && after.lastModified() == modifiedBefore)) {
            state.projectFilePath.clear();
            return result;
        }
    }
    // A new project offers the first two steps only, whatever files lie in its folder.
    result.value.projectOpen = true;
    result.value.title = projectWindowTitle(info.fileName());
    result.value.steps[StepProjectOptions] = result.value.steps[StepStations] = true;
    return result;
}

} // namespace corvetta
