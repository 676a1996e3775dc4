/*
 * Runs the arrange-names command. It parses the arguments, opens the project, finds the line map,
 * and then either reports the map's name collisions or arranges its names. Exit code 2 means wrong
 * arguments. Exit code 1 means a failure or, with --report, at least one collision. Exit code 0
 * means success.
 */
#include "app/commandline.h"
#include "app/openproject.h"
#include "app/printingprompts.h"

#include "base/prompts.h"
#include "linemap/names/arrangenames.h"
#include "linemap/output/mapexport.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QFileInfo>
#include <QTextStream>

namespace corvetta {

namespace {

const char kArrangeUsage[] = "Usage: corvetta arrange-names PROJECT.ppr --map NAME-or-ID [--report]\n";

int usageError(QTextStream &err, const QString &why)
{
    err << "corvetta arrange-names: " << why << '\n' << kArrangeUsage;
    err.flush();
    return 2;
}

int failure(QTextStream &err, const QString &why)
{
    err << "corvetta arrange-names: " << why << '\n';
    err.flush();
    return 1;
}

} // namespace

int runArrangeNamesVerb(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString project, map;
    bool report = false, haveMap = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--report")) {
            report = true;
        } else if (arg == QLatin1String("--map") || arg.startsWith(QLatin1String("--map="))) {
            if (arg.contains(QLatin1Char('='))) {
                // Both "--map NAME" and "--map=NAME" work. The value is everything after the first
                // '=', so "--map=a=b" names the map "a=b".
                map = arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
            } else {
                if (i + 1 >= args.size())
                    return usageError(err, QStringLiteral("--map needs a value"));
                map = args[++i];
            }
            haveMap = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return usageError(err, QStringLiteral("unknown option %1").arg(arg));
        } else if (!project.isEmpty()) {
            return usageError(err, QStringLiteral("only one project at a time"));
        } else {
            project = arg;
        }
    }
    if (project.isEmpty())
        return usageError(err, QStringLiteral("no project file given"));
    // "--map=" with nothing after it sets haveMap but leaves map empty, so it is refused here just
    // like a missing option.
    if (!haveMap || map.isEmpty())
        return usageError(err, QStringLiteral("no map given (--map NAME-or-ID)"));
    // What opening the project says goes to standard error; an old project is not converted.
    PrintingPrompts prompts(err);
    prompts.defaultConfirm = false;
    Tdm1 dm;
    if (const QString why = openProjectForVerb(dm, prompts, project); !why.isEmpty())
        return failure(err, why);
    // A negative id means that no line map of the project matches the text given with --map.
    const int mapId = findLineMap(dm, map);
    if (mapId < 0)
        return failure(err, QStringLiteral("the project has no line map \"%1\"").arg(map));

    if (report) {
        const ResultOf<QList<NameCollision>> read = findMapNameCollisions(dm, mapId);
        if (!read) {
            // The last message is taken off as the one-line reason for the failure; the messages
            // before it are still shown through prompts.
            Result told = read;
            const QString why = told.messages.isEmpty() ? QString() : told.messages.takeLast();
            prompts.show(told);
            return failure(err, why);
        }
        prompts.show(read);
        const QList<NameCollision> &collisions = read.value;
        for (const NameCollision &c : collisions)
            out << describeNameCollision(c) << '\n';
        if (collisions.isEmpty())
            out << "No name collides with anything.\n";
        else
            out << collisions.size() << (collisions.size() == 1 ? " name collides.\n" : " names collide.\n");
        out.flush();
        return collisions.isEmpty() ? 0 : 1;
    }

    ResultOf<ArrangedNames> arranged = arrangeNames(dm, mapId);
    if (!arranged) {
        // The same split as in the report: earlier messages go through prompts, and the last one
        // becomes the reason printed with the verb's name.
        const QString why = arranged.messages.isEmpty() ? QString() : arranged.messages.takeLast();
        prompts.show(arranged);
        return failure(err, why);
    }
    // On success the core's messages are the verb's result and go to standard output, not through
    // prompts.
    for (const QString &m : arranged.messages)
        out << m << '\n';
    out.flush();
    return 0;
}

} // namespace corvetta
