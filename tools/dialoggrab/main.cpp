// Grabs the line maps manager as PNG pictures, to look at it by eye:
//
//   corvetta_dialoggrab OUTDIR [PROJECT.ppr]
//
// Without a project, a temporary one with the maps "Alpha", "Beta" and "Gamma" is made.
// Writes plans_browse.png (the list), plans_tab<N>.png (the settings of the first map,
// one picture per tab) and plans_samples.png (the preview of each line direction, the
// names on one side in the upper row and on the other in the lower).

#include "linemap/prefs/linemapprefs.h"
#include "linemap/ui/editlinenetworkplans.h"
#include "linemap/ui/prefsfields.h"
#include "storage/programdir.h"
#include "storage/prompts.h"
#include "storage/tdm1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

using namespace corvetta;

namespace {

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c) {
        QTextStream(stderr) << "corvetta_dialoggrab: the dialog has no control " << name << '\n';
        std::exit(1);
    }
    return c;
}

// Clicks a button, bringing its tab to the front first as a user would.
void click(QWidget &w, const char *name)
{
    auto *button = child<QAbstractButton>(w, name);
    auto *tabs = child<QTabWidget>(w, "pcLineMapPrefs");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(button))
            tabs->setCurrentIndex(i);
    button->click();
}

bool makeProject(Tdm1 &dm, const QString &folder)
{
    if (!dm.CreateProject(QDir(folder).filePath(QStringLiteral("plans.ppr"))))
        return false;
    dm.AddStation(QStringLiteral("Anger"));
    dm.AddLine(QStringLiteral("U1"));
    int width = 600;
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        TLineMapPrefs p;
        p.Width = width;
        width += 100;
        if (!AppendLineMapPrefs(dm, dm.AddLineMap(QString::fromLatin1(name)), p))
            return false;
    }
    return true;
}

bool save(const QImage &image, const QDir &out, const QString &name)
{
    if (image.save(out.filePath(name)))
        return true;
    QTextStream(stderr) << "corvetta_dialoggrab: " << out.filePath(name) << " could not be written\n";
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2 || args.first().startsWith(QLatin1Char('-'))) {
        QTextStream(stderr) << "Usage: corvetta_dialoggrab OUTDIR [PROJECT.ppr]\n";
        return 2;
    }
    const QDir out(args.first());
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "corvetta_dialoggrab: " << args.first() << " cannot be created\n";
        return 1;
    }

    ScriptedPrompts prompts;
    Tdm1 dm(&prompts);
    dm.state.programDirectory = defaultProgramDirectory();
    QTemporaryDir temporary;
    const bool opened = args.size() == 2 ? dm.LoadProject(QFileInfo(args.at(1)).absoluteFilePath()).ok
                                         : makeProject(dm, temporary.path());
    if (!opened || dm.cdsLineMaps.isEmpty()) {
        QTextStream(stderr) << "corvetta_dialoggrab: no project with line maps to show\n";
        return 1;
    }

    TfmEditLineNetworkPlans w(dm);
    w.show();
    bool ok = save(w.grab().toImage(), out, QStringLiteral("plans_browse.png"));
    child<QListWidget>(w, "lbMaps")->setCurrentRow(0);
    child<QAbstractButton>(w, "btLineMapEdit")->click();
    auto *tabs = child<QTabWidget>(w, "pcLineMapPrefs");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        ok = save(w.grab().toImage(), out, QStringLiteral("plans_tab%1.png").arg(i)) && ok;
    }
    QImage sheet(1200, 600, QImage::Format_RGB32);
    QPainter painter(&sheet);
    const char *classes[] = {"bbLineWE", "bbLineNS", "bbLineNWSE", "bbLineSWNE"};
    for (int c = 0; c < 4; ++c) {
        click(w, classes[c]);
        for (int side = 0; side < 2; ++side) {
            click(w, side ? "rbStationPosition1" : "rbStationPosition0");
            painter.drawImage(c * 300, side * 300, child<PicturePreview>(w, "pbPreview")->picture());
        }
    }
    painter.end();
    ok = save(sheet, out, QStringLiteral("plans_samples.png")) && ok;
    return ok ? 0 : 1;
}
