#include "storage/tdm1.h"

#include "base/prompts.h"
#include "base/result.h"
#include "storage/ptf.h"
#include "storage/savefile.h"

#include "storage/linemapprefsfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringConverter>

#include <optional>

namespace corvetta {

namespace {

// Files written before the offsets were renamed carry LineDistanceH/LineDistanceV in their
// header line: the file's bytes with only that line changed (the rows stay byte for byte),
// or nothing when the file has the new names.
std::optional<QByteArray> renamedOffsetColumns(const QByteArray &bytes)
{
    return withHeaderLine(bytes, [](QByteArray header) -> std::optional<QByteArray> {
        if (!header.contains("LineDistanceH"))
            return std::nullopt;
        return header.replace("LineDistanceH", "OffsetX").replace("LineDistanceV", "OffsetY");
    });
}

} // namespace

namespace {

// `catalogue` is the data module's table of the file; `table` has its schema.
Result loadPerMapFile(Tdm1 &dm, const Table &catalogue, Table &table, int lineMapId, bool renameOffsets)
{
    const QString path = dm.projectFile(catalogue.fileNameFor(lineMapId));
    // The rows of the map read before must never stay behind under this map's ID, not even
    // when this map's file turns out to be unreadable.
    table.clear();
    if (!QFileInfo::exists(path))
        return Result::success();
    Result loaded;
    const auto bytes = dm.readFileBytes(path);
    const auto renamed = renameOffsets && bytes ? renamedOffsetColumns(bytes.value) : std::nullopt;
    if (renamed) {
        // Converted once in the file, unless the project is only being read.
        if (!dm.state.leaveFilesAlone)
            writeWholeFile(path, *renamed);
        loaded = loadTableFromPTFBytes(*renamed, path, table);
    } else {
        loaded = bytes ? loadTableFromPTFBytes(bytes.value, path, table) : Result::failure(bytes.kind);
    }
    if (!loaded)
        loaded.fail(QCoreApplication::translate("Project", "Error loading the file %1!").arg(path));
    return loaded;
}

} // namespace

Result Tdm1::LoadLineMapStations(int lineMapId)
{
    return LoadLineMapStations(lineMapId, cdsLineMapStations);
}

Result Tdm1::LoadLineMapStations(int lineMapId, Table &into)
{
    return loadPerMapFile(*this, cdsLineMapStations, into, lineMapId, false);
}

Result Tdm1::LoadLineMapStationPrefs(int lineMapId)
{
    return LoadLineMapStationPrefs(lineMapId, cdsLineMapIndividualStationPrefs);
}

Result Tdm1::LoadLineMapStationPrefs(int lineMapId, Table &into)
{
    return loadPerMapFile(*this, cdsLineMapIndividualStationPrefs, into, lineMapId, true);
}

Result Tdm1::LoadLineMapMultiStationPrefs(int lineMapId)
{
    return LoadLineMapMultiStationPrefs(lineMapId, cdsLineMapIndividualMultiStationPrefs);
}

Result Tdm1::LoadLineMapMultiStationPrefs(int lineMapId, Table &into)
{
    return loadPerMapFile(*this, cdsLineMapIndividualMultiStationPrefs, into, lineMapId, true);
}

// --- opening a project ------------------------------------------------------------------

namespace {

// Windows-1252 for the bytes 0x80-0x9F; every other byte is the Latin-1 code point. The five
// bytes the code page leaves undefined keep their C1 code point, as the system does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

// The text of a file written by an older version: by its byte-order mark when it has one,
// else in the Windows code page those versions wrote.
std::optional<QString> decodeLegacyText(const QByteArray &bytes)
{
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    return decodeWindows1252(bytes);
}

QByteArray utf8WithCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool convertFileToUtf8(const QString &path)
{
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return false;
    const auto text = decodeLegacyText(bytes.value);
    if (!text)
        return false;
    const QByteArray converted = utf8WithCrLf(*text);
    return converted == bytes.value || writeWholeFile(path, converted).ok;
}

bool copyOver(const QString &from, const QString &to)
{
    const auto bytes = readWholeFile(from);
    return bytes && writeWholeFile(to, bytes.value).ok;
}

QString backupName(const QString &file, int generation)
{
    return file + QStringLiteral(".bak") + QString::number(generation);
}

} // namespace

bool Tdm1::needsAnsiConversion(const QString &progVersion, const QString &progName)
{
    if (progVersion.isEmpty())
        return false;
    const QStringList parts = progVersion.split(QLatin1Char('.'));
    if (parts.size() == 1)
        return parts[0] == QLatin1String("0") || parts[0] == QLatin1String("1");
    if (parts.size() > 3)
        return false;
    if (parts[0] == QLatin1String("0"))
        return true;
    if (parts[0] != QLatin1String("1"))
        return false;
    // Compared as text on purpose: "10" counts as older than "5".
    const QString newestOld = progName.contains(QLatin1String("Corvetta")) ? QStringLiteral("2") : QStringLiteral("5");
    return QString::compare(parts[1], newestOld, Qt::CaseSensitive) <= 0;
}

bool Tdm1::rotatingBackup(const QString &file, int generations)
{
    bool ok = true;
    for (int k = generations; k >= 2; --k) {
        if (QFileInfo::exists(backupName(file, k - 1)))
            ok = copyOver(backupName(file, k - 1), backupName(file, k)) && ok;
    }
    if (QFileInfo::exists(file))
        ok = copyOver(file, backupName(file, 1)) && ok;
    return ok;
}

namespace {

// Rewrites the text files of a project written by an older version as UTF-8, keeping three
// generations of backups. Fails when a file could not be converted; a backup that could not
// be made is reported and the conversion goes on. A project that is only being read is
// converted in memory: no file is written, no backup made.
Result convertProjectToUtf8(Tdm1 &dm)
{
    Result result;
    if (dm.state.leaveFilesAlone) {
        for (const Table *table :
             {&dm.cdsDayGroups, &dm.cdsLines, &dm.cdsLineMapPrefs, &dm.cdsLineMaps, &dm.cdsPrefs, &dm.cdsStations}) {
            const auto bytes = readWholeFile(dm.projectFile(table->fileName()));
            if (!bytes)
                continue;
            const auto text = decodeLegacyText(bytes.value);
            if (!text)
                return result.fail();
            dm.state.filesInMemory.insert(table->fileName(), utf8WithCrLf(*text));
        }
        return result.tell(Tdm1::convertedInMemoryNote());
    }
    // The files that hold texts; the others hold only numbers.
    for (const Table *table :
         {&dm.cdsDayGroups, &dm.cdsLines, &dm.cdsLineMapPrefs, &dm.cdsLineMaps, &dm.cdsPrefs, &dm.cdsStations}) {
        const QString path = dm.projectFile(table->fileName());
        if (!QFileInfo::exists(path))
            continue;
        if (!Tdm1::rotatingBackup(path))
            result.tell(QCoreApplication::translate("Project", "Error when creating the backup file for %1").arg(path));
        if (!convertFileToUtf8(path))
            return result.fail();
    }
    if (!Tdm1::rotatingBackup(dm.state.projectFilePath))
        result.tell(QCoreApplication::translate("Project", "Error when creating the backup file for %1")
                        .arg(dm.state.projectFilePath));
    // Recording this program in the header keeps the question from being asked again. Its
    // failure is reported but does not stop the opening.
    result.messages += dm.WriteProjectHeader().messages;
    return result;
}

Result loadOptionalFile(Tdm1 &dm, Table &table, const QString &message)
{
    return loadOptionalTable(dm, table, message, table.fileName());
}

const char *const kFileNotFound = QT_TRANSLATE_NOOP("Project", "File %1 not found");

} // namespace

Result loadOptionalTable(Tdm1 &dm, Table &table, const QString &message, const QString &shownName)
{
    table.clear();
    const QString path = dm.projectFile(table.fileName());
    if (!QFileInfo::exists(path))
        return Result::success();
    Result loaded = dm.loadTableFile(path, table);
    if (!loaded)
        loaded.fail(message.arg(shownName));
    return loaded;
}

Result Tdm1::loadPrefs()
{
    const QString name = cdsPrefs.fileName();
    const QStringList defaults = {QStringLiteral("ProjectName=") + QFileInfo(state.projectFilePath).fileName()};
    const QString path = projectFile(name);
    const bool inProject = QFileInfo::exists(path);
    if (!mergeTableFile(inProject ? path : programFile(kDefaultPrefsFile), cdsPrefs, defaults))
        return Result::failure(QCoreApplication::translate("Project", "Preferences file (%1) not found").arg(name));
    if (inProject)
        return Result::success();
    // The installed defaults carry no project name; the project's own file name is the one
    // a new project gets too.
    if (cdsPrefs.isEmpty() || cdsPrefs.textValue(0, QStringLiteral("ProjectName")).isEmpty())
        SetProjectName();
    // A project without its preferences file gets one; opening rewrites nothing else, so the
    // header is left as the project's own program wrote it.
    if (state.leaveFilesAlone)
        return Result::success();
    if (const Result written = SaveTableToPTF(path, cdsPrefs); !written)
        return Result::failure(
            written.because(QCoreApplication::translate("Project", "Error saving the preferences file %1").arg(name)));
    return Result::success();
}

Result Tdm1::checkProjectFolderWritable() const
{
    if (state.projectDirectory.isEmpty() || QFileInfo(state.projectDirectory).isWritable())
        return Result::success();
    return Result::failure(
        QCoreApplication::translate("Project", "The project folder is read-only: changes cannot be saved."));
}

Result Tdm1::loadStations()
{
    return loadOptionalFile(*this, cdsStations, QCoreApplication::translate("Project", "Station-file %1 not found"));
}

Result Tdm1::loadLines()
{
    return loadOptionalFile(*this, cdsLines, QCoreApplication::translate("Project", "Line-file %1 not found"));
}

Result Tdm1::loadNewStations()
{
    return loadOptionalTable(*this, cdsNewStations,
                             QCoreApplication::translate("Project", "File %1 (new stations) not found"),
                             QLatin1Char('(') + cdsNewStations.fileName() + QLatin1Char(')'));
}

Result Tdm1::loadLineStations()
{
    return loadOptionalFile(*this, cdsLineStations,
                            QCoreApplication::translate("Project", "File %1 (lines-stations connections) not found"));
}

Result Tdm1::loadLineGraphic()
{
    return loadOptionalFile(*this, cdsLineGraphic,
                            QCoreApplication::translate("Project", "File %1 (line-graphic) not found"));
}

Result Tdm1::loadLineMaps()
{
    return loadOptionalFile(*this, cdsLineMaps,
                            QCoreApplication::translate("Project", "File %1 (line-maps) not found"));
}

Result Tdm1::loadLineMapLines()
{
    const QString name = cdsLineMapLines.fileName();
    cdsLineMapLines.clear();
    const QString path = projectFile(name);
    if (!QFileInfo::exists(path))
        return Result::success();
    const QStringList defaults = {QStringLiteral("VehicleDefaultColor=true"), QStringLiteral("VehicleColorRed=0"),
                                  QStringLiteral("VehicleColorGreen=0"), QStringLiteral("VehicleColorBlue=0")};
    if (mergeTableFile(path, cdsLineMapLines, defaults))
        return Result::success();
    return Result::failure(QCoreApplication::translate("Project", kFileNotFound).arg(name));
}

Result Tdm1::loadLineMapLineSections()
{
    return loadOptionalFile(*this, cdsLineMapLineSections, QCoreApplication::translate("Project", kFileNotFound));
}

Result Tdm1::loadLineMapLineConnections()
{
    return loadOptionalFile(*this, cdsLineMapLineConnections, QCoreApplication::translate("Project", kFileNotFound));
}

Result Tdm1::loadLineMapLineTextTables()
{
    Result result;
    result.take(
        loadOptionalFile(*this, cdsLineMapLineTextVisible, QCoreApplication::translate("Project", kFileNotFound)));
    result.take(
        loadOptionalFile(*this, cdsLineMapLineTextColor, QCoreApplication::translate("Project", kFileNotFound)));
    result.take(
        loadOptionalFile(*this, cdsLineMapLineTextOffset, QCoreApplication::translate("Project", kFileNotFound)));
    return result;
}

Result Tdm1::loadStationPositions()
{
    return loadOptionalFile(*this, cdsStationPositions,
                            QCoreApplication::translate("Project", "File %1 (station-positions) not found"));
}

Result Tdm1::loadLineEdges()
{
    return loadOptionalFile(*this, cdsLineEdges,
                            QCoreApplication::translate("Project", "File %1 (line-edges) not found"));
}

QString Tdm1::convertedInMemoryNote()
{
    return QCoreApplication::translate("Project",
                                       "The project was written by an older version of the program. Its texts were "
                                       "converted to UTF-8 in memory only; its files are left as they are (opening "
                                       "it in the program converts them).");
}

QString Tdm1::conversionQuestion()
{
    return QCoreApplication::translate("Project", "ANSI conversion to Unicode and load project?") +
           QStringLiteral("\r\n\r\n") +
           QCoreApplication::translate("Project", "See manual, chapter \"2.2. Open an existing project\"");
}

Result Tdm1::openProjectFile(const QString &projectFilePath)
{
    Result result;
    cdsProject.clear();
    state.filesInMemory.clear();
    // A save of several files that a killed program left half done is undone first, so that the
    // project is as it was before that save (left alone, it is read so, in memory).
    const QString folder = QFileInfo(projectFilePath).absolutePath();
    if (state.leaveFilesAlone)
        restoreInterruptedSave(folder, &state.filesInMemory);
    else if (const Result restored = restoreInterruptedSave(folder); !restored)
        result.tell(QCoreApplication::translate("Project", "The last save of the project was cut short and cannot be "
                                                           "undone, so some of its files may not fit together: %1")
                        .arg(restored.reason));
    if (!result.take(LoadTableFromPTF(projectFilePath, cdsProject)))
        result.tell(QCoreApplication::translate("Project", "Project-file %1 not found").arg(projectFilePath));
    // A project file that could not be read still opens the project.
    result.ok = true;
    const bool hasHeader = !cdsProject.isEmpty();
    state.maxDriveMinutes = hasHeader ? cdsProject.intValue(0, QStringLiteral("MaxDriveMinutes")) : 0;

    const QFileInfo info(projectFilePath);
    state.projectFilePath = projectFilePath;
    state.projectDirectory = info.absolutePath();
    state.saveDialogFileName = projectFilePath;

    const QString progVersion = hasHeader ? cdsProject.textValue(0, QStringLiteral("ProgVersion")) : QString();
    const QString progName = hasHeader ? cdsProject.textValue(0, QStringLiteral("ProgName")) : QString();
    m_conversionPending = needsAnsiConversion(progVersion, progName);
    return result;
}

QString Tdm1::pendingQuestion() const
{
    // Converting in memory changes nothing the user keeps: there is nothing to ask.
    return m_conversionPending && !state.leaveFilesAlone ? conversionQuestion() : QString();
}

ResultOf<ProjectWindowState> Tdm1::loadOpenedProject(bool convert)
{
    if (m_conversionPending) {
        m_conversionPending = false;
        if (!state.leaveFilesAlone && !convert) {
            cdsProject.clear();
            state.projectFilePath.clear();
            return Result::failure(Failure::Cancelled);
        }
        Result converted = convertProjectToUtf8(*this);
        if (!converted) {
            converted.tell(
                QCoreApplication::translate("Project", "Error converting files from ASCII to Unicode (UTF8)!"));
            cdsProject.clear();
            state.projectFilePath.clear();
            return converted;
        }
        converted.take(loadProjectTables());
        return {converted, windowState()};
    }
    return {loadProjectTables(), windowState()};
}

ProjectWindowState Tdm1::windowState() const
{
    ProjectWindowState shown;
    if (state.projectFilePath.isEmpty())
        return shown;
    shown.projectOpen = true;
    shown.title = projectWindowTitle(QFileInfo(state.projectFilePath).fileName());
    shown.steps[StepProjectOptions] = shown.steps[StepStations] = true;
    const auto hasFile = [this](const Table &table) { return QFileInfo::exists(projectFile(table.fileName())); };
    shown.steps[StepLines] = hasFile(cdsStations);
    shown.steps[StepAssignStations] = hasFile(cdsLines);
    shown.steps[StepLineMaps] = hasFile(cdsLineStations);
    return shown;
}

Result Tdm1::loadProjectTables()
{
    // A file that cannot be read is reported and the next one read all the same: the project
    // opens with what could be read.
    Result result;
    result.messages += loadPrefs().messages;
    result.messages += loadStations().messages;
    result.messages += loadLines().messages;
    result.messages += loadNewStations().messages;
    result.messages += loadLineStations().messages;
    result.messages += loadLineGraphic().messages;
    result.messages += loadStationPositions().messages;
    result.messages += loadLineEdges().messages;

    const QString mapPrefs = projectFile(cdsLineMapPrefs.fileName());
    result.messages +=
        LoadLineMapPrefsTable(*this, QFileInfo::exists(mapPrefs) ? mapPrefs : programFile(cdsLineMapPrefs.fileName()))
            .messages;
    result.messages += loadLineMaps().messages;
    result.messages += loadLineMapLines().messages;
    result.messages += loadLineMapLineSections().messages;
    result.messages += loadLineMapLineConnections().messages;
    result.messages += loadLineMapLineTextTables().messages;
    return result;
}

ResultOf<ProjectWindowState> Tdm1::LoadProject(const QString &projectFilePath, Prompts *prompts)
{
    ResultOf<ProjectWindowState> result = openProjectFile(projectFilePath);
    const QString question = pendingQuestion();
    const ResultOf<ProjectWindowState> loaded =
        loadOpenedProject(!question.isEmpty() && prompts && prompts->confirm(question));
    result.take(loaded);
    result.value = loaded.value;
    return result;
}

Result Tdm1::NewProject()
{
    // Missing default files are reported; the new project starts with empty tables then.
    Result result;
    cdsProject.clear();
    const QString header = programFile(kDefaultProjectFile);
    if (!result.take(LoadTableFromPTF(header, cdsProject)))
        result.tell(QCoreApplication::translate("Project", "Project-file %1 not found").arg(header));
    state.maxDriveMinutes = cdsProject.isEmpty() ? 0 : cdsProject.intValue(0, QStringLiteral("MaxDriveMinutes"));

    const QStringList defaults = {QStringLiteral("ProjectName=") + QFileInfo(state.projectFilePath).fileName()};
    if (!MergeTableFromPTF(programFile(kDefaultPrefsFile), cdsPrefs, defaults))
        result.tell(QCoreApplication::translate("Project", "Preferences file (%1) not found").arg(cdsPrefs.fileName()));
    result.ok = true;

    for (Table *table :
         {&cdsStations, &cdsLines, &cdsNewStations, &cdsLineStations, &cdsLineGraphic, &cdsLineMaps, &cdsLineMapPrefs,
          &cdsLineMapLines, &cdsLineMapLineSections, &cdsLineMapLineConnections, &cdsLineMapLineTextVisible,
          &cdsLineMapLineTextColor, &cdsLineMapLineTextOffset, &cdsStationPositions, &cdsLineEdges})
        table->clear();
    return result;
}

} // namespace corvetta
