/*
 * Checks the program's German translation from the outside. It tours every window in every state
 * and collects each readable text under a key built from the control's place, then compares an
 * English run with a German run to find texts that stayed the same. It also measures, in a fixed
 * font, whether each caption fits the room its control gives it. Further tests check that the
 * command-line verbs print the same English output under any locale, and that windows write
 * numbers the way their language does. Each test removes and deletes every QTranslator under qApp
 * before its own checks, so a failing check still leaves the next test in English.
 */
#include "app/commandline.h"
#include "app/translations.h"
#include "linemap/output/mapoutput.h"
#include "windowtour.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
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
    // Blank or whitespace-only texts are skipped, so a control without a caption adds no key. The
    // state prefix keeps the same control in two states apart, as two entries.
    const auto add = [&](const QString &key, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.insert(state + QLatin1Char('/') + key, text);
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // The root goes first so its own texts get index 0. The index of each widget in this list is
    // part of its key.
    widgets.prepend(root);
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget *w = widgets.at(i);
        // Example key: "3 QPushButton okButton". The index keeps two unnamed controls of one class
        // apart.
        const QString key =
            QStringLiteral("%1 %2 %3").arg(i).arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        // The title as the window shows it, without the placeholder of the unsaved-changes mark.
        if (w->isWindow())
            add(key + QStringLiteral(" title"), QString(w->windowTitle()).remove(QStringLiteral("[*]")));
        // Tool tip, status tip and accessible name are read from every widget, whatever its class.
        add(key + QStringLiteral(" tip"), w->toolTip());
        add(key + QStringLiteral(" status"), w->statusTip());
        add(key + QStringLiteral(" accessible"), w->accessibleName());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(key, label->text());
        // Push buttons, check boxes and radio buttons all pass this cast. No widget passes more
        // than one of these caption casts, so each caption is added at most once.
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
        // The actions attached to the widget, such as those of a menu or tool bar, are numbered by
        // their place in actions().
        const QList<QAction *> actions = w->actions();
        for (int a = 0; a < actions.size(); ++a) {
            const QString actionKey = key + QStringLiteral(" action %1 ").arg(a);
            add(actionKey + QStringLiteral("text"), actions.at(a)->text());
            add(actionKey + QStringLiteral("status"), actions.at(a)->statusTip());
        }
    }
}

// Every text of every window in every state, in the language installed at the time.
Texts windowTexts()
{
    Texts texts;
    // All windows and states add to the one map. The keys differ because each key starts with its
    // state.
    tourEveryWindow([&](QWidget *window, const QString &state) { collectTexts(window, state, texts); });
    return texts;
}

// Texts that read the same in both languages: names from the project and the program,
// numbers, key names and words German shares with English.
bool sameInBothLanguages(const QString &text)
{
    // These are exact, whole-text matches. That is why "&Start" and "Start" both appear: the
    // mnemonic marker is part of the compared text.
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
    // Matches texts with no Latin or German letter at all, such as "12", "1:1" or "…".
    static const QRegularExpression noWords(QStringLiteral("^[^A-Za-zÄÖÜäöüß]*$"));
    // The program's name and version, a project's file name or its folder, the maker's address.
    static const QRegularExpression names(
        QStringLiteral("^(Version .*|Corvetta Rezo.*|[^ ]+\\.ppr|/.*|.*https?://.*)$"));
    return words.contains(text) || noWords.match(text).hasMatch() || names.match(text).hasMatch();
}

// The lines of a caption as shown: without the mnemonic marker ("&&" shows one "&").
QStringList shownLines(const QString &text)
{
    QString t = text;
    // "Save && &Close" becomes "Save & Close". The doubled marker is parked as \x01 first, so that
    // removing the single "&" cannot eat it; then it is put back.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t.split(QLatin1Char('\n'));
}

// A multi-line caption needs only the room of its longest shown line, so the widest line decides.
// An empty text gives 0.
int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : shownLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Every control of a window whose text is wider than the room it has, and the window itself
// when its smallest size does not fit a screen of 1,024 × 768.
QStringList textsThatDoNotFit(QWidget *window, const QString &state)
{
    QStringList out;
    const auto problem = [&](QWidget *w, const QString &text, int wanted, int room) {
        out.append(
            QStringLiteral("%1 / %2 \"%3\": %4 px in %5 px")
                .arg(state,
                     w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                     text)
                .arg(wanted)
                .arg(room));
    };
    // The larger of the layout's minimum hint and any explicit minimum size, taken per dimension.
    const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
    // The screen-size check applies only to a top-level window, not to a widget measured as a
    // whole.
    if (window->isWindow() && (smallest.width() > 1024 || smallest.height() > 768))
        out.append(QStringLiteral("%1: the window needs at least %2 × %3 px")
                       .arg(state)
                       .arg(smallest.width())
                       .arg(smallest.height()));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Hidden controls and controls never laid out (width 0) are skipped, because their room
        // tells nothing.
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        const QFontMetrics metrics = w->fontMetrics();
        if (auto *b = qobject_cast<QPushButton *>(w); b && !b->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            option.icon = b->icon();
            option.iconSize = b->iconSize();
            // The room is the style's contents rectangle, less the icon and a 4 px gap when there
            // is an icon. Example: 90 px of contents with a 16 px icon leaves 70 px.
            const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width() -
                             (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
            const int wanted = widestLine(metrics, b->text());
            if (wanted > room)
                problem(b, b->text(), wanted, room);
        } else if (auto *c = qobject_cast<QAbstractButton *>(w);
                   c && !c->text().isEmpty() && (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))) {
            QStyleOptionButton option;
            option.initFrom(c);
            const QStyle::SubElement contents =
                qobject_cast<QCheckBox *>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            const int room = c->style()->subElementRect(contents, &option, c).width();
            const int wanted = widestLine(metrics, c->text());
            if (wanted > room)
                problem(c, c->text(), wanted, room);
        } else if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap() && !l->text().isEmpty() &&
                                                        l->textFormat() != Qt::RichText &&
                                                        !Qt::mightBeRichText(l->text())) {
            // The margin and the indent are each taken off both sides. A negative indent means
            // "automatic" and counts as 0.
            const int room = l->contentsRect().width() - 2 * l->margin() - 2 * std::max(0, l->indent());
            const int wanted = widestLine(metrics, l->text());
            if (wanted > room)
                problem(l, l->text(), wanted, room);
        } else if (auto *g = qobject_cast<QGroupBox *>(w); g && !g->title().isEmpty()) {
            // An average character width is added for each side of the title, and the total is
            // compared with the whole box width.
            const int wanted = widestLine(metrics, g->title()) + 2 * metrics.averageCharWidth();
            if (wanted > g->width())
                problem(g, g->title(), wanted, g->width());
        }
    }
    return out;
}

// The font every window is measured in: Liberation Sans, which scripts/install-deps.sh
// installs (fonts-liberation2), at the size the desktop gives the program.
QFont measuringFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    // The point size follows the application font, so that the measuring font has the size the
    // desktop chose.
    f.setPointSizeF(QApplication::font().pointSizeF());
    return f;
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
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void windowsWriteNumbersInTheirLanguage();

private:
    // Settings and data go under this temporary folder, which is removed with the test object.
    QTemporaryDir m_home;
};

void TestTranslations::initTestCase()
{
    // Test mode, XDG_DATA_HOME and the QSettings user path together keep every setting a window
    // saves during the tour away from the user's own files.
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
    // The system list is in order of preference, and the first language the program speaks wins.
    // So "fr-FR, de-CH" gives de, and a list with neither language falls back to en.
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
    // The language is chosen only when the arguments parse. A rejected --lang is a usage error,
    // whatever the system says.
    if (accepted)
        QCOMPARE(chooseLanguage(args.language, system), language);
}

void TestTranslations::everyWindowSpeaksGerman()
{
    // The English texts are collected before any translator is installed. The German run must then
    // produce exactly the same keys.
    const Texts english = windowTexts();
    QVERIFY(installTranslations(*qApp, QStringLiteral("de"), programDataDir()));
    const Texts german = windowTexts();
    // A message of the program's core, with its numbers written the German way.
    const QString posterRefused = fileSizeAtScale(1365.4, 1200, 800, OutputFormat::Bmp).message;
    // Cleanup comes before any check, because a failing QVERIFY returns at once and would
    // otherwise leave German installed for the tests after it.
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
    // Station names of the sample project appear in windows as data and read the same in both
    // languages, so entries ending in one are dropped.
    for (const QString &station : stationNames(sample.dm))
        untranslated.removeIf([&](const QString &entry) { return entry.endsWith(QStringLiteral(": ") + station); });
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));

    // A few texts as a German user reads them, so that a translation cannot silently vanish.
    QVERIFY(german.values().contains(QStringLiteral("Kontakt\n(Fehler melden, Verbesserungsvorschläge …)")));
    QVERIFY(german.values().contains(QStringLiteral("Stationsname(n)")));
    QVERIFY(german.values().contains(QStringLiteral("Rot:")));
    QVERIFY(german.values().contains(QStringLiteral("Linienplan-Editor")));
    // German groups thousands with a dot: 16.384 is correct, and the English 16,384 must not
    // appear.
    QVERIFY2(posterRefused.contains(QStringLiteral("16.384")) && !posterRefused.contains(QStringLiteral("16,384")),
             qPrintable(posterRefused));
}

void TestTranslations::commandLinePrintsEnglishUnderAGermanLocale()
{
    SampleProject p;
    // The program binary is expected to lie in the same folder as this test executable.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvetta"));
    const auto run = [&](const QStringList &args, const QString &locale) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All four variables are set, so that no locale variable left in the environment can pick
        // a different language.
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.insert(QLatin1String(name), locale);
        process.setProcessEnvironment(env);
        process.start(program, args);
        // A run that does not finish within 60 s gives an empty string, which fails the non-empty
        // check below.
        if (!process.waitForFinished(60000))
            return QString();
        // Standard output and error are joined, out first, so the test does not depend on which
        // stream a message uses.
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
        // The German-locale output must equal the C-locale output character for character.
        QCOMPARE(run(args, QStringLiteral("de_DE.UTF-8")), english);
    }
    // This proves the English core message really appears, not merely that both runs agree.
    QVERIFY2(run(check, QStringLiteral("de_DE.UTF-8")).contains(QStringLiteral("Line-file lines.ptf not found")),
             qPrintable(run(check, QStringLiteral("de_DE.UTF-8"))));
}

void TestTranslations::everyTextFitsItsControl_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

void TestTranslations::everyTextFitsItsControl()
{
    QFETCH(QString, language);
    // All the measurements depend on the font, so the test refuses to run with a substitute
    // family.
    QVERIFY2(QFontInfo(measuringFont()).family() == QStringLiteral("Liberation Sans"),
             "Liberation Sans (fonts-liberation2) is not installed");
    const QFont before = QApplication::font();
    QApplication::setFont(measuringFont());
    // English is the untranslated base, so nothing is installed for it.
    if (language != QLatin1String("en"))
        QVERIFY(installTranslations(*qApp, language, programDataDir()));
    QStringList problems;
    tourEveryWindow([&](QWidget *window, const QString &state) {
        // Popup menus are left out. Every other top-level window is measured with all of its
        // descendants.
        if (window->isWindow() && !qobject_cast<QMenu *>(window))
            problems += textsThatDoNotFit(window, state);
    });
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // The application font is restored only after the translators are gone, and before the
    // verdict, so a failure still leaves both reset.
    QApplication::setFont(before);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The windows write numbers the way their language does, while the command line, under the
// same locale, keeps writing them the English way.
void TestTranslations::windowsWriteNumbersInTheirLanguage()
{
    // A German request on an Austrian system keeps de_AT. A request that differs from the system
    // language takes the requested language instead.
    QCOMPARE(windowLocale(QStringLiteral("de"), QLocale(QStringLiteral("de_AT"))).name(), QStringLiteral("de_AT"));
    QCOMPARE(windowLocale(QStringLiteral("de"), QLocale(QStringLiteral("en_US"))).language(), QLocale::German);
    QCOMPARE(windowLocale(QStringLiteral("en"), QLocale(QStringLiteral("de_DE"))).language(), QLocale::English);

    // The default locale before the test, restored below before any check can return early.
    const QLocale before;
    QLocale::setDefault(windowLocale(QStringLiteral("de"), QLocale(QStringLiteral("de_DE"))));
    QVERIFY(installTranslations(*qApp, QStringLiteral("de"), programDataDir()));
    SampleProject p;
    TfmPrintLineMap output(p.dm, p.prompts);
    // Opening a map fills the zoom field and the status labels read below. Its result is checked
    // only after the cleanup.
    const bool opened = output.openForMap(lineMapNames(p.dm).constFirst());
    const QString zoom = child<QLineEdit>(output, "leZoomFactor")->text();
    const QString size = child<QLabel>(output, "lStatusImageSize")->text();
    const QString storage = child<QLabel>(output, "lStatusStorage")->text();
    // A zoom with decimals, typed the German way.
    auto *field = child<QLineEdit>(output, "leZoomFactor");
    field->setText(QStringLiteral("12,5"));
    // Emitting editingFinished by hand runs the field's handler as if the user had left the field.
    // The text must stay "12,5" and not be rewritten with a dot.
    emit field->editingFinished();
    const QString typed = field->text();
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(before);
    QVERIFY(opened);
    // Example: "1.200 Pixel", with a German thousands dot.
    QVERIFY2(size.contains(QRegularExpression(QStringLiteral("\\d\\.\\d{3} Pixel"))), qPrintable(size));
    // Example: "1,37 MB", with a German decimal comma.
    QVERIFY2(storage.contains(QRegularExpression(QStringLiteral("\\d,\\d\\d [KM]B"))), qPrintable(storage));
    QVERIFY2(!zoom.contains(QLatin1Char('.')), qPrintable(zoom));
    QCOMPARE(typed, QStringLiteral("12,5"));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
