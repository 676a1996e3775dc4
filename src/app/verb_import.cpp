/*
 * Runs the import command. It parses the options into an ImportRequest, prints reading progress on
 * standard error, and lets Ctrl+C cancel the import through the progress callback. InterruptGuard
 * installs the SIGINT handler only around importNetwork and then restores the one that was there
 * before. ProgressPrinter's return value tells the importer whether to go on. Messages, summary
 * lines and map warnings all go through PrintingPrompts on standard error. Exit code 0 means
 * imported, 1 means nothing was imported, and 2 means wrong arguments.
 */
#include "app/commandline.h"
#include "app/printingprompts.h"

#include "import/importer.h"
#include "storage/programdir.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <csignal>

namespace corvetta {

namespace {

constexpr const char *kImportUsage =
    "Usage: corvetta import SOURCE -o PROJECT.ppr [--route-types LIST] [--merge-posts] [--max-size WxH]\n"
    "                       [--force]\n"
    "Imports a timetable feed (GTFS: a .zip archive or a folder) or a line graph (GeoJSON) as a\n"
    "new project in a new or empty folder. --route-types lists the route types to take, as codes,\n"
    "ranges and the words default and all (default: rail, subway, tram, cable tram, funicular,\n"
    "monorail; e.g. default,3,700-899 adds buses). --merge-posts makes the posts of a stop one\n"
    "station: stops named alike but for a number of one or two digits (\"Main Street 01\",\n"
    "\"Main Street 02\") within 150 m. --max-size bounds the first map (e.g. 1200x800). --force\n"
    "replaces a project that is all the target folder holds.\n";

int usageError(QTextStream &err, const QString &why)
{
    err << "corvetta import: " << why << "\n" << kImportUsage;
    return 2;
}

// Ctrl+C stops the reading like the Cancel button: nothing is left behind.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int)
{
    // The handler only sets a sig_atomic_t flag, one of the few things a signal handler may do;
    // the progress callback reads that flag.
    interrupted = 1;
}

struct InterruptGuard {
    using Handler = void (*)(int);
    Handler before;
    // std::signal returns the previous handler, which is kept and put back in the destructor. The
    // flag is cleared so that an earlier Ctrl+C does not cancel this import.
    InterruptGuard() : before(std::signal(SIGINT, onInterrupt)) { interrupted = 0; }
    ~InterruptGuard() { std::signal(SIGINT, before); }
};

// What the user sees while the feed is read: each file as it begins, and for a large feed its
// rows every tenth of the way.
class ProgressPrinter {
public:
    explicit ProgressPrinter(QTextStream &err) : m_err(err) {}
    bool operator()(const ImportProgress &p)
    {
        // The map-drawing line is printed once, however many progress calls arrive while the map
        // is drawn. A new file name prints one "Reading" line.
        if (p.drawingMap) {
            if (!m_drawing)
                m_err << "Drawing the first map\n";
            m_drawing = true;
        } else if (p.file != m_file) {
            m_file = p.file;
            m_err << "Reading " << p.file << "\n";
        }
        // 8 << 20 bytes is 8 MiB; smaller feeds get only the per-file lines.
        constexpr qint64 kLarge = 8 << 20;
        if (p.bytesTotal > kLarge) {
            // Reading 30 MB of 70 MB gives tenth 4, printed as "40%". m_tenth only grows and 10 is
            // excluded, so each step from 10% to 90% appears at most once for the whole feed.
            const int tenth = int(p.bytesRead * 10 / p.bytesTotal);
            if (tenth > m_tenth && tenth < 10) {
                m_tenth = tenth;
                // The C locale prints the row count without group separators, whatever the
                // system's language.
                m_err << "  " << tenth * 10 << "% of the feed read, " << QLocale::c().toString(p.rows) << " rows of "
                      << p.file << "\n";
            }
        }
        m_err.flush();
        // False asks the importer to stop, in the same way as the Cancel button.
        return !interrupted;
    }

private:
    QTextStream &m_err;
    QString m_file;
    int m_tenth = 0;
    bool m_drawing = false;
};

} // namespace

int runImportVerb(const QStringList &args)
{
    QTextStream err(stderr);
    QStringList positional;
    QString output;
    bool force = false;
    bool mergePosts = false;
    RouteTypeFilter types = RouteTypeFilter::defaults();
    QSize maxSize;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // The lambda takes the next argument by advancing i, so an option's value is never read as
        // a source. At the end of the list it returns false.
        const auto value = [&](QString &into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        QString given;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream(stdout) << kImportUsage;
            return 0;
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            if (!value(output))
                return usageError(err, QStringLiteral("%1 needs the project file to write").arg(arg));
        } else if (arg == QLatin1String("--force")) {
            force = true;
        } else if (arg == QLatin1String("--merge-posts")) {
            mergePosts = true;
        } else if (arg == QLatin1String("--route-types")) {
            if (!value(given))
                return usageError(err, QStringLiteral("--route-types needs a list"));
            const ResultOf<RouteTypeFilter> parsed = RouteTypeFilter::parse(given);
            if (!parsed)
                return usageError(err, parsed.message());
            types = parsed.value;
        } else if (arg == QLatin1String("--max-size")) {
            if (!value(given))
                return usageError(err, QStringLiteral("--max-size needs WIDTHxHEIGHT"));
            const ResultOf<QSize> parsed = parseImportMapSize(given);
            if (!parsed)
                return usageError(err, parsed.message());
            maxSize = parsed.value;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return usageError(err, QStringLiteral("unknown option %1").arg(arg));
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() != 1)
        return usageError(err, positional.isEmpty() ? QStringLiteral("no source given")
                                                    : QStringLiteral("only one source can be imported at a time"));
    if (output.trimmed().isEmpty())
        return usageError(err, QStringLiteral("no project file given (-o PROJECT.ppr)"));
    QFileInfo projectFile(output);
    // With no suffix, ".ppr" is appended, so "-o town" writes town.ppr. "Town.PPR" passes the
    // case-insensitive check, and any other suffix is refused.
    if (projectFile.suffix().isEmpty())
        projectFile.setFile(output + QStringLiteral(".ppr"));
    else if (projectFile.suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) != 0)
        return usageError(err, QStringLiteral("the project file %1 does not end in .ppr").arg(output));

    ImportRequest request;
    request.source = QFileInfo(positional.first()).absoluteFilePath();
    request.projectFile = projectFile.absoluteFilePath();
    request.replace = force;
    request.routeTypes = types;
    request.mergePosts = mergePosts;
    request.maxMapSize = maxSize;
    request.firstMap = programFirstMapStep();
    request.programDirectory = defaultProgramDirectory();
    ProgressPrinter printer(err);
    // The callback holds printer by reference; printer lives until this function returns, which is
    // after the import ends.
    request.progress = [&printer](const ImportProgress &p) { return printer(p); };

    // Every message goes to standard error.
    PrintingPrompts prompts(err);
    ImportSummary summary;
    Result imported;
    {
        // The guard's scope covers only the import, so Ctrl+C behaves as usual again while the
        // results are printed.
        const InterruptGuard guard;
        imported = importNetwork(request, summary);
    }
    prompts.show(imported);
    if (!imported) {
        // The hint about --force is printed only when it was not given and the target folder holds
        // a project.
        if (!force && inspectImportFolder(request.projectFile) == ImportFolderState::HoldsProject)
            err << "corvetta import: --force replaces that project.\n";
        err << "corvetta import: nothing was imported.\n";
        return 1;
    }
    for (const QString &line : summary.describe())
        prompts.information(line);
    // The map warnings are wrapped in an otherwise empty Result so prompts prints them like any
    // other warnings.
    Result warned;
    warned.warnings = summary.mapWarnings;
    prompts.show(warned);
    return 0;
}

} // namespace corvetta
