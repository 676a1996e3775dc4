/*
 * Tests the website dialog, the web preview and the "website" command verb on a project made by
 * createProject. Dialog tests find controls by object name. They read what the Fixture's recording
 * Prompts was asked, and the answers queued in it reply to each prompt. URL openers are lambdas
 * that record the address and return a chosen result, so no browser starts. The verb is run both
 * in process through runWebsiteVerb and as the built program under QProcess, checking exit codes,
 * standard error and the files written.
 */
#include "testsupport.h"
#include "widgetsupport.h"

#include "app/commandline.h"
#include "app/createwebsite.h"
#include "app/webview.h"
#include "web/webpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Lists only plain files, sorted by name, so subfolders such as images never appear in the
// comparisons.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// A project made the way the program makes one, with a map image.
void createProject(Fixture &fx)
{
    // A failing QVERIFY here returns only from this helper; the calling test goes on and fails at
    // its own checks.
    QVERIFY(fx.dm.createProject(fx.path("town.ppr")));
    QDir().mkpath(fx.path("images/old"));
    // The first bytes of a JPEG picture are what publishing looks at.
    fx.write("images/line_map_1.jpg", "\xFF\xD8\xFF jpeg");
    // This copy is 14 bytes against the 8 bytes of images/line_map_1.jpg. Its size tells whether
    // the subfolder under images was copied as it is.
    fx.write("images/old/line_map_1.jpg", "\xFF\xD8\xFF older jpeg");
    // Clears what project creation recorded, so each test sees only the prompts its own actions
    // cause.
    fx.prompts.clear();
}

} // namespace

class TestCreateWebsite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The web preview writes into the user's data folder.
        static QTemporaryDir home;
        // Points the data folder into a temporary directory. The directory is static, so it lasts
        // for the whole run and not just this slot.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    }

    void startsWithBothBoxesCheckedAndOpenDisabledWhileBlank()
    {
        Fixture fx;
        TfmCreateWebsite dialog(fx.dm, fx.prompts);
        QCOMPARE(dialog.windowTitle(), QString("Create website"));
        QVERIFY(child<QCheckBox>(dialog, "cbProjectDataCopy")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "cbHTMLDataCopy")->isChecked());
        auto *show = child<QPushButton>(dialog, "bbWebsiteShow");
        auto *dir = child<QLineEdit>(dialog, "leDirName");
        // The show button needs a folder name that is not blank. Text of spaces only counts as
        // blank, while a padded path enables it.
        QVERIFY(!show->isEnabled());
        dir->setText("   ");
        QVERIFY(!show->isEnabled());
        dir->setText(" /srv/www ");
        QVERIFY(show->isEnabled());
        dir->clear();
        QVERIFY(!show->isEnabled());
    }

    void folderChooserFillsTheField()
    {
        Fixture fx;
        TfmCreateWebsite dialog(fx.dm, fx.prompts);
        auto *dir = child<QLineEdit>(dialog, "leDirName");
        dir->setText("/before");
        fx.prompts.directoryAnswers = {"/srv/www/town"};
        child<QToolButton>(dialog, "sbOpen")->click();
        QCOMPARE(fx.prompts.records.size(), 1);
        QCOMPARE(fx.prompts.records[0].kind, PromptRecord::ChooseDirectory);
        QCOMPARE(fx.prompts.records[0].text, QString("Choose a folder"));
        QCOMPARE(dir->text(), QString("/srv/www/town"));
        // No directory answer is queued this time, so the chooser returns nothing and the field
        // keeps its earlier text.
        child<QToolButton>(dialog, "sbOpen")->click(); // cancelled: the field stays
        QCOMPARE(dir->text(), QString("/srv/www/town"));
    }

    void createWebsiteMessages_data()
    {
        QTest::addColumn<QString>("targetKind");
        QTest::addColumn<bool>("projectFiles");
        QTest::addColumn<bool>("viewerFiles");
        QTest::addColumn<QStringList>("messages");
        // Each row lists the messages expected; an empty list means the copy raises no message at
        // all.
        QTest::newRow("blank directory") << "blank" << true << true << QStringList{"Please select directory!"};
        QTest::newRow("both boxes unchecked") << "fresh" << false << false << QStringList{};
        // The target lies under the ordinary file "plain", so its folder cannot be made.
        QTest::newRow("target cannot be created")
            << "below a file" << true << true << QStringList{"Error while copying (2)"};
        QTest::newRow("created") << "fresh" << true << true << QStringList{};
        QTest::newRow("created without a table file carrying code")
            << "code in lines.ptf" << true << true
            << QStringList{"The website was created without these project files:\nlines.ptf: not a valid table file"};
    }
    void createWebsiteMessages()
    {
        QFETCH(QString, targetKind);
        QFETCH(bool, projectFiles);
        QFETCH(bool, viewerFiles);
        QFETCH(QStringList, messages);
        Fixture fx;
        createProject(fx);
        QTemporaryDir out;
        fx.write("plain", "a file");
        if (targetKind == "code in lines.ptf")
            fx.write("lines.ptf", "alert(1);porTables[porTables.length] = new Array(\"ID\",\"Line\",2);");
        const QString target = targetKind == "blank"          ? QString("  ")
                               : targetKind == "below a file" ? fx.path("plain/site")
                                                              : QDir(out.path()).filePath("site");
        TfmCreateWebsite dialog(fx.dm, fx.prompts);
        child<QLineEdit>(dialog, "leDirName")->setText(target);
        child<QCheckBox>(dialog, "cbProjectDataCopy")->setChecked(projectFiles);
        child<QCheckBox>(dialog, "cbHTMLDataCopy")->setChecked(viewerFiles);
        // With nothing to copy the button cannot act, and shows it.
        QCOMPARE(child<QPushButton>(dialog, "bbWebsiteCopy")->isEnabled(), projectFiles || viewerFiles);
        child<QPushButton>(dialog, "bbWebsiteCopy")->click();
        QCOMPARE(fx.prompts.messages(), messages);
        // The folder exists only for a fresh target with at least one box checked. Blank and
        // below-a-file targets, and both boxes unchecked, leave it absent.
        const bool created = targetKind != "blank" && targetKind != "below a file" && (projectFiles || viewerFiles);
        QCOMPARE(QFileInfo::exists(QDir(out.path()).filePath("site")), created);
        if (created) {
            const QStringList files = filesIn(target);
            for (const char *name : {"town.ppr", "prefs.ptf", "index.htm", "viewer.css"})
                QVERIFY2(files.contains(name), name);
            QVERIFY(!files.contains("webloader.htm"));
            QVERIFY(!files.contains("lines.ptf"));
            // The 14 bytes show that the older image under images/old was copied, and not the
            // 8-byte map image of the same name.
            QCOMPARE(QFile(target + "/images/old/line_map_1.jpg").size(), qint64(14));
        }
    }

    // A created website is said with its folder, with a button that opens it.
    void createdWebsiteSaysWhereItIs_data()
    {
        QTest::addColumn<bool>("viewerFiles");
        // An answer of -1 queues no choice; it is used for the row where only an information box
        // appears.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened from the message") << true << 0 << true;
        QTest::newRow("closed") << true << 1 << false;
        QTest::newRow("project files only: nothing to open") << false << -1 << false;
    }
    void createdWebsiteSaysWhereItIs()
    {
        QFETCH(bool, viewerFiles);
        QFETCH(int, answer);
        QFETCH(bool, opened);
        Fixture fx;
        createProject(fx);
        QTemporaryDir out;
        const QString site = QDir(out.path()).filePath("my site");
        QList<QUrl> urls;
        TfmCreateWebsite dialog(fx.dm, fx.prompts);
        dialog.setUrlOpener([&](const QUrl &url) {
            urls.append(url);
            return true;
        });
        child<QLineEdit>(dialog, "leDirName")->setText(site);
        child<QCheckBox>(dialog, "cbHTMLDataCopy")->setChecked(viewerFiles);
        if (answer >= 0)
            fx.prompts.choiceAnswers = {answer};
        child<QPushButton>(dialog, "bbWebsiteCopy")->click();
        const PromptRecord &said = fx.prompts.records.last();
        if (viewerFiles) {
            QCOMPARE(said.kind, PromptRecord::Choose);
            // The message shows the folder in native separators, as the user sees paths.
            QCOMPARE(said.text, QString("The website was created in %1.").arg(QDir::toNativeSeparators(site)));
            QCOMPARE(said.buttons, (QStringList{"Open website", "Close"}));
        } else {
            QCOMPARE(said.kind, PromptRecord::Information);
            QCOMPARE(said.text, QString("The project files were copied to %1.").arg(QDir::toNativeSeparators(site)));
        }
        // Only answer 0, "Open website", opens the new site's index.htm; "Close" and the
        // project-files-only case open nothing.
        QCOMPARE(urls, opened ? QList<QUrl>{QUrl::fromLocalFile(site + "/index.htm")} : QList<QUrl>{});
    }

    void createWebsiteAsksBeforeReplacing()
    {
        Fixture fx;
        createProject(fx);
        QTemporaryDir out;
        QFile old(out.filePath("prefs.ptf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        TfmCreateWebsite dialog(fx.dm, fx.prompts);
        child<QLineEdit>(dialog, "leDirName")->setText(out.path());
        // The one Confirm prompt is answered No. Afterwards the folder holds only the old
        // prefs.ptf, still 3 bytes long.
        child<QPushButton>(dialog, "bbWebsiteCopy")->click(); // answered No
        QCOMPARE(fx.prompts.records.size(), 1);
        QCOMPARE(fx.prompts.records[0].kind, PromptRecord::Confirm);
        QCOMPARE(filesIn(out.path()), QStringList{"prefs.ptf"});
        QCOMPARE(QFile(old.fileName()).size(), qint64(3));
    }

    void openWebsite_data()
    {
        QTest::addColumn<bool>("viewerThere");
        QTest::addColumn<bool>("browserStarts");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("opened") << true << true << QStringList{};
        // A browser that refuses and a folder without index.htm both expect the same single
        // message.
        QTest::newRow("browser fails") << true << false << QStringList{"error"};
        QTest::newRow("no website there") << false << true << QStringList{"error"};
    }
    void openWebsite()
    {
        QFETCH(bool, viewerThere);
        QFETCH(bool, browserStarts);
        QFETCH(QStringList, messages);
        Fixture fx;
        QTemporaryDir out;
        const QString site = out.filePath("my site");
        QDir().mkpath(site);
        if (viewerThere) {
            QFile f(site + "/index.htm");
            // Opening for writing creates an empty index.htm; only its presence matters.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QList<QUrl> opened;
        TfmCreateWebsite dialog(fx.dm, fx.prompts);
        dialog.setUrlOpener([&](const QUrl &url) {
            opened.append(url);
            return browserStarts;
        });
        child<QLineEdit>(dialog, "leDirName")->setText(site);
        child<QPushButton>(dialog, "bbWebsiteShow")->click();
        QCOMPARE(fx.prompts.messages(), messages);
        // Without index.htm, the test does not check whether the opener was called.
        if (viewerThere)
            QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(site + "/index.htm")});
    }

    void webPreviewOpensTheBrowserOrFallsBackToTheWebView()
    {
        Fixture fx;
        createProject(fx);
        QList<QUrl> opened;
        // The first call's opener succeeds, so the preview goes to the browser with no prompt.
        showWebPreview(fx.dm, fx.prompts, nullptr, [&](const QUrl &url) {
            opened.append(url);
            return true;
        });
        const QUrl start = QUrl::fromLocalFile(localWebDirectory() + "/index.htm");
        QCOMPARE(opened, QList<QUrl>{start});
        QVERIFY(fx.prompts.records.isEmpty());

        QString shownAddress, shownTitle;
        // The zero timer fires once the second call's modal view is running. It reads the view's
        // title and address, then closes it so showWebPreview can return.
        QTimer::singleShot(0, [&] {
            auto *view = qobject_cast<TfmWebView *>(QApplication::activeModalWidget());
            QVERIFY(view);
            shownTitle = view->windowTitle();
            shownAddress = child<QLineEdit>(*view, "wbViewer")->text();
            child<QPushButton>(*view, "bbClose")->click();
        });
        // This opener returns false, so the preview falls back to the modal TfmWebView.
        showWebPreview(fx.dm, fx.prompts, nullptr, [](const QUrl &) { return false; });
        QCOMPARE(shownTitle, QString("Kestrova home - applications"));
        QCOMPARE(shownAddress, start.toString(QUrl::FullyEncoded));
    }

    void webPreviewWithoutProjectWritesCurrentDataFirst()
    {
        Fixture fx;
        bool opened = false;
        // The assignment inside return records any call to the opener. Without a project, it must
        // stay false, while CurrentData.js is still written to the local web folder.
        showWebPreview(fx.dm, fx.prompts, nullptr, [&](const QUrl &) { return opened = true; });
        QVERIFY(!opened);
        QCOMPARE(fx.prompts.messages(), QStringList{"No project loaded"});
        QVERIFY(QFileInfo::exists(localWebDirectory() + "/CurrentData.js"));
    }

    void websiteCommand_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("expectedFiles");
        // Exit code 2 marks usage errors (nothing to copy, or an unknown option), and those rows
        // expect no files.
        QTest::newRow("everything") << QStringList{} << 0
                                    << QStringList{"index.htm", "prefs.ptf", "town.ppr", "viewer.css"};
        QTest::newRow("no viewer") << QStringList{"--no-viewer"} << 0 << QStringList{"prefs.ptf", "town.ppr"};
        QTest::newRow("viewer only") << QStringList{"--no-project-files"} << 0
                                     << QStringList{"index.htm", "viewer.css"};
        QTest::newRow("nothing to copy") << QStringList{"--no-viewer", "--no-project-files"} << 2 << QStringList{};
        QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << QStringList{};
    }
    void websiteCommand()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QStringList, expectedFiles);
        Fixture fx;
        createProject(fx);
        QTemporaryDir out;
        const QString site = out.filePath("site");
        QDir().mkpath(site);
        QFile old(site + "/prefs.ptf");
        // The existing prefs.ptf is empty, and the verb replaces it without asking.
        QVERIFY(old.open(QIODevice::WriteOnly)); // replaced without a question
        old.close();
        QCOMPARE(runWebsiteVerb(QStringList{fx.path("town.ppr"), site} + options), exitCode);
        const QStringList files = filesIn(site);
        for (const QString &name : std::as_const(expectedFiles))
            QVERIFY2(files.contains(name), qPrintable(name));
        // These checks require that index.htm and town.ppr are absent when not expected, as well
        // as present when expected.
        QCOMPARE(files.contains("index.htm"), expectedFiles.contains("index.htm"));
        QCOMPARE(files.contains("town.ppr"), expectedFiles.contains("town.ppr"));
        if (exitCode == 0 && !options.contains("--no-project-files")) {
            // A size equal to the project's prefs.ptf shows that the empty file was replaced.
            QCOMPARE(QFile(site + "/prefs.ptf").size(), QFile(fx.path("prefs.ptf")).size());
            QVERIFY(QFileInfo::exists(site + "/images/old/line_map_1.jpg"));
        }
    }

    void websiteCommandFailures()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("corvetta");
        // Runs the executable from the tests' own folder, so the program must be built there.
        QVERIFY2(QFileInfo::exists(program), "the program is built beside the tests");
        Fixture fx;
        createProject(fx);
        fx.write("plain", "a file");
        const auto run = [&](const QStringList &args) {
            QProcess p;
            p.start(program, QStringList{"website"} + args);
            // Waits up to 30 seconds, then reads the exit code and everything written to standard
            // error.
            p.waitForFinished(30000);
            return qMakePair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
        };
        // A target below the plain file cannot be created, which gives exit code 1 and the copy
        // error on standard error.
        auto [code, err] = run({fx.path("town.ppr"), fx.path("plain/site")});
        QCOMPARE(code, 1);
        QVERIFY2(err.contains("Error while copying (2)"), qPrintable(err));
        std::tie(code, err) = run({fx.path("missing.ppr"), fx.path("site")});
        QCOMPARE(code, 1);
        // With a missing project file, nothing is created at the target.
        QVERIFY(!QFileInfo::exists(fx.path("site")));
        // A table file carrying code and a link to a file elsewhere are named and left out.
        QTemporaryDir elsewhere;
        QFile secret(elsewhere.filePath("secret.jpg"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        // images/plan.jpg becomes a symbolic link to a file outside the project folder. The verb
        // must name it and leave it out, still publish the rest, and exit with 1.
        QVERIFY(QFile::link(secret.fileName(), fx.path("images/plan.jpg")));
        fx.write("lines.ptf", "fetch('https://elsewhere.test/');");
        std::tie(code, err) = run({fx.path("town.ppr"), fx.path("site")});
        QCOMPARE(code, 1);
        QVERIFY2(err.contains("these project files were not published:\nlines.ptf: not a valid table file\n"
                              "images/plan.jpg: a link to a place outside the project folder"),
                 qPrintable(err));
        QVERIFY(QFileInfo::exists(fx.path("site/index.htm")));
        QVERIFY(QFileInfo::exists(fx.path("site/images/line_map_1.jpg")));
        QVERIFY(!QFileInfo::exists(fx.path("site/lines.ptf")));
        QVERIFY(!QFileInfo::exists(fx.path("site/images/plan.jpg")));

        // Without a target folder, the verb exits with 2 and prints its usage line.
        std::tie(code, err) = run({fx.path("town.ppr")});
        QCOMPARE(code, 2);
        QVERIFY2(err.contains("Usage: corvetta website"), qPrintable(err));
    }
};

QTEST_MAIN(TestCreateWebsite)
#include "tst_createwebsite.moc"
