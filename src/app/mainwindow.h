#pragma once

#include "storage/tdm1.h"

#include <QMainWindow>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QUrl;
class QWidget;

namespace corvetta {

class Prompts;

// The program's hub: a menu, a small tool bar and a column of buttons that open the
// editors in the order in which a network is built. The buttons follow the data: each
// editing step appears once the step before it has something saved.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    TfmMain(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);

    // What each editing command opens. An editor's function returns whether the user saved
    // something, which lets the next step's button appear. wireDialogs() fills in the
    // dialogs this build has; an empty function makes its command do nothing.
    struct DialogHooks {
        std::function<bool()> editProject;
        std::function<bool()> editStations;
        std::function<bool()> editLines;
        std::function<bool()> assignStations;
        std::function<bool()> editLineNetworkPlans;
        std::function<void(int lineMapId)> editLineMap;
        std::function<void()> createWebsite;
        std::function<void()> webView;
    };
    DialogHooks hooks;

    // Opens addresses and documents with the desktop's default program.
    std::function<bool(const QUrl &)> openUrl;

    // Shows what opening or creating a project decided: the title, the work panel or the start
    // panel, the project menu and the buttons of the editing steps.
    void showProject(const ProjectWindowState &shown);
    // Shows the button of an editing step (an editor saved what the step builds on).
    void showEditStep(int step);

    bool isEditButtonShown(int step) const;
    QString sampleProjectPath() const { return m_sampleProjectPath; }
    static QString startTitle();

public slots:
    void newProject();
    void openProject();
    // Opens the project without asking for a file; false when it is not open afterwards.
    bool openProjectFile(const QString &path);
    // Opens the line map editor on a map of the open project, named by its name or ID. False
    // (after a message) when there is no such map or the project has no lines.
    bool openLineMapEditor(const QString &nameOrId);
    void loadSampleProject();
    // Imports a timetable feed or a line graph as a new project and opens it.
    void importNetwork();
    // File › Save project as…: copies the open project's own files into a new or empty folder
    // the user chooses and makes that the project's folder; the windows open keep their work.
    // False when the user stopped or the copy failed (after saying why).
    bool saveProjectAs();
    void editProjectOptions();
    void editStations();
    void editLines();
    void assignStations();
    void editLineNetworkPlans();
    void createWebsite();
    void showWebView();
    void showManual();
    void showWebsite();
    void showContact();
    void showInformation();
    // Opens a project of File › Recent projects; one that no longer exists leaves the list.
    void openRecentProject(const QString &path);
    void clearRecentProjects();

private:
    void buildMenu();
    void buildToolBar();
    void buildWorkPanel();
    QWidget *buildStartPanel(QWidget *parent);
    void refreshStartPanel();
    void wireDialogs();
    // Runs an editor; when it saved, the step after it becomes reachable.
    void runEditor(const std::function<bool()> &editor, int nextStep);
    void setWorkPanelVisible(bool visible);
    bool projectIsOpen() const;
    // The recent projects live in the settings, so that every window and run shares them.
    void rememberRecentProject(const QString &path);
    void refreshRecentProjectsMenu();

    Tdm1 &m_dm;
    Prompts &m_prompts;
    QString m_sampleProjectPath;
    QString m_saveDialogFolder;

    QMenu *m_projectMenu = nullptr;
    QAction *m_loadSampleAction = nullptr;
    QAction *m_saveAsAction = nullptr; // only with a project open
    QMenu *m_recentMenu = nullptr;
    QToolButton *m_sbNew = nullptr;
    QToolButton *m_sbOpen = nullptr;
    QToolButton *m_sbWebView = nullptr;
    QWidget *m_workPanel = nullptr;
    // Shown in the work panel's place while no project is open.
    QWidget *m_startPanel = nullptr;
    QPushButton *m_startSample = nullptr;
    QWidget *m_recentHint = nullptr;
    QList<QPushButton *> m_startRecent;
    std::array<QPushButton *, 5> m_editButtons{};
    QPushButton *m_contact = nullptr;
};

} // namespace corvetta
