#include "app/aboutbox.h"
#include "app/commandline.h"
#include "app/createwebsite.h"
#include "app/firstsavedialog.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "app/webview.h"
#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/editlinenetworkplans.h"
#include "linemap/ui/printlinemap.h"
#include "network/editlines.h"
#include "network/editlinestations.h"
#include "network/editproject.h"
#include "network/editstations.h"
#include "storage/linemapedits.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace corvetta;
using namespace corvetta::test;

namespace {

using Texts = QMap<QString, QString>;

// Every text of a window a user can read: captions, titles, tab and list entries of choice
// boxes, tool tips, status tips and accessible names, keyed by the control's place in the
// window (the same in every language).
void collectTexts(QWidget *root, const QString &state, Texts &texts)
{
    const auto add = [&](const QString &key, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.insert(state + QLatin1Char('/') + key, text);
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget *w = widgets.at(i);
        const QString key =
            QStringLiteral("%1 %2 %3").arg(i).arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (w->isWindow())
            add(key + QStringLiteral(" title"), w->windowTitle());
        add(key + QStringLiteral(" tip"), w->toolTip());
        add(key + QStringLiteral(" status"), w->statusTip());
        add(key + QStringLiteral(" accessible"), w->accessibleName());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(key, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(key, button->text());
        if (auto *group = qobject_cast<QGroupBox *>(w))
            add(key, group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            add(key + QStringLiteral(" placeholder"), edit->placeholderText());
        if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int t = 0; t < tabs->count(); ++t)
                add(key + QStringLiteral(" tab %1").arg(t), tabs->tabText(t));
        if (auto *box = qobject_cast<QComboBox *>(w))
            for (int t = 0; t < box->count(); ++t)
                add(key + QStringLiteral(" item %1").arg(t), box->itemText(t));
        const QList<QAction *> actions = w->actions();
        for (int a = 0; a < actions.size(); ++a) {
            const QString actionKey = key + QStringLiteral(" action %1 ").arg(a);
            add(actionKey + QStringLiteral("text"), actions.at(a)->text());
            add(actionKey + QStringLiteral("status"), actions.at(a)->statusTip());
        }
    }
}

// The sample project in a folder of its own, as a user has it after File › Load sample project.
struct SampleProject : Fixture {
    SampleProject()
    {
        const QString sample = QDir(programDataDir()).filePath(QStringLiteral("Samples/SampleTown"));
        QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = path(QDir(sample).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        dm.state.programDirectory = programDataDir();
        if (!open(path(QStringLiteral("SampleTown.ppr"))))
            qFatal("the sample project does not open");
        prompts.clear();
    }
};

void click(QWidget &w, const char *name)
{
    child<QAbstractButton>(w, name)->click();
}

// Every window and dialog of the program in the states a user meets them in, in the language
// installed at the time.
Texts windowTexts()
{
    Texts texts;
    SampleProject p;
    {
        TfmMain window(p.dm, p.prompts);
        collectTexts(&window, QStringLiteral("main"), texts);
        const QList<QMenu *> menus = window.findChildren<QMenu *>();
        for (QMenu *menu : menus)
            collectTexts(menu, QStringLiteral("menu ") + menu->objectName(), texts);
    }
    {
        TfmEditStations dialog(p.dm);
        dialog.show();
        collectTexts(&dialog, QStringLiteral("stations"), texts);
        click(dialog, "btNewStation");
        collectTexts(&dialog, QStringLiteral("stations new"), texts);
    }
    {
        TfmEditLines dialog(p.dm);
        dialog.show();
        click(dialog, "btNewLine");
        collectTexts(&dialog, QStringLiteral("lines new"), texts);
    }
    {
        TfmEditLineStations dialog(p.dm);
        dialog.show();
        child<QListWidget>(dialog, "lbLines")->setCurrentRow(0);
        click(dialog, "btStationEdit");
        collectTexts(&dialog, QStringLiteral("line stations"), texts);
    }
    {
        TfmEditProject dialog(p.dm);
        dialog.show();
        collectTexts(&dialog, QStringLiteral("project"), texts);
    }
    {
        TfmEditLineNetworkPlans dialog(p.dm);
        dialog.show();
        collectTexts(&dialog, QStringLiteral("maps"), texts);
        child<QListWidget>(dialog, "lbMaps")->setCurrentRow(0);
        click(dialog, "btLineMapEdit");
        for (const char *cls : {"bbLineWE", "bbLineNS", "bbLineNWSE", "bbLineSWNE"}) {
            click(dialog, cls);
            collectTexts(&dialog, QStringLiteral("maps edit ") + QLatin1String(cls), texts);
        }
    }
    {
        TfmPrintLineMap dialog(p.dm);
        if (!dialog.openForMap(lineMapNames(p.dm).constFirst()))
            qFatal("map output does not open");
        collectTexts(&dialog, QStringLiteral("output"), texts);
    }
    {
        TfmEditLineMapLines editor(p.dm);
        if (!editor.openForMap(p.dm.cdsLineMaps.intValue(0, QStringLiteral("ID"))))
            qFatal("the line map editor does not open");
        editor.show();
        collectTexts(&editor, QStringLiteral("editor"), texts);
        const QList<std::pair<const char *, const char *>> pages = {{"bbEditLine", "bbCancelLine"},
                                                                    {"bbEditLineText", "btCancelLineText"},
                                                                    {"bbEditStations", "bbCancelStations"},
                                                                    {"bbEditMultiStations", "bbCancelMultiStations"}};
        for (const auto &[open, cancel] : pages) {
            child<QListWidget>(editor, "lbLines")->setCurrentRow(0);
            click(editor, open);
            collectTexts(&editor, QStringLiteral("editor ") + QLatin1String(open), texts);
            click(editor, cancel);
        }
    }
    {
        TfmCreateWebsite dialog(p.dm, p.prompts);
        collectTexts(&dialog, QStringLiteral("website"), texts);
    }
    {
        TAboutBox box;
        collectTexts(&box, QStringLiteral("about"), texts);
        TDlgFirstSave note;
        collectTexts(&note, QStringLiteral("first save"), texts);
        TfmWebView view;
        collectTexts(&view, QStringLiteral("web view"), texts);
    }
    return texts;
}

// Texts that read the same in both languages: names from the project and the program,
// numbers, key names and words German shares with English.
bool sameInBothLanguages(const QString &text)
{
    static const QStringList words = {
        QStringLiteral("OK"),
        QStringLiteral("Info"),
        QStringLiteral("Hex:"),
        QStringLiteral("Auto"),
        QStringLiteral("Standard"),
        QStringLiteral("Name:"),
        QStringLiteral("&Start"),
        QStringLiteral("Start"),
        QStringLiteral("diagonal"),
        QStringLiteral("Website"),
        QStringLiteral("Information"),
        QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("Corvetta Rezo"),
    };
    static const QRegularExpression noWords(QStringLiteral("^[^A-Za-zÄÖÜäöüß]*$"));
    // The program's name and version, a project's file name or its folder, the maker's address.
    static const QRegularExpression names(
        QStringLiteral("^(Version .*|Corvetta Rezo.*|[^ ]+\\.ppr|/.*|.*https?://.*)$"));
    return words.contains(text) || noWords.match(text).hasMatch() || names.match(text).hasMatch();
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void languageComesFromTheSystemUnlessAsked_data();
    void languageComesFromTheSystemUnlessAsked();
    void everyWindowSpeaksGerman();
    void commandLinePrintsEnglishUnderAGermanLocale();

private:
    QTemporaryDir m_home;
};

void TestTranslations::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath(QStringLiteral("settings")));
}

void TestTranslations::languageComesFromTheSystemUnlessAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("German system") << QStringList() << QStringList{"de-DE", "en-US"} << "de" << true;
    QTest::newRow("Austrian system") << QStringList() << QStringList{"de-AT"} << "de" << true;
    QTest::newRow("English system") << QStringList() << QStringList{"en-GB", "de-DE"} << "en" << true;
    QTest::newRow("unknown languages fall back to English")
        << QStringList() << QStringList{"fr-FR", "it-IT"} << "en" << true;
    QTest::newRow("French first, German known") << QStringList() << QStringList{"fr-FR", "de-CH"} << "de" << true;
    QTest::newRow("--lang en on a German system")
        << QStringList{"--lang", "en", "town.ppr"} << QStringList{"de-DE"} << "en" << true;
    QTest::newRow("--lang de after the map")
        << QStringList{"town.ppr", "--map", "Town", "--lang", "de"} << QStringList{"en-US"} << "de" << true;
    QTest::newRow("--lang of a language the program does not speak")
        << QStringList{"--lang", "fr"} << QStringList{"de-DE"} << "" << false;
    QTest::newRow("--lang without a language") << QStringList{"--lang"} << QStringList() << "" << false;
}

void TestTranslations::languageComesFromTheSystemUnlessAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, system);
    QFETCH(QString, language);
    QFETCH(bool, accepted);
    const EditorArguments args = parseEditorArguments(arguments);
    QCOMPARE(args.ok, accepted);
    if (accepted)
        QCOMPARE(chooseLanguage(args.language, system), language);
}

void TestTranslations::everyWindowSpeaksGerman()
{
    const Texts english = windowTexts();
    QVERIFY(installTranslations(*qApp, QStringLiteral("de"), programDataDir()));
    const Texts german = windowTexts();
    const QList<QTranslator *> translators = qApp->findChildren<QTranslator *>();
    for (QTranslator *t : translators) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }

    // The same controls in the same states, so that every text has its counterpart.
    QCOMPARE(german.keys(), english.keys());
    QStringList untranslated;
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        if (german.value(it.key()) == it.value() && !sameInBothLanguages(it.value()))
            untranslated.append(it.key() + QStringLiteral(": ") + it.value());
    SampleProject sample;
    for (const QString &station : stationNames(sample.dm))
        untranslated.removeIf([&](const QString &entry) { return entry.endsWith(QStringLiteral(": ") + station); });
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));

    // A few texts as a German user reads them, so that a translation cannot silently vanish.
    QVERIFY(german.values().contains(QStringLiteral("Kontakt\n(Fehler melden, Verbesserungsvorschläge …)")));
    QVERIFY(german.values().contains(QStringLiteral("Stationsname(n)")));
    QVERIFY(german.values().contains(QStringLiteral("Rot:")));
    QVERIFY(german.values().contains(QStringLiteral("Linienplan-Editor")));
}

void TestTranslations::commandLinePrintsEnglishUnderAGermanLocale()
{
    SampleProject p;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvetta"));
    const auto run = [&](const QStringList &args, const QString &locale) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.insert(QLatin1String(name), locale);
        process.setProcessEnvironment(env);
        process.start(program, args);
        if (!process.waitForFinished(60000))
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    };
    // A map that does not exist, a damaged table file: messages from the program's core.
    p.write(QStringLiteral("lines.ptf"), "not a table");
    const QStringList check = {QStringLiteral("check"), p.path(QStringLiteral("SampleTown.ppr"))};
    const QStringList render = {QStringLiteral("render"), p.path(QStringLiteral("SampleTown.ppr")),
                                QStringLiteral("--map"),  QStringLiteral("Nowhere"),
                                QStringLiteral("-o"),     p.path(QStringLiteral("out.png"))};
    for (const QStringList &args : {check, render, QStringList{QStringLiteral("--help")}}) {
        const QString english = run(args, QStringLiteral("C.UTF-8"));
        QVERIFY2(!english.isEmpty(), qPrintable(args.join(QLatin1Char(' '))));
        QCOMPARE(run(args, QStringLiteral("de_DE.UTF-8")), english);
    }
    QVERIFY2(run(check, QStringLiteral("de_DE.UTF-8")).contains(QStringLiteral("Line-file lines.ptf not found")),
             qPrintable(run(check, QStringLiteral("de_DE.UTF-8"))));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
