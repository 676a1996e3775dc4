#include "app/commandline.h"

#include "app/appicon.h"
#include "app/mainwindow.h"
#include "app/qtprompts.h"
#include "corvetta_version.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace corvetta {

int runEditorWindow(QApplication &app)
{
    // Also where the settings live (recent projects, window places).
    QApplication::setOrganizationName(QStringLiteral("Corvetta"));
    QApplication::setApplicationName(QStringLiteral("corvetta"));
    // Lets the desktop match the windows with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramFullVersion));
    QApplication::setWindowIcon(programIcon());

    // Qt has taken its own options out of the arguments by now; what is left is ours:
    // [PROJECT.ppr [--map NAME-or-ID]].
    const QStringList args = app.arguments().mid(1);
    QString project, map;
    bool withMap = false, wrong = false;
    for (int i = 0; i < args.size() && !wrong; ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--map") && i + 1 < args.size() && !withMap) {
            map = args.at(++i);
            withMap = true;
        } else if (!a.startsWith(QLatin1Char('-')) && project.isEmpty()) {
            project = a;
        } else {
            wrong = true;
        }
    }
    if (wrong || (withMap && (project.isEmpty() || map.trimmed().isEmpty()))) {
        QTextStream(stderr) << "corvetta: unknown arguments: " << args.join(QLatin1Char(' '))
                            << (withMap && project.isEmpty() ? "\n--map needs the project it belongs to." : "")
                            << "\nSee corvetta --help.\n";
        return 2;
    }

    // One data module and one set of prompts for the whole run.
    QtPrompts prompts;
    Tdm1 dm(&prompts);
    dm.state.programDirectory = defaultProgramDirectory();
    TfmMain window(dm, prompts);
    dm.setShell(&window);
    prompts.setFallbackParent(&window);
    window.show();

    if (!project.isEmpty()) {
        const QString path = QFileInfo(project).absoluteFilePath();
        QTimer::singleShot(0, &window, [&window, &prompts, path, withMap, map] {
            if (!QFileInfo(path).isFile()) {
                prompts.information(QStringLiteral("Project-file %1 not found").arg(QDir::toNativeSeparators(path)));
                return;
            }
            // An unknown map is said in a message; the main window stays with the project open.
            if (window.openProjectFile(path) && withMap)
                window.openLineMapEditor(map);
        });
    }
    const int status = QApplication::exec();
    dm.setShell(nullptr);
    return status;
}

} // namespace corvetta
