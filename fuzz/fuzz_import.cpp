// Imports a timetable feed (a folder, or the same files in a zip archive, or an archive made of
// the input's bytes) and a line graph in GeoJSON, built from one fuzzed input. The input holds
// files one after the other, each introduced by a line
//
//   #>> <file name>
//
// naming a file of a feed (stops.txt, routes.txt, trips.txt, stop_times.txt, shapes.txt), the
// archive "feed.zip" whose bytes are taken as they are, or the line graph "graph.geojson"; the
// lines up to the next such line are its content. A line "#>> zip" packs the feed's files into
// a zip archive instead of a folder ("#>> stored": without compressing them). fuzz/corpus/
// fuzz_import/ holds the test fixtures in this form.
//
// Every input ends in a network or a failure that says why, never a crash or a hang; a feed
// that imports is written as a project, and a failed import leaves nothing behind.

#include "fuzzproject.h"

#include "import/gtfs.h"
#include "import/importer.h"
#include "import/linegraph.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <zip.h>

#include <memory>
#include <utility>

using namespace corvetta;

namespace {

const QStringList kFeedFiles = {QStringLiteral("stops.txt"), QStringLiteral("routes.txt"), QStringLiteral("trips.txt"),
                                QStringLiteral("stop_times.txt"), QStringLiteral("shapes.txt")};

// The files of an input (fuzzproject.h), and the words of the "#>>" lines that name no file.
struct Input {
    QList<std::pair<QString, QByteArray>> files;
    QSet<QString> flags;

    explicit Input(const QByteArray &bytes)
    {
        files = fuzz::splitInput(bytes, [this](const QString &name) {
            if (kFeedFiles.contains(name) || name == QLatin1String("feed.zip") ||
                name == QLatin1String("graph.geojson"))
                return name;
            flags.insert(name);
            return QString();
        });
    }
    bool has(const QString &name) const
    {
        return std::any_of(files.cbegin(), files.cend(), [&](const auto &f) { return f.first == name; });
    }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    fuzz::check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "a source file cannot be written");
}

// The feed's files packed into a zip archive, in a folder inside it as feeds often have.
void writeZip(const QString &path, const Input &input, bool stored)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    fuzz::check(archive != nullptr, "no zip archive can be made");
    for (const auto &[name, bytes] : input.files) {
        if (!kFeedFiles.contains(name))
            continue;
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, ("feed/" + name).toUtf8().constData(), source, 0);
        if (index < 0)
            zip_source_free(source);
        fuzz::check(index >= 0, "a file cannot be packed");
        zip_set_file_compression(archive, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    fuzz::check(zip_close(archive) == 0, "the zip archive cannot be written");
}

QStringList entriesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(dir).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// What a network read from any source holds: IDs 1, 2, 3, ..., lines of two stations or more
// whose stations and stretches are stations of the network, names fit for the project.
void checkNetwork(const ImportedNetwork &net)
{
    fuzz::check(!net.lines.isEmpty(), "a network without lines");
    const auto fit = [](const QString &name) {
        return !name.isEmpty() && name.size() <= kImportedNameLength && name == name.trimmed();
    };
    for (qsizetype i = 0; i < net.stations.size(); ++i)
        fuzz::check(net.stations[i].id == i + 1 && fit(net.stations[i].name), "a station out of order or badly named");
    const auto known = [&net](int id) { return id >= 1 && id <= net.stations.size(); };
    for (qsizetype i = 0; i < net.lines.size(); ++i) {
        const ImportedLine &l = net.lines[i];
        fuzz::check(l.id == i + 1 && fit(l.name) && l.stations.size() >= 2 && l.color.isValid() &&
                        l.textColor.isValid(),
                    "a line out of order, badly named or too short");
        for (int s : l.stations)
            fuzz::check(known(s), "a line's station that is none");
        for (const auto &[a, b] : l.edges)
            fuzz::check(known(a) && known(b) && a != b, "a stretch between stations that are none");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Input input(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const std::unique_ptr<QTemporaryDir> dir = fuzz::temporaryFolder();
    fuzz::check(dir->isValid(), "no temporary folder");
    const QDir root(dir->path());

    // The line graph.
    for (const auto &[name, bytes] : input.files)
        if (name == QLatin1String("graph.geojson")) {
            ImportedNetwork net;
            const Result read = readLineGraph(bytes, net);
            if (read.ok)
                checkNetwork(net);
            else
                fuzz::check(!read.message().isEmpty(), "a line graph failed without saying why");
        }

    // The feed: the archive as given, else its files in a folder or a zip archive.
    QString source;
    if (input.has(QStringLiteral("feed.zip"))) {
        source = root.filePath(QStringLiteral("source/feed.zip"));
        QDir().mkpath(root.filePath(QStringLiteral("source")));
        for (const auto &[name, bytes] : input.files)
            if (name == QLatin1String("feed.zip"))
                writeFile(source, bytes);
    } else if (std::any_of(input.files.cbegin(), input.files.cend(),
                           [](const auto &f) { return kFeedFiles.contains(f.first); })) {
        QDir().mkpath(root.filePath(QStringLiteral("source")));
        if (input.flags.contains(QStringLiteral("zip")) || input.flags.contains(QStringLiteral("stored"))) {
            source = root.filePath(QStringLiteral("source/feed.zip"));
            writeZip(source, input, input.flags.contains(QStringLiteral("stored")));
        } else {
            source = root.filePath(QStringLiteral("source"));
            for (const auto &[name, bytes] : input.files)
                if (kFeedFiles.contains(name))
                    writeFile(root.filePath(QStringLiteral("source/") + name), bytes);
        }
    }
    if (source.isEmpty())
        return 0;
    const QStringList before = entriesBelow(dir->path());

    ImportRequest request;
    request.source = source;
    request.projectFile = root.filePath(QStringLiteral("out/project/net.ppr"));
    request.routeTypes = RouteTypeFilter::all();
    request.mergePosts = size % 2 == 1;
    request.programDirectory = fuzz::programDirectory();
    ImportSummary summary;
    const Result imported = importNetwork(request, summary);
    if (!imported.ok) {
        fuzz::check(!imported.message().isEmpty(), "an import failed without saying why");
        fuzz::check(entriesBelow(dir->path()) == before, "a failed import left something behind");
        return 0;
    }
    fuzz::check(summary.lines >= 1 && QFile::exists(request.projectFile), "an import succeeded without a project");
    // The network once more, read alone, as the project holds it.
    ImportedNetwork net;
    fuzz::check(readGtfsFeed(source, request.routeTypes, net, {}, request.mergePosts).ok,
                "a feed imported once and failed the second time");
    checkNetwork(net);
    fuzz::check(net.stations.size() == summary.stations && net.lines.size() == summary.lines,
                "a feed read twice gave two networks");
    return 0;
}
