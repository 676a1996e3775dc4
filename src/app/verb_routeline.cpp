/*
 * Runs the route-line command. It parses the arguments into RouteArgs, opens the project, resolves
 * the map and the line, routes the line with route::routeLineIntoMap and prints a report on
 * standard output. Bad arguments end with 2, any later failure ends with 1 and its reason on
 * standard error, and success ends with 0. The map and line lookups come after openProjectForVerb
 * because both read the opened Tdm1.
 */
#include "app/commandline.h"
#include "app/openproject.h"
#include "app/printingprompts.h"

#include "base/prompts.h"
#include "linemap/names/namearrangement.h"
#include "linemap/output/mapexport.h"
#include "linemap/route/routeproject.h"
#include "storage/networkrows.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace corvetta {

namespace {

const char kRouteUsage[] =
    "Usage: corvetta route-line PROJECT.ppr --map NAME-or-ID --line NAME [--make-room] [--stats] [--redraw]\n";

// Exit code 2 marks a usage mistake, so the usage text follows the reason.
int usageError(QTextStream &err, const QString &why)
{
    err << "corvetta route-line: " << why << '\n' << kRouteUsage;
    err.flush();
    return 2;
}

// Exit code 1 marks a failure after the arguments were accepted, so no usage text is printed.
int failure(QTextStream &err, const QString &why)
{
    err << "corvetta route-line: " << why << '\n';
    err.flush();
    return 1;
}

// haveMap and haveLine are kept apart from the texts so that an option given with an empty value
// ("--map=") is refused the same way as a missing one.
struct RouteArgs {
    QString project, map, line;
    bool haveMap = false, haveLine = false;
    bool makeRoom = false, stats = false, redraw = false;
};

// Returns an empty text on success, else the reason. Both "--map North" and "--map=North" are
// accepted, and options may come in any order around the project.
QString parseArgs(const QStringList &args, RouteArgs &out)
{
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        bool hasValue = false;
        // The split is at the first '=', so "--line=A=B" gives the value "A=B". A flag given a
        // value, like "--stats=1", falls through to "unknown option".
        if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
            value = arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
            arg = arg.left(arg.indexOf(QLatin1Char('=')));
            hasValue = true;
        }
        if (arg == QLatin1String("--map") || arg == QLatin1String("--line")) {
            if (!hasValue) {
                // The value is the following argument whatever it looks like, so "--map --stats"
                // takes "--stats" as the map.
                if (i + 1 >= args.size())
                    return QStringLiteral("%1 needs a value").arg(arg);
                value = args[++i];
            }
            if (arg == QLatin1String("--map")) {
                out.map = value;
                out.haveMap = true;
            } else {
                out.line = value;
                out.haveLine = true;
            }
        } else if (arg == QLatin1String("--make-room") && !hasValue) {
            out.makeRoom = true;
        } else if (arg == QLatin1String("--stats") && !hasValue) {
            out.stats = true;
        } else if (arg == QLatin1String("--redraw") && !hasValue) {
            out.redraw = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (!out.project.isEmpty()) {
            return QStringLiteral("only one project at a time");
        } else {
            out.project = arg;
        }
    }
    // The required arguments are checked only after the loop, because each may appear anywhere in
    // the list.
    if (out.project.isEmpty())
        return QStringLiteral("no project file given");
    if (!out.haveMap || out.map.isEmpty())
        return QStringLiteral("no map given (--map NAME-or-ID)");
    if (!out.haveLine || out.line.isEmpty())
        return QStringLiteral("no line given (--line NAME, or #ID)");
    return {};
}

// A line by its name, else "#5" for the line with ID 5; −1 when there is none.
int findLine(Tdm1 &dm, const QString &nameOrId)
{
    // A name match wins over the "#ID" form, so a line actually named "#5" is found by its name.
    // Only IDs above 0 count as found.
    const int byName = dm.LineIDByName(nameOrId);
    if (byName > 0)
        return byName;
    if (!nameOrId.startsWith(QLatin1Char('#')))
        return -1;
    bool isNumber = false;
    const int id = nameOrId.mid(1).toInt(&isNumber);
    if (!isNumber || id <= 0)
        return -1;
    // A parsed ID still has to exist among the line rows. "#abc", "#0" and "#-3" all give -1
    // before this point.
    for (const LineNameRow &l : readRows<LineNameRow>(dm.cdsLines))
        if (l.ID == id)
            return id;
    return -1;
}

} // namespace

int runRouteLineVerb(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    RouteArgs a;
    const QString wrong = parseArgs(args, a);
    if (!wrong.isEmpty())
        return usageError(err, wrong);
    // Prompt output goes to standard error. defaultConfirm is false, so a question nobody scripted
    // is answered No while the project is opened or the line is routed.
    PrintingPrompts prompts(err);
    prompts.defaultConfirm = false;
    Tdm1 dm;
    if (const QString why = openProjectForVerb(dm, prompts, a.project); !why.isEmpty())
        return failure(err, why);
    const int mapId = findLineMap(dm, a.map);
    if (mapId < 0)
        return failure(err, QStringLiteral("the project has no line map \"%1\"").arg(a.map));
    const int lineId = findLine(dm, a.line);
    if (lineId < 0)
        return failure(err, QStringLiteral("the project has no line \"%1\"").arg(a.line));

    route::RouteOptions options;
    options.redraw = a.redraw;
    options.makeRoom = a.makeRoom;
    // Only the routing is timed, not the opening of the project; the time is printed with --stats.
    QElapsedTimer timer;
    timer.start();
    ResultOf<route::RoutedIntoMap> done = route::routeLineIntoMap(dm, mapId, lineId, options);
    const qint64 ms = timer.elapsed();
    if (!done) {
        // The last message is taken out as the failure reason, so prompts.show does not show it a
        // second time; the earlier messages and the warnings go through the prompts. With no
        // messages the reason is empty.
        const QString why = done.messages.isEmpty() ? QString() : done.messages.takeLast();
        prompts.show(done);
        return failure(err, why);
    }
    // On success the messages go straight to standard output rather than through the prompts.
    for (const QString &m : done.messages)
        out << m << '\n';
    const route::RoutedLine &r = done.value.routed;
    const QString lineName = dm.LineNameByID(lineId);
    // When nothing was drawn and there are messages, those messages already printed stand as the
    // whole report.
    if (done.value.drawn) {
        out << "Line " << lineName << " was drawn into the map \"" << a.map << "\": " << r.pieces.size()
            << " sections, " << r.stops.size() << " stations placed on it (" << r.placed.size()
            << " of them new to the map).\n";
        if (r.violations.isEmpty()) {
            out << "It keeps the map's rules.\n";
        } else {
            // Example: one violation prints "It breaks 1 rule:" and three print "It breaks 3
            // rules:", each followed by its text on its own line.
            out << "It breaks " << r.violations.size() << (r.violations.size() == 1 ? " rule:\n" : " rules:\n");
            for (const route::Violation &v : r.violations)
                out << "  " << v.text << '\n';
        }
        for (const NameCollision &c : done.value.collisions)
            out << "  " << describeNameCollision(c) << '\n';
    } else if (done.messages.isEmpty()) {
        out << "Line " << lineName << ": nothing was left to draw.\n";
    }
    // The statistics are printed even when nothing was drawn; they come from the routed result
    // either way.
    if (a.stats) {
        const route::RouteStats &s = r.stats;
        out << "time:                " << ms << " ms\n"
            << "stretches routed:    " << s.stretches << '\n'
            << "raster steps:        " << s.length << " (" << s.bundled << " beside lines on the same stretch)\n"
            << "bends:               " << s.bends << '\n'
            << "crossings:           " << s.crossings << " between stations, " << s.crossingsAtStations
            << " at stations";
        // The geographic count is printed only when it is 0 or more.
        if (s.geographicCrossings >= 0)
            out << " (the geography has " << s.geographicCrossings << ")";
        out << '\n' << "violations:          " << r.violations.size() << '\n';
    }
    out.flush();
    return 0;
}

} // namespace corvetta
