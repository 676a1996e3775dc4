// mapfigures PROJECT.ppr --map NAME-or-ID [--geography-from NAME-or-ID] [--max-size WxH]
//
// Prints the figures of a stored map and every rule it breaks, by station names (see
// mapfigures.h). Exits with 1 when a rule that is never to be broken is broken, with 2 when
// the project or the map cannot be read.

#include "mapfigures.h"

#include "base/prompts.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace corvetta;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    // Drops the program's own name, so only the options and the project path are walked below.
    const QStringList args = app.arguments().mid(1);
    QString project, map, geographyFrom;
    mapfigures::Limits limits;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option given as the last argument has no value, so it falls through to the usage
        // text, since it starts with a dash.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--map") && hasValue) {
            map = args[++i];
        } else if (a == QLatin1String("--geography-from") && hasValue) {
            geographyFrom = args[++i];
        } else if (a == QLatin1String("--max-size") && hasValue) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            // A non-number reads as 0 through toInt, so "x300" or "axb" is refused just like a
            // missing or zero size.
            if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0) {
                err << "mapfigures: --max-size takes WIDTHxHEIGHT\n";
                return 2;
            }
            // The size can only narrow the defaults: "12000x800" gives 10000 wide and 800 high.
            limits.maxWidth = std::min(limits.maxWidth, wh[0].toInt());
            limits.maxHeight = std::min(limits.maxHeight, wh[1].toInt());
        } else if (!a.startsWith(QLatin1Char('-')) && project.isEmpty()) {
            project = a;
        } else {
            err << "Usage: mapfigures PROJECT.ppr --map NAME-or-ID [--geography-from NAME-or-ID] [--max-size WxH]\n";
            return 2;
        }
    }
    if (project.isEmpty() || map.isEmpty()) {
        err << "Usage: mapfigures PROJECT.ppr --map NAME-or-ID [--geography-from NAME-or-ID] [--max-size WxH]\n";
        return 2;
    }
    ScriptedPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = defaultProgramDirectory();
    dm.state.leaveFilesAlone = true;
    const auto opened = dm.LoadProject(QFileInfo(project).absoluteFilePath());
    // Whatever the prompts recorded while loading goes to standard error before the result is
    // judged, so a failed open still shows its messages.
    for (const PromptRecord &r : prompts.records)
        err << r.text << '\n';
    // A load counts only when it reports success and has left a project file path set.
    if (!opened || dm.state.projectFilePath.isEmpty()) {
        err << "mapfigures: the project " << project << " was not opened\n";
        return 2;
    }
    const int mapId = mapfigures::findMap(dm, map);
    if (mapId < 0) {
        err << "mapfigures: the project has no map \"" << map << "\"\n";
        return 2;
    }
    int geographyId = -1;
    // Without --geography-from the ID stays -1, so readStoredMap takes the stations' own
    // geographic positions.
    if (!geographyFrom.isEmpty() && (geographyId = mapfigures::findMap(dm, geographyFrom)) < 0) {
        err << "mapfigures: the project has no map \"" << geographyFrom << "\"\n";
        return 2;
    }
    mapfigures::StoredMap stored;
    const QString why = mapfigures::readStoredMap(dm, mapId, stored, geographyId);
    if (!why.isEmpty()) {
        err << "mapfigures: " << why << '\n';
        return 2;
    }
    const mapfigures::Figures figures = mapfigures::measure(stored, limits);
    out << mapfigures::report(stored, figures);
    // Only the never-broken rules set the exit status; the other violations are printed but still
    // exit with 0.
    return figures.neverBroken() > 0 ? 1 : 0;
}
