// Pictures of every window and page the user manual describes, and of the sample's maps,
// made offscreen from the sample project, so that the manual never shows a window older
// than the program:
//
//   corvetta_manualpictures OUTDIR PROJECT.ppr
//
// The project is copied to a temporary folder and opened there as the user opens it; the
// windows are shown as the user meets them, with the first map and its first line chosen,
// and grabbed. Nothing is saved: the pages are closed without saving. The settings (window
// places, recent projects) live in a temporary folder too, so every run draws the windows
// at their first size. The file names are the ones docs/manual.md refers to.

#include "app/aboutbox.h"
#include "app/createwebsite.h"
#include "app/mainwindow.h"
#include "app/qtprompts.h"
#include "linemap/output/mapexport.h"
#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/editlinenetworkplans.h"
#include "linemap/ui/prefsfields.h"
#include "linemap/ui/printlinemap.h"
#include "network/editlines.h"
#include "network/editlinestations.h"
#include "network/editproject.h"
#include "network/editstations.h"
#include "storage/maprows.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>

using namespace corvetta;

namespace {

[[noreturn]] void fail(const QString &what)
{
    QTextStream(stderr) << "corvetta_manualpictures: " << what << '\n';
    std::exit(1);
}

// Every question is answered No and every message only noted: the pictures show the windows,
// not the boxes. The save dialog is the program's own, shown and grabbed by the caller.
struct QuietPrompts : QtPrompts {
    QStringList told;
    void information(const QString &text, const QString &) override { told.append(text); }
    void error(const QString &text, const QString &) override { told.append(text); }
    bool confirm(const QString &, const QString &, Risk) override { return false; }
};

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        fail(QStringLiteral("the window %1 has no control %2").arg(w.objectName(), QLatin1String(name)));
    return c;
}

void click(QWidget &w, const char *name)
{
    auto *b = child<QAbstractButton>(w, name);
    if (!b->isVisibleTo(&w) || !b->isEnabled())
        fail(QStringLiteral("%1 cannot be clicked").arg(QLatin1String(name)));
    b->click();
}

void tick(QWidget &w, const char *name, bool on)
{
    if (child<QAbstractButton>(w, name)->isChecked() != on)
        click(w, name);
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

// Selects an entry as the user does, in the window as it shows (lists fill when shown).
void selectRow(QWidget &w, const char *list, const QString &text)
{
    if (!w.isVisible())
        w.show();
    auto *l = child<QListWidget>(w, list);
    const auto found = l->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        fail(QStringLiteral("%1 has no entry %2").arg(QLatin1String(list), text));
    l->setCurrentItem(found.first());
}

class Pictures {
public:
    explicit Pictures(const QDir &out) : m_out(out) {}

    // The window as it is on the screen now, after the layouts followed what it shows.
    void grab(QWidget &w, const QString &name)
    {
        if (!w.isVisible())
            w.show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        save(w.grab().toImage(), name);
    }

    void save(const QImage &image, const QString &name)
    {
        if (image.isNull() || !image.save(m_out.filePath(name)))
            fail(QStringLiteral("%1 could not be written").arg(m_out.filePath(name)));
        ++m_count;
    }

    int count() const { return m_count; }

private:
    QDir m_out;
    int m_count = 0;
};

void copyProject(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            fail(QStringLiteral("%1 cannot be copied").arg(file));
    }
}

// The network editors: browsing, and editing the first entry.
void networkEditors(Tdm1 &dm, Prompts &prompts, Pictures &pictures)
{
    {
        TfmEditProject w(dm, prompts);
        pictures.grab(w, QStringLiteral("project_options.png"));
    }
    {
        TfmEditStations w(dm, prompts);
        selectRow(w, "lbStations", QStringLiteral("Central Station"));
        pictures.grab(w, QStringLiteral("stations.png"));
        click(w, "btNewStation");
        pictures.grab(w, QStringLiteral("stations_new.png"));
    }
    {
        TfmEditLines w(dm, prompts);
        selectRow(w, "lbLines", QStringLiteral("2"));
        click(w, "btLineEdit");
        pictures.grab(w, QStringLiteral("lines.png"));
    }
    {
        TfmEditLineStations w(dm, prompts);
        selectRow(w, "lbLines", QStringLiteral("2"));
        click(w, "btStationEdit");
        pictures.grab(w, QStringLiteral("line_stations.png"));
    }
}

// The line maps manager: the list, then the settings of the first map, tab by tab, and the
// preview of each line direction (the name on one side above, on the other below).
void mapManager(Tdm1 &dm, Prompts &prompts, Pictures &pictures, const QString &mapName)
{
    TfmEditLineNetworkPlans w(dm, prompts);
    w.show();
    selectRow(w, "lbMaps", mapName);
    pictures.grab(w, QStringLiteral("plans.png"));
    click(w, "btLineMapEdit");
    auto *tabs = child<QTabWidget>(w, "pcLineMapPrefs");
    const char *const tabPictures[] = {"plans_common.png", "plans_lines.png", "plans_stations.png",
                                       "plans_transfers.png"};
    for (int i = 0; i < tabs->count() && i < 4; ++i) {
        tabs->setCurrentIndex(i);
        pictures.grab(w, QLatin1String(tabPictures[i]));
    }
    tabs->setCurrentIndex(2);
    QImage sheet(1200, 600, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    const char *const classes[] = {"bbLineWE", "bbLineNS", "bbLineNWSE", "bbLineSWNE"};
    for (int c = 0; c < 4; ++c) {
        click(w, classes[c]);
        for (int side = 0; side < 2; ++side) {
            click(w, side ? "rbStationPosition1" : "rbStationPosition0");
            painter.drawImage(c * 300, side * 300, child<PicturePreview>(w, "pbPreview")->picture());
        }
    }
    painter.end();
    pictures.save(sheet, QStringLiteral("plans_directions.png"));
    click(w, "btCancel");
}

// The line map editor on the map: as it opens, then each page on the first line, every page
// closed without saving.
void mapEditor(Tdm1 &dm, Prompts &prompts, Pictures &pictures, int mapId, const QString &lineName)
{
    TfmEditLineMapLines w(dm, prompts);
    if (!w.openForMap(mapId))
        fail(QStringLiteral("the line map editor cannot open the map"));
    w.resize(1280, 860);
    w.show();
    selectRow(w, "lbLines", lineName);
    pictures.grab(w, QStringLiteral("editor.png"));

    click(w, "bbEditLine");
    pictures.grab(w, QStringLiteral("editor_sections.png"));
    click(w, "bbCancelLine");

    click(w, "bbEditStations");
    pictures.grab(w, QStringLiteral("editor_stations.png"));
    tick(w, "cbStationDefaultProperties", false);
    choose(w, "cbStationTextPosition", 7);
    type(w, "eStationTextDistanceH", QStringLiteral("4"));
    pictures.grab(w, QStringLiteral("editor_station_names.png"));
    click(w, "bbCancelStations");

    click(w, "bbEditMultiStations");
    if (w.isEditing()) {
        tick(w, "cbMultiStationDefaultProperties", false);
        pictures.grab(w, QStringLiteral("editor_transfers.png"));
        click(w, "bbCancelMultiStations");
    } else {
        fail(QStringLiteral("the map has no transfer station to show"));
    }

    click(w, "bbEditLineText");
    tick(w, "cbLineTextVisibleDefaultProperties", false);
    tick(w, "cbLineTextVisibleStart", true);
    tick(w, "cbLineTextVisibleEnd", true);
    pictures.grab(w, QStringLiteral("editor_line_labels.png"));
    click(w, "btCancelLineText");
}

// Map output of the map, and its save dialog (the program's own, through the prompts) with
// the scale set to a poster's.
void mapOutput(Tdm1 &dm, Prompts &prompts, Pictures &pictures, const QString &mapName)
{
    TfmPrintLineMap w(dm, prompts);
    if (!w.openForMap(mapName))
        fail(QStringLiteral("map output cannot open the map"));
    w.resize(1200, 760);
    pictures.grab(w, QStringLiteral("output.png"));

    bool grabbed = false;
    std::function<void()> whenShown = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, &w, whenShown);
            return;
        }
        dialog->resize(820, 540);
        const QString png = dialog->nameFilters().filter(QStringLiteral("*.png")).value(0);
        dialog->selectNameFilter(png);
        emit dialog->filterSelected(png);
        dialog->selectFile(QStringLiteral("poster.png"));
        if (auto *scale = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("sbScale")))
            scale->setValue(1000);
        pictures.grab(*dialog, QStringLiteral("output_save.png"));
        grabbed = true;
        dialog->reject();
    };
    QTimer::singleShot(0, &w, whenShown);
    click(w, "tbSave");
    if (!grabbed)
        fail(QStringLiteral("the save dialog did not show"));
}

// The sample's maps as the program draws them.
void maps(Tdm1 &dm, Pictures &pictures)
{
    for (int r = 0; r < dm.cdsLineMaps.rowCount(); ++r) {
        const int id = dm.cdsLineMaps.intValue(r, QStringLiteral("ID"));
        TLineMapPrefs prefs;
        MapRows rows(dm);
        if (const Result prepared = prepareMapForOutput(dm, id, prefs, rows); !prepared)
            fail(prepared.message());
        MapRenderOptions options;
        options.size = fittingZoom(prefs.Width, prefs.Height);
        DrawResult drawn;
        const QImage image = renderSceneImage(MapScene::build(dm, id, prefs, rows), options.settings(), &drawn);
        if (!drawn)
            fail(drawn.message());
        pictures.save(image, QStringLiteral("map_%1.png").arg(id));
    }
}

} // namespace

// The offscreen platform says for every window it shows that it cannot pass on size hints;
// nothing to know when grabbing.
QtMessageHandler standardMessages = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")) && standardMessages)
        standardMessages(type, context, message);
}

int main(int argc, char *argv[])
{
    standardMessages = qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Window places, recent projects and the user's data stay out of the pictures.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvetta"));
    QApplication::setApplicationName(QStringLiteral("corvetta"));
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        QTextStream(stderr) << "Usage: corvetta_manualpictures OUTDIR PROJECT.ppr\n";
        return 2;
    }
    const QDir out(args.at(0));
    if (!out.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("%1 cannot be created").arg(args.at(0)));
    const QFileInfo project(args.at(1));
    const QString copy = QDir(home.path()).filePath(project.absoluteDir().dirName());
    copyProject(project.absolutePath(), copy);

    QuietPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = defaultProgramDirectory();
    Pictures pictures(out);

    TfmMain main(dm, prompts);
    prompts.setFallbackParent(&main);
    pictures.grab(main, QStringLiteral("main_start.png"));
    if (!main.openProjectFile(QDir(copy).filePath(project.fileName())) || dm.cdsLineMaps.isEmpty())
        fail(QStringLiteral("no project with line maps to show: ") + prompts.told.join(QStringLiteral("; ")));
    pictures.grab(main, QStringLiteral("main_window.png"));

    const QString mapName = dm.cdsLineMaps.textValue(0, QStringLiteral("Name"));
    const int mapId = dm.cdsLineMaps.intValue(0, QStringLiteral("ID"));
    networkEditors(dm, prompts, pictures);
    mapManager(dm, prompts, pictures, mapName);
    mapEditor(dm, prompts, pictures, mapId, dm.LineNameByID(dm.cdsLines.intValue(0, QStringLiteral("ID"))));
    mapOutput(dm, prompts, pictures, mapName);
    {
        TfmCreateWebsite w(dm, prompts);
        child<QLineEdit>(w, "leDirName")->setText(QDir(QDir::homePath()).filePath(QStringLiteral("SampleTown-site")));
        pictures.grab(w, QStringLiteral("website.png"));
    }
    {
        TAboutBox w;
        pictures.grab(w, QStringLiteral("about.png"));
    }
    maps(dm, pictures);
    main.close();
    // Only what the opening of a window reported ends up here; the pictures are written.
    for (const QString &m : prompts.told)
        QTextStream(stderr) << "message: " << m << '\n';
    QTextStream(stdout) << pictures.count() << " pictures written to " << out.path() << '\n';
    return 0;
}
