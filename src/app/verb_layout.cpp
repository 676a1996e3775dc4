/*
 * Runs the layout command. parseArgs fills a LayoutArgs and returns an empty text or the reason it
 * refused. Then the project is opened without converting it, the line map is found, and
 * arrangeLineMap is timed. The arranged map's id always goes to standard output, and --stats adds
 * a table of the layout's figures. Exit code 2 means wrong arguments, 1 means a failure, and 0
 * means success.
 */
#include "app/commandline.h"
#include "app/openproject.h"
#include "app/printingprompts.h"

#include "base/prompts.h"
#include "linemap/arrange/arrangemap.h"
#include "linemap/output/mapexport.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace corvetta {

namespace {

const char kLayoutUsage[] = "Usage: corvetta layout PROJECT.ppr --map NAME-or-ID [--from geo|map] [--stats]\n";

int usageError(QTextStream &err, const QString &why)
{
    err << "corvetta layout: " << why << '\n' << kLayoutUsage;
    err.flush();
    return 2;
}

int failure(QTextStream &err, const QString &why)
{
    err << "corvetta layout: " << why << '\n';
    err.flush();
    return 1;
}

struct LayoutArgs {
    QString project, map;
    // Without --from the arrangement chooses its starting positions itself.
    ArrangeFrom from = ArrangeFrom::Automatic;
    bool stats = false;
};

QString parseArgs(const QStringList &args, LayoutArgs &out)
{
    bool haveMap = false;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        bool hasValue = false;
        // Any "--name=value" is split once, at its first '='. The value is everything after it, so
        // "--map=a=b" names the map "a=b".
        if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
            value = arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
            arg = arg.left(arg.indexOf(QLatin1Char('=')));
            hasValue = true;
        }
        if (arg == QLatin1String("--map") || arg == QLatin1String("--from")) {
            if (!hasValue) {
                if (i + 1 >= args.size())
                    return QStringLiteral("%1 needs a value").arg(arg);
                // A separate value is taken from the next argument, so "--from map" and
                // "--from=map" mean the same.
                value = args[++i];
            }
            if (arg == QLatin1String("--map")) {
                out.map = value;
                haveMap = true;
            } else if (value == QLatin1String("geo")) {
                out.from = ArrangeFrom::Geographic;
            } else if (value == QLatin1String("map")) {
                out.from = ArrangeFrom::Map;
            } else {
                // The value is matched exactly: "Geo" or "geographic" is refused here.
                return QStringLiteral("--from knows geo and map, not \"%1\"").arg(value);
            }
        } else if (arg == QLatin1String("--stats") && !hasValue) {
            out.stats = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (!out.project.isEmpty()) {
            return QStringLiteral("only one project can be laid out at a time");
        } else {
            out.project = arg;
        }
    }
    if (out.project.isEmpty())
        return QStringLiteral("no project file given");
    // "--map=" sets haveMap with an empty name and is refused like a missing --map.
    if (!haveMap || out.map.isEmpty())
        return QStringLiteral("no map given (--map NAME-or-ID)");
    return {};
}

} // namespace

int runLayoutVerb(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    LayoutArgs a;
    const QString wrong = parseArgs(args, a);
    if (!wrong.isEmpty())
        return usageError(err, wrong);
    PrintingPrompts prompts(err);
    prompts.defaultConfirm = false;
    Tdm1 dm;
    if (const QString why = openProjectForVerb(dm, prompts, a.project); !why.isEmpty())
        return failure(err, why);
    const int mapId = findLineMap(dm, a.map);
    if (mapId < 0)
        return failure(err, QStringLiteral("the project has no line map \"%1\"").arg(a.map));

    ArrangeOptions options;
    options.from = a.from;
    // The timer covers only arrangeLineMap, so the reported time leaves out opening the project.
    QElapsedTimer timer;
    timer.start();
    ArrangedMap arranged = arrangeLineMap(dm, mapId, options);
    const qint64 ms = timer.elapsed();
    if (!arranged.result) {
        // The last message becomes the one-line reason; the earlier ones are shown through prompts
        // before the verb stops.
        const QString why = arranged.result.messages.isEmpty() ? QString() : arranged.result.messages.takeLast();
        prompts.show(arranged.result);
        return failure(err, why);
    }
    prompts.show(arranged.result);
    // The id comes first on its own line, so a script can read it whether or not --stats follows.
    out << arranged.lineMapId << '\n';
    if (a.stats) {
        const layout::Stats &s = arranged.stats;
        // Figures with fractions are printed with fixed decimals (three for bends, two for
        // displacement) so the table's columns stay steady between runs.
        out << "map:                 " << arranged.name << '\n'
            << "positions:           " << (arranged.geographic ? "geographic" : "on the map") << '\n'
            << "time:                " << ms << " ms\n"
            << "stations:            " << s.stations << '\n'
            << "stretches:           " << s.edges << '\n'
            << "bends per stretch:   " << QString::number(s.bendsPerEdge, 'f', 3) << '\n'
            << "sharpest turn:       " << s.sharpestTurn << " degrees\n"
            << "displacement:        mean " << QString::number(s.meanDisplacement, 'f', 2) << ", largest "
            << QString::number(s.maxDisplacement, 'f', 2) << " cells\n"
            << "violations:          " << s.violations << '\n'
            << "line crossings:      " << s.lineCrossings << " at stations, " << s.stretchCrossings
            << " where stretches cross\n";
    }
    return 0;
}

} // namespace corvetta
