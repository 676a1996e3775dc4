// Grabs the pages of the line map editor as PNG pictures, to look at them by eye:
//
//   corvetta_editorgrab OUTDIR PROJECT.ppr [MAP [LINE]]
//
// The project is copied to OUTDIR/project and worked on there, so that the result can be
// rendered and published afterwards. On the map (the first one when not named) and its line
// (the first in the editor's list when not named) the tool opens each page as a user would
// and writes:
//   editor_stations.png           the station page as it opens
//   editor_stations_question.png  "Distribute stations" after "Hide all", while the direction
//                                 is asked (answered No)
//   editor_stations_text.png      the stations distributed, the first one's name set below
//                                 the line on its own, then saved
//   editor_transfer.png           the first transfer station with a setting of its own, saved
//   editor_linetext.png           the line's name shown at its end only, shifted, saved
//   editor_closed.png             the map after all that

#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/editor/previewcanvas.h"
#include "storage/programdir.h"
#include "storage/prompts.h"
#include "storage/tdm1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTextStream>

#include <functional>

using namespace corvetta;

namespace {

// Answers No to every question, grabbing the window while it is asked.
struct GrabPrompts : ScriptedPrompts {
    std::function<void()> whileAsked;
    bool confirm(const QString &text, const QString &caption) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedPrompts::confirm(text, caption);
    }
};

[[noreturn]] void fail(const QString &what)
{
    QTextStream(stderr) << "corvetta_editorgrab: " << what << '\n';
    std::exit(1);
}

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        fail(QStringLiteral("the editor has no control %1").arg(QLatin1String(name)));
    return c;
}

void click(QWidget &w, const char *name)
{
    auto *b = child<QAbstractButton>(w, name);
    if (!b->isVisible() || !b->isEnabled())
        fail(QStringLiteral("%1 cannot be clicked").arg(QLatin1String(name)));
    b->click();
}

void choose(QWidget &w, const char *name, int index)
{
    auto *box = child<QComboBox>(w, name);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void type(QWidget &w, const char *name, const QString &text)
{
    auto *field = child<QLineEdit>(w, name);
    field->setFocus();
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
}

void copyProject(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(file, target))
            fail(QStringLiteral("%1 cannot be copied").arg(file));
    }
}

// Ticks or unticks a box as a user would, when it is not so already.
void tick(QWidget &w, const char *name, bool on)
{
    if (child<QAbstractButton>(w, name)->isChecked() != on)
        click(w, name);
}

void save(QWidget &w, const QDir &out, const QString &name)
{
    QApplication::processEvents(); // the layouts follow what the pages now show
    if (!w.grab().toImage().save(out.filePath(name)))
        fail(QStringLiteral("%1 could not be written").arg(out.filePath(name)));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || args.size() > 4) {
        QTextStream(stderr) << "Usage: corvetta_editorgrab OUTDIR PROJECT.ppr [MAP [LINE]]\n";
        return 2;
    }
    const QDir out(args.at(0));
    const QFileInfo project(args.at(1));
    const QString copy = out.filePath(QStringLiteral("project"));
    if (!out.mkpath(QStringLiteral("project")))
        fail(QStringLiteral("%1 cannot be created").arg(copy));
    copyProject(project.absolutePath(), copy);

    GrabPrompts prompts;
    Tdm1 dm(&prompts);
    dm.state.programDirectory = defaultProgramDirectory();
    // What the opening reported is printed with the other messages at the end.
    const Result opened = dm.LoadProject(QDir(copy).filePath(project.fileName()));
    prompts.show(opened);
    if (!opened || dm.cdsLineMaps.isEmpty())
        fail(QStringLiteral("no project with line maps to show") +
             (opened.messages.isEmpty() ? QString() : QStringLiteral(": ") + opened.message()));
    int mapId = dm.cdsLineMaps.intValue(0, QStringLiteral("ID"));
    if (args.size() > 2)
        for (int r = 0; r < dm.cdsLineMaps.rowCount(); ++r)
            if (dm.cdsLineMaps.textValue(r, QStringLiteral("Name")) == args.at(2))
                mapId = dm.cdsLineMaps.intValue(r, QStringLiteral("ID"));

    TfmEditLineMapLines w(dm);
    if (!w.openForMap(mapId))
        fail(QStringLiteral("the map cannot be opened"));
    w.show();
    auto *lines = child<QListWidget>(w, "lbLines");
    lines->setCurrentRow(0);
    if (args.size() > 3)
        if (const auto found = lines->findItems(args.at(3), Qt::MatchExactly); !found.isEmpty())
            lines->setCurrentItem(found.first());

    click(w, "bbEditStations");
    save(w, out, QStringLiteral("editor_stations.png"));
    click(w, "bbStationsDeleteAll");
    prompts.whileAsked = [&] { save(w, out, QStringLiteral("editor_stations_question.png")); };
    click(w, "bbStationsArrange");
    prompts.whileAsked = nullptr;
    tick(w, "cbStationDefaultProperties", false);
    choose(w, "cbStationTextPosition", 7);
    type(w, "eStationTextDistanceH", QStringLiteral("4"));
    save(w, out, QStringLiteral("editor_stations_text.png"));
    click(w, "bbSaveStation");

    click(w, "bbEditMultiStations");
    if (w.isEditing()) {
        tick(w, "cbMultiStationDefaultProperties", false);
        choose(w, "cbMultiStationPosition", 7);
        choose(w, "cbMultiStationAlign", 1);
        save(w, out, QStringLiteral("editor_transfer.png"));
        click(w, "bbSaveMultiStations");
    }

    click(w, "bbEditLineText");
    tick(w, "cbLineTextVisibleDefaultProperties", false);
    tick(w, "cbLineTextVisibleStart", false);
    tick(w, "cbLineTextVisibleEnd", true);
    choose(w, "cbLineTextPosition", 1);
    tick(w, "cbLineTextNoChange", false);
    type(w, "eLineTextDistanceV", QStringLiteral("-12"));
    tick(w, "cbLineTextColorDefaultProperties", false);
    tick(w, "cbLineTextDefaultLineColor", false);
    save(w, out, QStringLiteral("editor_linetext.png"));
    click(w, "btSaveLineText");
    save(w, out, QStringLiteral("editor_closed.png"));

    for (const QString &m : prompts.messages())
        QTextStream(stderr) << "message: " << m << '\n';
    return 0;
}
