/*
 * Builds the program's main window and routes its commands to the project model and the prompts.
 * The window has a menu, a toolbar, and two panels that share one grid cell: a start panel (new,
 * open, sample, import and recent projects) and a work panel of five editing-step buttons.
 * showProject switches between the panels, sets the title and enables the project commands from a
 * ProjectWindowState. The file commands all end in showProject and rememberRecentProject, which
 * refills both the menu and the start panel from QSettings. The editors are reached through the
 * hooks function objects that wireDialogs assigns, and runEditor reveals the next step's button
 * after each one.
 */
#include "app/mainwindow.h"

#include "app/openproject.h"

#include "app/aboutbox.h"
#include "app/appicon.h"
#include "app/createwebsite.h"
#include "app/firstsavedialog.h"
#include "app/importnetwork.h"
#include "app/makerinfo.h"
#include "app/newprojectfolder.h"
#include "app/recentprojects.h"
#include "app/sampleproject.h"
#include "app/webview.h"
#include "base/prompts.h"
#include "corvetta_version.h"
#include "linemap/output/mapexport.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/editlinenetworkplans.h"
#include "network/editlines.h"
#include "network/editlinestations.h"
#include "network/editproject.h"
#include "network/editstations.h"
#include "storage/projectcopy.h"
#include "widgets/failedsave.h"
#include "widgets/windowgeometry.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>

namespace corvetta {

namespace {

// The manual as one page with its pictures, opened in the web browser (the PDF beside it is
// for printing).
const char *const kManualFileName = "manual/index.html";
// How many of the recent projects the start panel offers (the menu has them all).
constexpr int kStartPanelRecent = 6;

// One button of the work panel. The caption and the hint are marked untranslated under the context
// that tr uses in TfmMain, so tr(spec.text) in buildWorkPanel finds their translations at run
// time.
struct EditButtonSpec {
    const char *name;
    const char *text;
    const char *hint;
    int spaceBefore; // pixels between this button and the one above
};

// In the order a network is built; the index is the editing step.
constexpr std::array<EditButtonSpec, 5> kEditButtons = {{
    {"sbEditProject", QT_TRANSLATE_NOOP("corvetta::TfmMain", "Project options"),
     QT_TRANSLATE_NOOP("corvetta::TfmMain", "Project name and default line colour"), 0},
    {"sbEditStations", QT_TRANSLATE_NOOP("corvetta::TfmMain", "Edit stations"),
     QT_TRANSLATE_NOOP("corvetta::TfmMain", "Enter, rename and delete stations"), 40},
    {"sbEditLines", QT_TRANSLATE_NOOP("corvetta::TfmMain", "Edit lines"),
     QT_TRANSLATE_NOOP("corvetta::TfmMain", "Enter, rename and colour lines"), 16},
    {"sbAssignStations", QT_TRANSLATE_NOOP("corvetta::TfmMain", "Assign stations to line"),
     QT_TRANSLATE_NOOP("corvetta::TfmMain", "Put the stations of each line in order"), 16},
    {"sbEditLineNetworkPlans", QT_TRANSLATE_NOOP("corvetta::TfmMain", "Line maps"),
     QT_TRANSLATE_NOOP("corvetta::TfmMain", "Draw, save and print line maps"), 16},
}};

// The first folder the save and open choosers start in, until a project is created or opened.
QString projectFolderStart()
{
    // The home folder: where a user looks first, and never a hidden one.
    return QDir::homePath();
}

} // namespace

// openUrl is the single opener used by showManual, showWebsite, the website dialog and the web
// preview; by default it passes each address to the desktop.
TfmMain::TfmMain(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : QMainWindow(parent), openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }), m_dm(dm),
      m_prompts(prompts)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowIcon(programIcon());
    // This must be set before buildMenu and buildStartPanel, which hide their sample entries when
    // the path is empty.
    m_sampleProjectPath = locateSampleProject(m_dm.state.programDirectory);
    m_saveDialogFolder = projectFolderStart();

    // The menu has to come first: buildStartPanel finds the actImportNetwork action by name, and
    // showProject uses m_projectMenu and m_saveAsAction.
    buildMenu();
    buildToolBar();
    buildWorkPanel();
    statusBar()->setObjectName(QStringLiteral("StatusLine"));
    statusBar()->setSizeGripEnabled(false);

    // The size with every step shown; the window keeps it whatever is hidden later.
    adjustSize();
    // Both panels keep their room when hidden, so this size holds whichever panel is shown.
    setFixedSize(sizeHint());
    rememberWindowGeometry(this, QStringLiteral("fmMain"));

    // Starts from a default-constructed state, before any project is opened.
    showProject(ProjectWindowState());
    wireDialogs();
    // A save that fails in any window offers to save the project elsewhere.
    setSaveProjectAs([this] { return saveProjectAs(); });
    // The hook captures this window, so it is cleared once the window is destroyed and a later
    // failed save no longer reaches it.
    connect(this, &QObject::destroyed, [] { setSaveProjectAs({}); });
}

// The window title while no project is open, e.g. the program name, a space, then the version.
QString TfmMain::startTitle()
{
    return QString::fromLatin1(kProgramName) + QLatin1Char(' ') + QString::fromLatin1(kProgramVersion);
}

void TfmMain::buildMenu()
{
    // Gives each action an object name so it can be found later (the start panel looks up
    // actImportNetwork). A shortcut is set only when one is given, and slot may be any member
    // function pointer of TfmMain.
    const auto addAction = [this](QMenu *menu, const char *name, const QString &text, const QString &tip, auto slot,
                                  const QKeySequence &keys = QKeySequence()) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setStatusTip(tip);
        if (!keys.isEmpty())
            action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnFile"));
    addAction(file, "miNew", tr("&New"), tr("Create a new project"), &TfmMain::newProject, QKeySequence::New);
    addAction(file, "miOpen", tr("&Open"), tr("Open an existing project"), &TfmMain::openProject, QKeySequence::Open);
    m_recentMenu = file->addMenu(tr("&Recent projects"));
    m_recentMenu->setObjectName(QStringLiteral("mnRecentProjects"));
    m_recentMenu->menuAction()->setStatusTip(tr("Open one of the projects opened last"));
    // The start panel does not exist yet at this point; refreshStartPanel checks for it and
    // returns.
    refreshRecentProjectsMenu();
    // Another window of the program may have opened a project since.
    connect(file, &QMenu::aboutToShow, this, &TfmMain::refreshRecentProjectsMenu);
    file->addSeparator();
    m_loadSampleAction = addAction(file, "miLoadSample", tr("Load sample project"),
                                   tr("Open the sample project SampleTown"), &TfmMain::loadSampleProject);
    // The entry is hidden when no sample project was found beside the program.
    m_loadSampleAction->setVisible(!m_sampleProjectPath.isEmpty());
    addAction(file, "actImportNetwork", tr("Import network…"),
              tr("Make a new project from a timetable feed (GTFS) or a line graph (GeoJSON)"), &TfmMain::importNetwork);
    m_saveAsAction =
        addAction(file, "actSaveProjectAs", tr("Save project as…"),
                  tr("Copy the project into another folder and go on working there"), &TfmMain::saveProjectAs);
    // Stays disabled until showProject reports an open project.
    m_saveAsAction->setEnabled(false);
    file->addSeparator();
    QAction *exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("miExit"));
    exit->setStatusTip(tr("Close the program"));
    exit->setShortcut(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_projectMenu = menuBar()->addMenu(tr("&Project"));
    m_projectMenu->setObjectName(QStringLiteral("mnProject"));
    addAction(m_projectMenu, "miCreateWebsite", tr("Create website"), tr("Publish the project as a website"),
              &TfmMain::createWebsite);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnHelp"));
    addAction(help, "miManual", tr("Manual"), tr("Open the user manual"), &TfmMain::showManual,
              QKeySequence::HelpContents);
    addAction(help, "miWebsite", tr("Website"), tr("Open the maker's website"), &TfmMain::showWebsite);
    help->addSeparator();
    addAction(help, "miInformation", tr("Information"), tr("Program version and credits"), &TfmMain::showInformation);
}

void TfmMain::buildToolBar()
{
    QToolBar *bar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("tbMain"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(22, 22));
    // With no context menu, the toolbar cannot be switched off through the main window's
    // right-click menu.
    setContextMenuPolicy(Qt::NoContextMenu);

    const auto addButton = [this, bar](const char *name, const QIcon &icon, const QString &hint,
                                       void (TfmMain::*slot)()) {
        QAction *action = bar->addAction(icon, hint);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, slot);
        // A toolbar shows each action through a QToolButton; the name goes on that button so that
        // it can be looked up like the other buttons.
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        button->setObjectName(QLatin1String(name));
        return button;
    };
    m_sbNew = addButton("sbNew", style()->standardIcon(QStyle::SP_FileIcon), tr("New"), &TfmMain::newProject);
    m_sbOpen =
        addButton("sbOpen", style()->standardIcon(QStyle::SP_DialogOpenButton), tr("Open"), &TfmMain::openProject);
    bar->addSeparator();
    m_sbWebView = addButton("sbWebView", webApplicationIcon(), tr("Web-application"), &TfmMain::showWebView);
}

void TfmMain::buildWorkPanel()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("paMain"));

    m_workPanel = new QWidget(central);
    m_workPanel->setObjectName(QStringLiteral("paWorkChoice"));
    // The window keeps its size while no project is open.
    QSizePolicy keep = m_workPanel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_workPanel->setSizePolicy(keep);

    QFont buttonFont = font();
    buttonFont.setPixelSize(17);
    auto *panelLayout = new QVBoxLayout(m_workPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // Indexed by step, in the same order as kEditButtons, so commands[step] is the slot for the
    // button built from kEditButtons[step].
    const std::array<void (TfmMain::*)(), 5> commands = {&TfmMain::editProjectOptions, &TfmMain::editStations,
                                                         &TfmMain::editLines, &TfmMain::assignStations,
                                                         &TfmMain::editLineNetworkPlans};
    for (size_t step = 0; step < kEditButtons.size(); ++step) {
        const EditButtonSpec &spec = kEditButtons[step];
        auto *button = new QPushButton(tr(spec.text), m_workPanel);
        button->setObjectName(QLatin1String(spec.name));
        button->setStatusTip(tr(spec.hint));
        button->setFont(buttonFont);
        button->setFixedSize(233, 41);
        button->setAutoDefault(true); // Enter presses the focused button, as Space does
        connect(button, &QPushButton::clicked, this, commands[step]);
        // The gap comes before each button: 0 pixels above Project options, 40 between it and Edit
        // stations, and 16 between each later pair.
        panelLayout->addSpacing(spec.spaceBefore);
        panelLayout->addWidget(button, 0, Qt::AlignHCenter);
        m_editButtons[step] = button;
    }
    panelLayout->addStretch(1);
    // As wide as the widest caption needs (German ones are longer), at least 233 pixels.
    int buttonWidth = 233;
    // The loop computes a single width for all five buttons: e.g. if one caption's size hint is
    // 250 pixels, 250 + 16 = 266 beats 233 and every button becomes 266 wide.
    for (QPushButton *b : m_editButtons)
        buttonWidth = std::max(buttonWidth, b->sizeHint().width() + 16);
    for (QPushButton *b : m_editButtons)
        b->setFixedWidth(buttonWidth);

    m_contact = new QPushButton(tr("Contact\n(report a fault, suggest an improvement …)"), central);
    m_contact->setObjectName(QStringLiteral("sbContact"));
    m_contact->setStatusTip(tr("Report faults and ideas on our website"));
    // The second line is the longer one; the button is as wide as it needs, at least as the others.
    const int textWidth = m_contact->fontMetrics().horizontalAdvance(m_contact->text().section(QLatin1Char('\n'), 1));
    // After setFixedWidth above, width() of the first edit button already equals the common button
    // width.
    m_contact->setFixedWidth(std::max(m_editButtons[0]->width(), textWidth + 24));
    m_contact->setMinimumHeight(m_contact->sizeHint().height() + 8);
    m_contact->setAutoDefault(true);
    connect(m_contact, &QPushButton::clicked, this, &TfmMain::showContact);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(0);
    // The start panel and the work panel take turns in one place; the window is as large as
    // the larger of them, so it keeps its size when a project opens.
    auto *panels = new QGridLayout;
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(m_workPanel, 0, 0);
    // Added to the same cell as the work panel; setWorkPanelVisible later hides one of the two.
    panels->addWidget(buildStartPanel(central), 0, 0);
    layout->addLayout(panels);
    layout->addSpacing(40);
    layout->addWidget(m_contact, 0, Qt::AlignHCenter);
    setCentralWidget(central);

    // Only one panel is shown at a time; Tab skips the hidden one.
    QList<QWidget *> order(m_editButtons.cbegin(), m_editButtons.cend());
    // The start panel's buttons come in the order they were created: new, open, sample, import,
    // then the recent entries.
    for (QPushButton *b : m_startPanel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        order.append(b);
    order.append(m_contact);
    // Each widget is chained to the one before it, giving edit buttons, then start buttons, then
    // Contact.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

namespace {

// Shows an editor of the network modally; true when it saved something. The next editing
// step's button shows as soon as the editor saved what it builds on.
template <typename Editor> bool runNetworkEditor(Tdm1 &dm, Prompts &prompts, TfmMain *window)
{
    // The editor lives on the stack and is destroyed when the function returns, so a later call
    // always builds a fresh one.
    Editor editor(dm, prompts, window);
    // Only editors derived from EditStateDialog have the saved signal; if constexpr keeps the
    // connect out of the code built for other editors.
    if constexpr (std::is_base_of_v<EditStateDialog, Editor>)
        QObject::connect(&editor, &EditStateDialog::saved, window, &TfmMain::showEditStep);
    editor.exec();
    return editor.savedSomething();
}

} // namespace

void TfmMain::wireDialogs()
{
    // Each dialog is made when it is opened, so it always starts from the tables as they are.
    hooks.editProject = [this] { return runNetworkEditor<TfmEditProject>(m_dm, m_prompts, this); };
    hooks.editStations = [this] { return runNetworkEditor<TfmEditStations>(m_dm, m_prompts, this); };
    hooks.editLines = [this] { return runNetworkEditor<TfmEditLines>(m_dm, m_prompts, this); };
    hooks.assignStations = [this] { return runNetworkEditor<TfmEditLineStations>(m_dm, m_prompts, this); };
    hooks.editLineNetworkPlans = [this] {
        TfmEditLineNetworkPlans dialog(m_dm, m_prompts, this);
        connect(&dialog, &EditStateDialog::saved, this, &TfmMain::showEditStep);
        dialog.exec();
        return false; // maps are the last step: nothing further to show
    };
    // Opens the line editor of one map, given the map's ID as resolved by openLineMapEditor or
    // importNetwork.
    hooks.editLineMap = [this](int lineMapId) {
        TfmEditLineMapLines editor(m_dm, m_prompts, this);
        editor.execForMap(lineMapId);
    };
    hooks.createWebsite = [this] {
        TfmCreateWebsite dialog(m_dm, m_prompts, this);
        // The website dialog opens addresses through the same opener as the window.
        dialog.setUrlOpener(openUrl);
        dialog.exec();
    };
    hooks.webView = [this] { showWebPreview(m_dm, m_prompts, this, openUrl); };
}

// --- the start panel -------------------------------------------------------------------

QWidget *TfmMain::buildStartPanel(QWidget *parent)
{
    m_startPanel = new QWidget(parent);
    m_startPanel->setObjectName(QStringLiteral("paStart"));
    // The start panel also keeps its room when hidden, so the shared grid cell stays as large as
    // the larger panel.
    QSizePolicy keep = m_startPanel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_startPanel->setSizePolicy(keep);
    auto *layout = new QVBoxLayout(m_startPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    QFont buttonFont = font();
    buttonFont.setPixelSize(15);
    // The lambda captures layout and buttonFont by reference; it is only called within this
    // function, while both still exist.
    const auto addButton = [&](const char *name, const QString &text, const QString &hint,
                               const std::function<void()> &command) {
        auto *button = new QPushButton(text, m_startPanel);
        button->setObjectName(QLatin1String(name));
        button->setStatusTip(hint);
        button->setFont(buttonFont);
        button->setFixedSize(233, 34);
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, command);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        return button;
    };
    addButton("btStartNew", tr("New project…"), tr("Create a new project"), [this] { newProject(); });
    addButton("btStartOpen", tr("Open project…"), tr("Open an existing project"), [this] { openProject(); });
    m_startSample = addButton("btStartSample", tr("Load sample project"), tr("Open the sample project SampleTown"),
                              [this] { loadSampleProject(); });
    m_startSample->setVisible(!m_sampleProjectPath.isEmpty());
    // The import of a network, when this build has it: the button does what File › Import
    // network… does.
    if (auto *import = findChild<QAction *>(QStringLiteral("actImportNetwork")))
        addButton("btStartImport", tr("Import network…"), import->statusTip(), [import] { import->trigger(); });

    layout->addSpacing(12);
    auto *recentLabel = new QLabel(tr("Recent projects"), m_startPanel);
    recentLabel->setObjectName(QStringLiteral("lRecentProjects"));
    QFont bold = recentLabel->font();
    bold.setBold(true);
    recentLabel->setFont(bold);
    auto *hint = new QLabel(tr("The projects you open appear here."), m_startPanel);
    hint->setObjectName(QStringLiteral("lNoRecentProjects"));
    hint->setWordWrap(true);
    m_recentHint = hint;
    // In line with the buttons above.
    for (QLabel *label : {recentLabel, hint}) {
        label->setFixedWidth(233);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
    // One button a project, so that each opens with one click; the room for all of them is
    // kept, so that the window does not change its size as the list grows.
    for (int i = 0; i < kStartPanelRecent; ++i) {
        auto *entry = new QPushButton(m_startPanel);
        entry->setObjectName(QStringLiteral("btRecentProject%1").arg(i + 1));
        entry->setFlat(true);
        entry->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        entry->setFixedWidth(233);
        QSizePolicy retain = entry->sizePolicy();
        retain.setRetainSizeWhenHidden(true);
        entry->setSizePolicy(retain);
        connect(entry, &QPushButton::clicked, this,
                [this, entry] { openRecentProject(entry->property("path").toString()); });
        layout->addWidget(entry, 0, Qt::AlignHCenter);
        m_startRecent.append(entry);
    }
    layout->addStretch(1);
    recentLabel->setBuddy(m_startRecent.constFirst());
    // Fills the entries now, since the menu refresh during buildMenu ran before this panel
    // existed.
    refreshStartPanel();
    return m_startPanel;
}

void TfmMain::refreshStartPanel()
{
    // The menu refresh calls this during buildMenu, before buildStartPanel has made the panel.
    if (!m_startPanel)
        return;
    // The list is read afresh from QSettings each time, so it shows projects remembered by any
    // window.
    const QStringList paths = RecentProjects::load(QSettings()).paths();
    for (int i = 0; i < m_startRecent.size(); ++i) {
        QPushButton *entry = m_startRecent.at(i);
        // e.g. with 3 stored paths, entries 0 to 2 are shown and entries 3 to 5 are hidden with
        // empty texts and tips; paths after the sixth are not offered here.
        const bool used = i < paths.size();
        entry->setVisible(used);
        const QString path = used ? paths.at(i) : QString();
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        entry->setProperty("path", path);
        // A name with "&" shows it, not a shortcut.
        const QString name = QFileInfo(path).fileName();
        // The name is elided first and its "&" doubled afterwards, so the width is measured on the
        // text as shown. The 16 pixels leave room for the style sheet's left and right padding.
        entry->setText(entry->fontMetrics()
                           .elidedText(name, Qt::ElideMiddle, entry->width() - 16)
                           .replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setToolTip(used ? QDir::toNativeSeparators(path) : QString());
        entry->setStatusTip(used ? tr("Open %1 in %2").arg(name, folder) : QString());
        entry->setAccessibleName(used ? tr("Open %1").arg(name) : QString());
    }
    // The hint shows only while the list is empty.
    m_recentHint->setVisible(paths.isEmpty());
}

// --- what opening and creating decided -------------------------------------------------

void TfmMain::showProject(const ProjectWindowState &shown)
{
    setWindowTitle(shown.projectOpen ? shown.title : startTitle());
    for (size_t step = 0; step < m_editButtons.size(); ++step)
        m_editButtons[step]->setVisible(shown.projectOpen ? shown.steps[step] : step <= StepStations);
    m_projectMenu->setEnabled(shown.projectOpen);
    m_saveAsAction->setEnabled(shown.projectOpen);
    setWorkPanelVisible(shown.projectOpen);
}

void TfmMain::setWorkPanelVisible(bool visible)
{
    m_workPanel->setVisible(visible);
    m_startPanel->setVisible(!visible);
    // The focus moves only when the window is on screen; while it is still being built, nothing is
    // focused.
    if (visible && isVisible())
        m_editButtons[StepProjectOptions]->setFocus();
}

void TfmMain::showEditStep(int step)
{
    // Step numbers outside the five buttons are ignored. This only ever shows a button; hiding is
    // left to showProject.
    if (step >= 0 && step < int(m_editButtons.size()))
        m_editButtons[size_t(step)]->setVisible(true);
}

bool TfmMain::isEditButtonShown(int step) const
{
    // isHidden is used rather than isVisible, so the answer holds even while the window or the
    // work panel is hidden.
    return step >= 0 && step < int(m_editButtons.size()) && !m_editButtons[size_t(step)]->isHidden();
}

bool TfmMain::projectIsOpen() const
{
    // A project counts as open exactly when the model holds a project file path.
    return !m_dm.state.projectFilePath.isEmpty();
}

// --- file commands ---------------------------------------------------------------------

void TfmMain::newProject()
{
    // The note is shown every time, before the chooser asks where to save.
    TDlgFirstSave note(this);
    note.exec();

    FileRequest request;
    request.caption = tr("Save new project");
    request.filter = tr("Corvetta Project (*.ppr)");
    request.defaultSuffix = QStringLiteral("ppr");
    request.startPath = m_saveDialogFolder;
    QString path = m_prompts.saveFile(request);
    // An empty path means the chooser was stopped.
    if (path.isEmpty()) {
        setWorkPanelVisible(false);
        return;
    }
    // A suffix is added only when there is none: "Town" becomes "Town.ppr", while "Town.v2" stays
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ppr");

    const ResultOf<ProjectWindowState> created = m_dm.createProject(path);
    // The user is told the outcome, and showProject runs with the returned state whether or not
    // creation worked.
    m_prompts.show(created);
    showProject(created.value);
    if (!created.value.projectOpen)
        return; // the user was told why and can choose another place
    m_saveDialogFolder = QFileInfo(m_dm.state.projectFilePath).absolutePath();
    rememberRecentProject(m_dm.state.projectFilePath);
}

void TfmMain::openProject()
{
    FileRequest request;
    request.caption = tr("Open project");
    request.filter = tr("Corvetta Projects (*.ppr)");
    request.defaultSuffix = QStringLiteral("ppr");
    // The chooser starts at the last project file when one is known, and otherwise at the folder
    // of the last save.
    request.startPath = m_dm.state.saveDialogFileName.isEmpty() ? m_saveDialogFolder : m_dm.state.saveDialogFileName;
    const QString path = m_prompts.openFile(request);
    if (!path.isEmpty())
        openProjectFile(path);
}

bool TfmMain::openProjectFile(const QString &path)
{
    // The qualified name calls the free function openProject, not this class's member slot of the
    // same name.
    const ProjectWindowState shown = corvetta::openProject(m_dm, m_prompts, path);
    // A refused or failed conversion leaves no project: the one before it is out of reach too.
    showProject(shown);
    if (!shown.projectOpen)
        return false;
    m_saveDialogFolder = QFileInfo(m_dm.state.projectFilePath).absolutePath();
    rememberRecentProject(m_dm.state.projectFilePath);
    // After a successful open, the project folder is checked for writing and the result is shown.
    m_prompts.show(m_dm.checkProjectFolderWritable());
    return true;
}

bool TfmMain::openLineMapEditor(const QString &nameOrId)
{
    if (!projectIsOpen())
        return false;
    // A negative ID means that no map matched the name or ID given.
    const int id = findLineMap(m_dm, nameOrId);
    if (id < 0) {
        m_prompts.information(tr("The line map %1 does not exist.").arg(nameOrId));
        return false;
    }
    // A map cannot be edited until the project has lines; the reason from linesExistForMaps is
    // shown to the user.
    if (const Result possible = linesExistForMaps(m_dm); !possible) {
        m_prompts.show(possible);
        return false;
    }
    if (hooks.editLineMap)
        hooks.editLineMap(id);
    // Returns true once the map exists and lines exist, whether or not a hook was set.
    return true;
}

void TfmMain::openRecentProject(const QString &path)
{
    // A path that no longer points to a file is removed from the stored list before the user is
    // told, and the menu and start panel are refreshed.
    if (!QFileInfo(path).isFile()) {
        QSettings settings;
        RecentProjects recent = RecentProjects::load(settings);
        recent.remove(path);
        recent.save(settings);
        refreshRecentProjectsMenu();
        m_prompts.information(
            tr("The project %1 no longer exists and was removed from the list.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    openProjectFile(path);
}

void TfmMain::clearRecentProjects()
{
    QSettings settings;
    // Saving an empty list over the stored one clears it; the project files are not touched.
    RecentProjects().save(settings);
    refreshRecentProjectsMenu();
}

void TfmMain::rememberRecentProject(const QString &path)
{
    QSettings settings;
    RecentProjects recent = RecentProjects::load(settings);
    // The path is added to the list loaded from settings and saved back before both views are
    // refreshed.
    recent.add(path);
    recent.save(settings);
    refreshRecentProjectsMenu();
}

void TfmMain::refreshRecentProjectsMenu()
{
    const RecentProjects recent = RecentProjects::load(QSettings());
    // An entry may be the one being clicked: its action goes once the click is done.
    for (QAction *old : m_recentMenu->actions()) {
        m_recentMenu->removeAction(old);
        // The cleared name means a lookup by "miRecentProjectN" can no longer find an action that
        // is waiting to be deleted.
        old->setObjectName(QString());
        old->deleteLater();
    }
    const QStringList &paths = recent.paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        // The visible text comes from RecentProjects::menuText, given the entry's index, its path
        // and the home folder.
        QAction *entry = m_recentMenu->addAction(RecentProjects::menuText(i, path, QDir::homePath()));
        entry->setObjectName(QStringLiteral("miRecentProject%1").arg(i + 1));
        entry->setStatusTip(QDir::toNativeSeparators(path));
        entry->setData(path);
        // The path is captured by value, so each entry keeps its own path after the list is
        // rebuilt.
        connect(entry, &QAction::triggered, this, [this, path] { openRecentProject(path); });
    }
    // The separator and Clear list are added only when there are entries, and the submenu is
    // disabled when it would be empty.
    if (!paths.isEmpty()) {
        m_recentMenu->addSeparator();
        QAction *clear = m_recentMenu->addAction(tr("Clear list"));
        clear->setObjectName(QStringLiteral("miClearRecentProjects"));
        clear->setStatusTip(tr("Empty the list of recent projects; the projects stay"));
        connect(clear, &QAction::triggered, this, &TfmMain::clearRecentProjects);
    }
    m_recentMenu->menuAction()->setEnabled(!paths.isEmpty());
    // Every add, remove and clear passes through here, so the start panel always matches the menu.
    refreshStartPanel();
}

void TfmMain::loadSampleProject()
{
    if (m_sampleProjectPath.isEmpty())
        return;
    // The installed sample stays as shipped; the user explores and edits a copy.
    const ResultOf<QString> copy = userCopyOfSampleProject(m_sampleProjectPath);
    if (!copy) {
        m_prompts.error(copy.message(), tr("Error"));
        return;
    }
    // From now on, loading the sample passes this copy's path to userCopyOfSampleProject.
    m_sampleProjectPath = copy.value;
    openProjectFile(copy.value);
}

void TfmMain::importNetwork()
{
    ImportNetworkCommand command(m_prompts, this, m_dm.state.programDirectory);
    // Tells the import which project is open, so the new project is never placed in its folder.
    command.openProject = m_dm.state.projectFilePath;
    const QString project = command.run(m_saveDialogFolder);
    // The written project is opened like any other; when opening fails, showProject has already
    // shown the outcome.
    if (project.isEmpty() || !openProjectFile(project))
        return;
    // Its first map, when the import drew one.
    if (!m_dm.cdsLineMaps.isEmpty() && hooks.editLineMap)
        hooks.editLineMap(m_dm.cdsLineMaps.intValue(0, QStringLiteral("ID")));
}

bool TfmMain::saveProjectAs()
{
    if (!projectIsOpen())
        return false;
    const QString current = m_dm.state.projectFilePath;
    const QString caption = tr("Save project as");
    FileRequest request;
    request.caption = caption;
    request.filter = tr("Corvetta Project (*.ppr)");
    request.defaultSuffix = QStringLiteral("ppr");
    // e.g. for the current file "Town.ppr", the chooser suggests "Town.ppr" inside the folder that
    // NewProjectFolder::startFolder picks.
    request.startPath =
        QDir(NewProjectFolder::startFolder(current, m_saveDialogFolder)).filePath(QFileInfo(current).fileName());
    // An empty target means the user stopped, or no acceptable folder was chosen.
    const QString target = NewProjectFolder::choose(m_prompts, request, current, caption);
    if (target.isEmpty())
        return false;
    Result copied;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait cursor is restored before any message is shown, whether the copy failed or not.
        copied = copyProjectFiles(current, target);
        QApplication::restoreOverrideCursor();
    }
    if (!copied) {
        m_prompts.show(copied);
        return false;
    }
    // The tables in memory stay as they are: only where they are written changes.
    m_dm.state.projectFilePath = QFileInfo(target).absoluteFilePath();
    m_dm.state.projectDirectory = QFileInfo(target).absolutePath();
    m_dm.state.saveDialogFileName = m_dm.state.projectFilePath;
    setWindowTitle(projectWindowTitle(QFileInfo(target).fileName()));
    m_saveDialogFolder = m_dm.state.projectDirectory;
    rememberRecentProject(m_dm.state.projectFilePath);
    return true;
}

// --- editors ---------------------------------------------------------------------------

void TfmMain::runEditor(const std::function<bool()> &editor, int nextStep)
{
    // Does nothing while the hook is empty or no project is open.
    if (!editor || !projectIsOpen())
        return;
    const bool saved = editor();
    // A button once shown stays while this project is open: only ever show here. Besides the
    // editor's own report, the data says which steps have something to build on.
    if (saved && nextStep >= 0)
        showEditStep(nextStep);
    // Each table paired with the step that builds on it: stations with Lines, lines with Assign
    // stations, and line stations with Line maps.
    const std::array<std::pair<const Table *, int>, 3> stepAfterData = {
        {{&m_dm.cdsStations, StepLines}, {&m_dm.cdsLines, StepAssignStations}, {&m_dm.cdsLineStations, StepLineMaps}}};
    for (const auto &[table, step] : stepAfterData)
        if (!table->isEmpty())
            showEditStep(step);
}

void TfmMain::editProjectOptions()
{
    // Project options has no next step to reveal, so only the table checks in runEditor apply.
    runEditor(hooks.editProject, -1);
}

void TfmMain::editStations()
{
    runEditor(hooks.editStations, StepLines);
}

void TfmMain::editLines()
{
    runEditor(hooks.editLines, StepAssignStations);
}

void TfmMain::assignStations()
{
    runEditor(hooks.assignStations, StepLineMaps);
}

void TfmMain::editLineNetworkPlans()
{
    // Maps are the last step; the table checks in runEditor still run.
    runEditor(hooks.editLineNetworkPlans, -1);
}

void TfmMain::createWebsite()
{
    if (hooks.createWebsite)
        hooks.createWebsite();
}

void TfmMain::showWebView()
{
    if (hooks.webView)
        hooks.webView();
}

// --- help ------------------------------------------------------------------------------

void TfmMain::showManual()
{
    const QString path = m_dm.programFile(QString::fromLatin1(kManualFileName));
    const QString shown = QDir::toNativeSeparators(path);
    // The file is checked first so that the message can say the manual itself is missing, rather
    // than the program to show it.
    if (!QFileInfo::exists(path)) {
        m_prompts.error(tr("The manual %1 was not found.").arg(shown), tr("Error"));
        return;
    }
    if (!openUrl(QUrl::fromLocalFile(path)))
        m_prompts.error(tr("No program to show %1 could be started.").arg(shown), tr("Error"));
}

void TfmMain::showWebsite()
{
    // Shows the address in the message when the browser cannot be started, so the user can open it
    // by hand.
    if (!openUrl(QUrl(makerWebAddress())))
        m_prompts.error(tr("The web browser could not be started. The address is %1").arg(makerWebAddress()),
                        tr("Error"));
}

void TfmMain::showContact()
{
    // The Contact button opens the same website as Help › Website.
    showWebsite();
}

void TfmMain::showInformation()
{
    // A modal box with the version and credits.
    TAboutBox box(this);
    box.exec();
}

} // namespace corvetta
