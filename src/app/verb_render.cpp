/*
 * Runs the render command. It parses the arguments, checks the output format and the background
 * image before opening anything, and opens the project with its files left untouched. It then
 * finds the line map, prepares it for output, chooses a size and writes the file. The size starts
 * as the zoom that fits the map, and one of --zoom, --width or --height may replace it within the
 * file format's limits. Exit code 2 means wrong arguments, 1 means a failure, and 0 means success;
 * the success line on standard output gives the file, its pixel size and its zoom.
 */
#include "app/commandline.h"
#include "app/openproject.h"
#include "app/printingprompts.h"

#include "base/prompts.h"
#include "linemap/output/mapexport.h"
#include "storage/maprows.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QFileInfo>
#include <QTextStream>

namespace corvetta {

namespace {

const char kRenderUsage[] =
    "Usage: corvetta render PROJECT.ppr --map NAME-or-ID [--zoom PERCENT | --width PX | --height PX]\n"
    "                       [--show grid,image,lines,stations,transfers] [--background FILE]\n"
    "                       -o OUT.(jpg|bmp|png|svg|pdf)\n";

struct RenderArgs {
    QString project, map, output, background;
    QString sizeOption, sizeValue; // --zoom, --width or --height and its value
    // Without --show the file shows what kOutputShowElements holds.
    TShowElements show = kOutputShowElements;
};

int usageError(QTextStream &err, const QString &why)
{
    err << "corvetta render: " << why << '\n' << kRenderUsage;
    err.flush();
    return 2;
}

int failure(QTextStream &err, const QString &why)
{
    err << "corvetta render: " << why << '\n';
    err.flush();
    return 1;
}

// A step of the core that stops the verb: what it reported on the way is printed as the
// program shows it, its last message is why the verb stops.
int failure(QTextStream &err, Prompts &prompts, Result result)
{
    // The result is taken by value, so its last message can be removed without changing the
    // caller's copy.
    const QString why = result.messages.isEmpty() ? QString() : result.messages.takeLast();
    prompts.show(result);
    return failure(err, why);
}

bool parseShow(const QString &list, TShowElements &show, QString &unknown)
{
    // show is cleared first, so --show lists exactly what to draw: "lines, Stations" draws only
    // lines and stations, and empty pieces such as ",," are skipped.
    show = 0;
    for (const QString &raw : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString word = raw.trimmed().toLower();
        if (word == QLatin1String("grid"))
            show |= SHOW_RASTER;
        else if (word == QLatin1String("image"))
            show |= SHOW_IMAGE;
        else if (word == QLatin1String("lines"))
            show |= SHOW_LINES;
        else if (word == QLatin1String("stations"))
            show |= SHOW_STATIONS;
        else if (word == QLatin1String("transfers"))
            show |= SHOW_MULTIPLE_STATIONS;
        else {
            // The unknown word is reported as the user wrote it, before trimming and lowercasing.
            unknown = raw;
            return false;
        }
    }
    return true;
}

// Reads the arguments; returns an empty text or what is wrong with them.
QString parseArgs(const QStringList &args, RenderArgs &out)
{
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        bool hasValue = false;
        if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
            value = arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
            arg = arg.left(arg.indexOf(QLatin1Char('=')));
            hasValue = true;
        }
        // The lambda uses the "=value" part if there is one; otherwise it takes the next argument
        // and moves i past it.
        const auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        if (arg == QLatin1String("--map") || arg == QLatin1String("-o") || arg == QLatin1String("--output") ||
            arg == QLatin1String("--background") || arg == QLatin1String("--show") || arg == QLatin1String("--zoom") ||
            arg == QLatin1String("--width") || arg == QLatin1String("--height")) {
            if (!takeValue())
                return QStringLiteral("%1 needs a value").arg(arg);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else {
            if (!out.project.isEmpty())
                return QStringLiteral("only one project can be rendered at a time");
            out.project = arg;
            // A positional argument has no value, so the assignments below are skipped.
            continue;
        }

        if (arg == QLatin1String("--map")) {
            out.map = value;
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            out.output = value;
        } else if (arg == QLatin1String("--background")) {
            out.background = value;
        } else if (arg == QLatin1String("--show")) {
            QString unknown;
            if (!parseShow(value, out.show, unknown))
                return QStringLiteral("--show knows grid, image, lines, stations and transfers, not \"%1\"")
                    .arg(unknown);
        } else {
            // Repeating the same size option is allowed, and its last value wins; mixing two
            // different ones is refused.
            if (!out.sizeOption.isEmpty() && out.sizeOption != arg)
                return QStringLiteral("give only one of --zoom, --width and --height");
            out.sizeOption = arg;
            out.sizeValue = value;
        }
    }
    if (out.project.isEmpty())
        return QStringLiteral("no project file given");
    if (out.map.isEmpty())
        return QStringLiteral("no map given (--map NAME-or-ID)");
    if (out.output.isEmpty())
        return QStringLiteral("no output file given (-o OUT.png)");
    return {};
}

} // namespace

int runRenderVerb(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    RenderArgs a;
    const QString wrong = parseArgs(args, a);
    if (!wrong.isEmpty())
        return usageError(err, wrong);
    // Checked before anything is opened: a wrong name must not cost a project load.
    if (outputFormatFor(a.output) == OutputFormat::Unknown)
        return failure(err, unknownFormatMessage(a.output));
    if (!a.background.isEmpty()) {
        // The background's type is checked before the file is looked for, so a wrong suffix is
        // reported even when the file exists.
        if (!isBackgroundImageFile(a.background))
            return failure(
                err,
                QStringLiteral("the background image must be a .bmp, .jpg, .jpeg or .gif file: %1").arg(a.background));
        if (!QFileInfo(a.background).isFile())
            return failure(err, QStringLiteral("the background image %1 does not exist").arg(a.background));
        // The path is made absolute while the current folder is still the one the user typed it
        // against.
        a.background = QFileInfo(a.background).absoluteFilePath();
    }

    // Every message goes to standard error; an older project is converted in memory only,
    // its files stay as they are.
    PrintingPrompts prompts(err);
    prompts.defaultConfirm = false;
    Tdm1 dm;
    dm.state.leaveFilesAlone = true;
    if (const QString why = openProjectForVerb(dm, prompts, a.project); !why.isEmpty())
        return failure(err, why);

    const int mapId = findLineMap(dm, a.map);
    if (mapId < 0)
        return failure(err, QStringLiteral("the project has no line map \"%1\"").arg(a.map));

    TLineMapPrefs prefs;
    MapRows rows(dm);
    // prepareMapForOutput fills prefs, whose Width and Height then drive the fitting zoom and
    // every size entry.
    const Result prepared = prepareMapForOutput(dm, mapId, prefs, rows);
    if (!prepared)
        return failure(err, prompts, prepared);
    prompts.show(prepared);

    MapRenderOptions options;
    options.show = a.show;
    options.backgroundImage = a.background;
    // By default the map is written at the size that fits its width and height; a size option
    // starts from this size.
    options.size = fittingZoom(prefs.Width, prefs.Height);
    if (!a.sizeOption.isEmpty()) {
        // A file may be far larger than the window's view: a poster.
        const SizeLimits limits = fileLimits(outputFormatFor(a.output));
        SizeEntry entry;
        if (a.sizeOption == QLatin1String("--zoom"))
            entry = enterZoomPercent(a.sizeValue, options.size, prefs.Width, prefs.Height, limits);
        else if (a.sizeOption == QLatin1String("--width"))
            entry = enterWidth(a.sizeValue, options.size, prefs.Width, prefs.Height, limits);
        else
            entry = enterHeight(a.sizeValue, options.size, prefs.Width, prefs.Height, limits);
        entry = refuseEmptyImage(entry);
        // Unchanged keeps the fitting size, Empty is an argument error with exit code 2, Refused
        // stops with the message of the size check, and Accepted replaces the size.
        switch (entry.outcome) {
        case SizeEntry::Unchanged:
            break;
        case SizeEntry::Empty:
            return usageError(err, QStringLiteral("%1 needs a number, not \"%2\"").arg(a.sizeOption, a.sizeValue));
        case SizeEntry::Refused:
            return failure(err, entry.message);
        case SizeEntry::Accepted:
            options.size = entry.size;
            break;
        }
    }

    // The scene is built from the same prefs and rows that prepareMapForOutput filled, so the file
    // matches the prepared map.
    if (const Result written = writeMapFile(MapScene::build(dm, mapId, prefs, rows), options, a.output); !written)
        return failure(err, prompts, written);
    // The reported size and zoom are those of options.size, so they match the file that was
    // written.
    out << a.output << ": " << options.size.width << " x " << options.size.height << " pixel, zoom "
        << zoomPercentText(options.size.zoom) << " %\n";
    return 0;
}

} // namespace corvetta
