#include "app/commandline.h"

#include "app/appicon.h"
#include "app/mainwindow.h"
#include "app/qtprompts.h"
#include "app/translations.h"
#include "corvetta_version.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>

namespace corvetta {

EditorArguments parseEditorArguments(const QStringList &args)
{
    EditorArguments a;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--map") && !a.withMap && i + 1 < args.size() && !args.at(i + 1).trimmed().isEmpty()) {
            a.map = args.at(++i);
            a.withMap = true;
        } else if (arg == QLatin1String("--lang") && a.language.isEmpty() && i + 1 < args.size()) {
            a.language = args.at(++i);
            if (!availableLanguages().contains(a.language)) {
                a.ok = false;
                a.error = QStringLiteral("--lang knows %1, not \"%2\"")
                              .arg(availableLanguages().join(QStringLiteral(" and ")), a.language);
                return a;
            }
        } else if (!arg.startsWith(QLatin1Char('-')) && a.project.isEmpty()) {
            a.project = arg;
        } else {
            a.ok = false;
            a.error = QStringLiteral("unknown arguments: ") + args.join(QLatin1Char(' '));
            return a;
        }
    }
    if (a.withMap && a.project.isEmpty()) {
        a.ok = false;
        a.error = QStringLiteral("--map needs the project the map belongs to");
    }
    return a;
}

int runEditorWindow(QApplication &app)
{
    // Also where the settings live (recent projects, window places).
    QApplication::setOrganizationName(QStringLiteral("Corvetta"));
    QApplication::setApplicationName(QStringLiteral("corvetta"));
    // Lets the desktop match the windows with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramFullVersion));
    QApplication::setWindowIcon(programIcon());

    // Qt has taken its own options out of the arguments by now; what is left is ours.
    const EditorArguments args = parseEditorArguments(app.arguments().mid(1));
    if (!args.ok) {
        QTextStream(stderr) << "corvetta: " << args.error << "\nSee corvetta --help.\n";
        return 2;
    }
    // Before any window is made, so that every window speaks the language from the start.
    const QString programDirectory = defaultProgramDirectory();
    const QString language = chooseLanguage(args.language, QLocale::system().uiLanguages());
    const bool translated = installTranslations(app, language, programDirectory);
    if (!translated)
        QTextStream(stderr) << "corvetta: the translation \"" << language
                            << "\" could not be read; the windows stay English.\n";
    // Numbers in the windows follow their language.
    QLocale::setDefault(windowLocale(translated ? language : QStringLiteral("en")));
    const QString project = args.project, map = args.map;
    const bool withMap = args.withMap;

    // One data module and one set of prompts for the whole run.
    QtPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = programDirectory;
    TfmMain window(dm, prompts);
    prompts.setFallbackParent(&window);
    window.show();

    if (!project.isEmpty()) {
        const QString path = QFileInfo(project).absoluteFilePath();
        QTimer::singleShot(0, &window, [&window, &prompts, path, withMap, map] {
            if (!QFileInfo(path).isFile()) {
                prompts.information(QCoreApplication::translate("Project", "Project-file %1 not found")
                                        .arg(QDir::toNativeSeparators(path)));
                return;
            }
            // An unknown map is said in a message; the main window stays with the project open.
            if (window.openProjectFile(path) && withMap)
                window.openLineMapEditor(map);
        });
    }
    return QApplication::exec();
}

} // namespace corvetta
