/*
 * Dispatches the command line. --version and --help print and return 0. A known verb runs headless
 * under a QGuiApplication with the C locale and receives the remaining arguments. Anything else
 * opens the editor under a QApplication, once a display seems present. Only argv[1] is compared
 * with the verbs, so a verb must come first; a project path or --lang falls through to the editor,
 * which parses them itself.
 */
#include "app/commandline.h"

#include "corvetta_version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace corvetta {

namespace {

// A QStringLiteral rather than tr, so this text is English in every language setting, matching the
// verbs.
QString usage()
{
    return QStringLiteral("Usage: corvetta [--lang en|de] [PROJECT.ppr [--map NAME-or-ID]]\n"
                          "       corvetta VERB [ARGUMENTS]\n"
                          "\n"
                          "Without a verb the editor window opens (it needs a display), with the project when one\n"
                          "is named. --map then opens the line map editor on that map of the project (by its name,\n"
                          "else by its ID); a map the project does not have is said in a message and the main\n"
                          "window stays open with the project. The windows speak the system's language when\n"
                          "the program knows it (English, German), else English; --lang chooses one of them.\n"
                          "The verbs below always print English.\n"
                          "\n"
                          "Verbs:\n"
                          "  --version                 print the program version\n"
                          "  --help                    print this text\n"
                          "  website PROJECT.ppr OUTDIR [--no-project-files] [--no-viewer]\n"
                          "                            copy the project and the browser viewer into OUTDIR as a\n"
                          "                            website, replacing files of the same name there\n"
                          "  check PROJECT.ppr [--convert]\n"
                          "                            open a project as the program does, print its messages\n"
                          "                            and every integrity problem; exit 0 only when clean\n"
                          "  render PROJECT.ppr --map NAME-or-ID [--zoom PERCENT | --width PX | --height PX]\n"
                          "         [--show grid,image,lines,stations,transfers] [--background FILE]\n"
                          "         -o OUT.(jpg|bmp|png|svg|pdf)\n"
                          "                            draw a line map into an image, SVG or PDF file; without a\n"
                          "                            size as the window shows it, with one as large as a poster\n"
                          "                            (pictures up to 16384 pixels a side, SVG and PDF any size)\n"
                          "  layout PROJECT.ppr --map NAME-or-ID [--from geo|map] [--stats]\n"
                          "                            draw the map's network anew, automatically, as a new map\n"
                          "                            beside it; prints the new map's ID (--stats: its figures)\n"
                          "  import SOURCE -o PROJECT.ppr [--route-types LIST] [--merge-posts] [--max-size WxH]\n"
                          "         [--force]\n"
                          "                            import a GTFS feed (.zip or folder) or a GeoJSON line graph\n"
                          "                            as a new project in a new or empty folder\n"
                          "  arrange-names PROJECT.ppr --map NAME-or-ID [--report]\n"
                          "                            place the map's station names and line labels so that\n"
                          "                            they collide with nothing; --report only lists collisions\n"
                          "  route-line PROJECT.ppr --map NAME-or-ID --line NAME [--make-room] [--stats] [--redraw]\n"
                          "                            draw one line into the map automatically, moving nothing\n"
                          "                            else (--make-room: lines may shift a raster to give it a\n"
                          "                            lane); a line the map shows is drawn on where its drawing\n"
                          "                            ends, anew only with --redraw; #5 names the line with ID 5\n");
}

// Guesses whether a window can open. A set QT_QPA_PLATFORM is taken as enough, whatever platform
// it names; otherwise an X11 or Wayland display variable must be set. Only whether a variable is
// set is checked, not its value, so an empty DISPLAY still counts.
bool hasDisplay()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

int runProgram(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // With no arguments at all, control goes straight to the display check and the editor opens
    // without a project.
    if (argc >= 2) {
        // Decoded as the local 8-bit encoding, the way the shell handed over the bytes of file
        // names.
        const QString verb = QString::fromLocal8Bit(argv[1]);
        if (verb == QLatin1String("--version")) {
            out << kProgramName << ' ' << kProgramFullVersion << '\n';
            return 0;
        }
        if (verb == QLatin1String("--help") || verb == QLatin1String("-h")) {
            out << usage();
            return 0;
        }
        // The program name and the verb are dropped, so each verb sees only its own arguments,
        // starting at index 0.
        QStringList rest;
        for (int i = 2; i < argc; ++i)
            rest.append(QString::fromLocal8Bit(argv[i]));
        // The verbs work on files only: no display, no window.
        if (verb == QLatin1String("check") || verb == QLatin1String("render") || verb == QLatin1String("website") ||
            verb == QLatin1String("layout") || verb == QLatin1String("arrange-names") ||
            verb == QLatin1String("import") || verb == QLatin1String("route-line")) {
            // Fonts and images need a GUI application, but never a display.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            // The application lives in this scope until the verb returns. rest was copied from
            // argv before Qt reads the arguments, so it still holds anything Qt might take out.
            QGuiApplication app(argc, argv);
            // Numbers the way scripts read them, whatever the system's language.
            QLocale::setDefault(QLocale::c());
            if (verb == QLatin1String("check"))
                return runCheckVerb(rest);
            if (verb == QLatin1String("render"))
                return runRenderVerb(rest);
            if (verb == QLatin1String("layout"))
                return runLayoutVerb(rest);
            if (verb == QLatin1String("import"))
                return runImportVerb(rest);
            if (verb == QLatin1String("arrange-names"))
                return runArrangeNamesVerb(rest);
            if (verb == QLatin1String("route-line"))
                return runRouteLineVerb(rest);
            // Of the verbs in the list above, only website is left at this point.
            return runWebsiteVerb(rest);
        }
    }
    // Reached with no arguments, a project path, or an unknown first word. Exit status 2 tells a
    // script that the window could not open.
    if (!hasDisplay()) {
        err << "corvetta: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the editor "
               "window cannot open.\n\n"
            << usage();
        return 2;
    }
    // Only this path builds a widget application; the verbs never do.
    QApplication app(argc, argv);
    return runEditorWindow(app);
}

} // namespace corvetta
