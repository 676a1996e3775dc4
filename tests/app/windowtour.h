/*
 * Provides a fixed walk through the program's main window, its menus and its dialogs, opened on a
 * fresh copy of the sample project, for tests that check all windows the same way. SampleProject
 * copies the sample's folder tree into the fixture's folder and opens the copy. tourEveryWindow
 * then builds each window in its own scope, drives it by clicking named buttons and choosing list
 * rows, and hands it with a fixed state name to the caller's visit function. Each window is
 * destroyed before the next one is built, and all of them share the one project and its prompts.
 */
#pragma once

// A walk through every window and dialog of the program, on a copy of the sample project,
// in the states a user meets them in: for tests that look at all of them alike (their
// language, the names assistive technology reads).

#include "app/aboutbox.h"
#include "app/createwebsite.h"
#include "app/firstsavedialog.h"
#include "app/mainwindow.h"
#include "app/webview.h"
#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/editlinenetworkplans.h"
#include "linemap/ui/printlinemap.h"
#include "network/editlines.h"
#include "network/editlinestations.h"
#include "network/editproject.h"
#include "network/editstations.h"
#include "storage/networkedits.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QListWidget>
#include <QMenu>
#include <QSettings>

#include <functional>

namespace corvetta::test {

// The sample project in a folder of its own, as a user has it after File › Load sample project.
struct SampleProject : Fixture {
    SampleProject()
    {
        // The sample folder under the program's data folder, walked with its subfolders included.
        const QString sample = QDir(programDataDir()).filePath(QStringLiteral("Samples/SampleTown"));
        QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            // Relative paths keep the sample's folder layout. mkpath runs first because
            // QFile::copy does not create missing folders.
            const QString to = path(QDir(sample).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        // Set before opening, so the opened project sees the program's data folder.
        dm.state.programDirectory = programDataDir();
        // Without the sample open, no window can be shown in a real state, so the run stops.
        if (!open(path(QStringLiteral("SampleTown.ppr"))))
            qFatal("the sample project does not open");
        // Empties the prompts gathered while opening, so the tour starts with none.
        prompts.clear();
    }
};

// Calls `visit` with each window in each state, named so that the same state has the same name
// in every run.
inline void tourEveryWindow(const std::function<void(QWidget *, const QString &)> &visit)
{
    // Looks up a button by its object name and clicks it.
    const auto click = [](QWidget &w, const char *name) { child<QAbstractButton>(w, name)->click(); };
    // Every tour starts from the same settings: no recent projects, no remembered choices.
    QSettings().clear();
    SampleProject p;
    {
        // The main window is visited before any project is open, then each of its menus under its
        // object name, then again with the sample open.
        TfmMain window(p.dm, p.prompts);
        visit(&window, QStringLiteral("main, no project"));
        for (QMenu *menu : window.findChildren<QMenu *>())
            visit(menu, QStringLiteral("menu ") + menu->objectName());
        window.openProjectFile(p.path(QStringLiteral("SampleTown.ppr")));
        visit(&window, QStringLiteral("main"));
    }
    {
        TfmEditStations dialog(p.dm, p.prompts);
        dialog.show();
        visit(&dialog, QStringLiteral("stations"));
        // Clicking the new-station button gives the second state of the same dialog.
        click(dialog, "btNewStation");
        visit(&dialog, QStringLiteral("stations new"));
    }
    {
        TfmEditLines dialog(p.dm, p.prompts);
        dialog.show();
        // Selects the first line, then clicks the edit button, and visits the dialog in that
        // editing state.
        child<QListWidget>(dialog, "lbLines")->setCurrentRow(0);
        click(dialog, "btLineEdit");
        visit(&dialog, QStringLiteral("lines edit"));
    }
    {
        TfmEditLineStations dialog(p.dm, p.prompts);
        dialog.show();
        child<QListWidget>(dialog, "lbLines")->setCurrentRow(0);
        click(dialog, "btStationEdit");
        // The second station of the line is selected before the visit.
        child<QListWidget>(dialog, "lbLineStations")->setCurrentRow(1);
        visit(&dialog, QStringLiteral("line stations"));
    }
    {
        TfmEditProject dialog(p.dm, p.prompts);
        dialog.show();
        visit(&dialog, QStringLiteral("project"));
    }
    {
        TfmEditLineNetworkPlans dialog(p.dm, p.prompts);
        dialog.show();
        visit(&dialog, QStringLiteral("maps"));
        child<QListWidget>(dialog, "lbMaps")->setCurrentRow(0);
        click(dialog, "btLineMapEdit");
        // Each of the four buttons is clicked in turn, and the dialog is visited after each click
        // under that button's name.
        for (const char *cls : {"bbLineWE", "bbLineNS", "bbLineNWSE", "bbLineSWNE"}) {
            click(dialog, cls);
            visit(&dialog, QStringLiteral("maps edit ") + QLatin1String(cls));
        }
    }
    {
        TfmPrintLineMap dialog(p.dm, p.prompts);
        // Opens on the first map name. Failing to open stops the run, since the dialog would not
        // show a map.
        if (!dialog.openForMap(lineMapNames(p.dm).constFirst()))
            qFatal("map output does not open");
        dialog.show();
        visit(&dialog, QStringLiteral("output"));
    }
    {
        TfmEditLineMapLines editor(p.dm, p.prompts);
        // The editor opens on the ID held in the first row of cdsLineMaps.
        if (!editor.openForMap(p.dm.cdsLineMaps.intValue(0, QStringLiteral("ID"))))
            qFatal("the line map editor does not open");
        editor.show();
        visit(&editor, QStringLiteral("editor"));
        const QList<std::pair<const char *, const char *>> pages = {{"bbEditLine", "bbCancelLine"},
                                                                    {"bbEditLineText", "btCancelLineText"},
                                                                    {"bbEditStations", "bbCancelStations"},
                                                                    {"bbEditMultiStations", "bbCancelMultiStations"}};
        // Each page is opened and then cancelled, with the first line selected again before each
        // one, so every page starts from the same state.
        for (const auto &[open, cancel] : pages) {
            child<QListWidget>(editor, "lbLines")->setCurrentRow(0);
            click(editor, open);
            visit(&editor, QStringLiteral("editor ") + QLatin1String(open));
            click(editor, cancel);
        }
    }
    {
        TfmCreateWebsite dialog(p.dm, p.prompts);
        dialog.show();
        visit(&dialog, QStringLiteral("website"));
    }
    {
        // These three windows are built without the project.
        TAboutBox box;
        box.show();
        visit(&box, QStringLiteral("about"));
        TDlgFirstSave note;
        note.show();
        visit(&note, QStringLiteral("first save"));
        TfmWebView view;
        view.show();
        visit(&view, QStringLiteral("web view"));
    }
}

} // namespace corvetta::test
