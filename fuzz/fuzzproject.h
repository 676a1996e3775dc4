#pragma once

// What the fuzz targets that open whole projects share: a project folder built from one
// fuzzed input. The input holds files one after the other, each introduced by a line
//
//   #>> <file name>
//
// naming a table file of a project ("stations.ptf", "lms_2.ptf", the project file
// "project.ppr"); the lines up to the next such line are its content. Other names are left
// out, so no input writes anywhere but into the project folder. A project without a project
// file gets a valid one. fuzz/corpus/<target>/ holds sample projects in this form, written
// from project folders by fuzz/projectinput.sh.

#include "base/prompts.h"
#include "storage/tdm1.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace corvetta::fuzz {

// The platform the drawing needs, without a display; the program's default files from the
// build tree.
inline void startApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

inline QString programDirectory()
{
    return QStringLiteral(CORVETTA_FUZZ_DATA_DIR);
}

inline const QRegularExpression &allowedName()
{
    static const QRegularExpression names(QStringLiteral(
        "^(project\\.ppr|prefs|stations|lines|newstations|line_stations|line_graphic|line_maps|line_map_prefs|"
        "line_map_lines|line_map_line_sections|line_map_line_intersections|line_map_line_text_visible|"
        "line_map_line_text_color|line_map_line_text_offset|(lms|lmisp|lmimsp)_[0-9]{1,2})(\\.ptf)?$"));
    return names;
}

// The files of an input: each line "#>> <name>" begins one, which ends at the next such line.
// `fileName` gives the file a name stands for, or nothing for a name that is no file (the part
// is left out). By file; a later file of the same name replaces the earlier.
inline QList<std::pair<QString, QByteArray>> splitInput(const QByteArray &input,
                                                        const std::function<QString(const QString &)> &fileName)
{
    const QByteArray marker("#>> ");
    QList<qsizetype> starts;
    if (input.startsWith(marker))
        starts << 0;
    for (qsizetype p = input.indexOf("\n" + marker); p >= 0; p = input.indexOf("\n" + marker, p + 1))
        starts << p + 1;
    QList<std::pair<QString, QByteArray>> files;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype start = starts[i], end = i + 1 < starts.size() ? starts[i + 1] : input.size();
        qsizetype lineEnd = input.indexOf('\n', start);
        if (lineEnd < 0 || lineEnd > end)
            lineEnd = end;
        const QString name =
            QString::fromUtf8(input.mid(start + marker.size(), lineEnd - start - marker.size())).trimmed();
        const QString file = fileName(name);
        if (file.isEmpty())
            continue;
        const qsizetype contentStart = std::min(lineEnd + 1, end);
        files.removeIf([&](const auto &f) { return f.first == file; });
        files.append({file, input.mid(contentStart, end - contentStart)});
    }
    return files;
}

// The table files and the project file of an input.
inline QList<std::pair<QString, QByteArray>> splitProject(const QByteArray &input)
{
    return splitInput(input, [](const QString &name) {
        if (!allowedName().match(name).hasMatch())
            return QString();
        return name.contains(QLatin1Char('.')) ? name : name + QStringLiteral(".ptf");
    });
}

// A temporary folder for one input: in memory where the system offers it.
inline std::unique_ptr<QTemporaryDir> temporaryFolder()
{
    const QString root =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("corvetta-fuzz-XXXXXX")));
}

// A project folder holding the files of one input, opened in a data module (unless `open` is
// false: open() then opens it).
struct FuzzedProject {
    explicit FuzzedProject(const QByteArray &input, bool open = true)
    {
        dir = temporaryFolder();
        bool hasProjectFile = false;
        for (const auto &[name, bytes] : splitProject(input)) {
            QFile f(QDir(dir->path()).filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
            hasProjectFile = hasProjectFile || name == QLatin1String("project.ppr");
        }
        if (!hasProjectFile) {
            QFile f(QDir(dir->path()).filePath(QStringLiteral("project.ppr")));
            if (f.open(QIODevice::WriteOnly))
                f.write("\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n"
                        "porTables[porTables.length] = new Array(\r\n"
                        "\"DataStandard\",\"DataVersion\",\"PTFVersion\",\"ProgName\",\"ProgVersion\",\"ProgType\","
                        "\"MaxDriveMinutes\",\"LastSave\",\r\n"
                        "\"Kestrova Pro\",\"1.0.1\",\"1.0\",\"Corvetta Rezo\",\"1.3\",\"Linux\",720,"
                        "\"2026-12-13 12:00:00\",\r\n8);\r\n");
        }
        dm.state.programDirectory = programDirectory();
        // An old project is converted (the question answered Yes) only when the input asks.
        prompts.defaultConfirm = input.contains("#>> convert");
        if (open)
            this->open();
    }

    QString projectFile() const { return QDir(dir->path()).filePath(QStringLiteral("project.ppr")); }
    void open() { opened = dm.LoadProject(projectFile(), &prompts); }

    std::unique_ptr<QTemporaryDir> dir;
    ScriptedPrompts prompts;
    Tdm1 dm;
    Result opened;
};

// The IDs of the maps the project lists (at most `most`), in the order of the table.
inline QList<int> mapIds(const Tdm1 &dm, int most)
{
    QList<int> ids;
    const Table &maps = dm.cdsLineMaps;
    for (int r = 0; r < maps.rowCount() && ids.size() < most; ++r)
        if (const int id = maps.intValue(r, QStringLiteral("ID")); id > 0 && !ids.contains(id))
            ids.append(id);
    return ids;
}

// A value as the program reads it: a null as what its kind holds by default, every line break
// of a text (CR LF, LF CR, LF, CR) as one, since the file stores them all as the same break.
inline QString cell(const Table &t, int r, int f)
{
    const QVariant &v = t.value(r, f);
    if (!v.isNull()) {
        const QString s = v.toString();
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const auto at = [&](qsizetype j) { return j < s.size() ? s[j] : QChar(); };
            const QChar c = s[i], next = at(i + 1), afterNext = at(i + 2);
            if (c == u'\r' && next == u'\n')
                ++i;
            else if (c == u'\n' && next == u'\r' && afterNext != u'\n')
                ++i;
            out += c == u'\r' ? QChar(u'\n') : c;
        }
        return out;
    }
    switch (t.fields()[f].kind) {
    case FieldKind::Boolean:
        return QStringLiteral("false");
    case FieldKind::Text:
        return QString();
    default:
        return QStringLiteral("0");
    }
}

// The rows of a table as texts, sorted: two tables hold the same when these are equal.
inline QStringList rowTexts(const Table &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < t.fieldCount(); ++f)
            cells << cell(t, r, f);
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// Texts with control characters spelt out, so that a difference shows.
inline QByteArray shown(const QStringList &texts)
{
    QByteArray out;
    for (const QChar c : texts.mid(0, 6).join(QStringLiteral("; ")))
        out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QByteArray("\\x") + QByteArray::number(c.unicode(), 16)
                                                         : QString(c).toUtf8();
    return out;
}

// Stops the run when two things that must agree do not, saying what each holds.
inline void agree(const QStringList &a, const QStringList &b, const char *what)
{
    if (a == b)
        return;
    std::fprintf(stderr, "fuzz: %s:\n  %s\n  %s\n", what, shown(a).constData(), shown(b).constData());
    std::abort();
}

inline void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace corvetta::fuzz
