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

    // Qt has taken its own options out of the arguments by now; what is left is ours.
    const QStringList args = app.arguments().mid(1);
    if (args.size() > 1 || (!args.isEmpty() && args.constFirst().startsWith(QLatin1Char('-')))) {
        QTextStream(stderr) << "corvetta: unknown arguments: " << args.join(QLatin1Char(' '))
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

    if (!args.isEmpty()) {
        const QString path = QFileInfo(args.constFirst()).absoluteFilePath();
        QTimer::singleShot(0, &window, [&window, &prompts, path] {
            if (QFileInfo(path).isFile())
                window.openProjectFile(path);
            else
                prompts.information(QStringLiteral("Project-file %1 not found").arg(QDir::toNativeSeparators(path)));
        });
    }
    const int status = QApplication::exec();
    dm.setShell(nullptr);
    return status;
}

} // namespace corvetta
