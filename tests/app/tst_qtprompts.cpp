/*
 * Drives the real Qt question boxes and file choosers by answering each modal dialog from a
 * zero-delay timer as soon as it is shown, then checks both what the dialog showed and what the
 * prompt returned. The helper that waits for a dialog must be armed before the blocking prompt
 * call, because its answer runs inside the dialog's own event loop. The last tests copy the sample
 * project into a temporary directory and open it with prompts whose choosers and messages are
 * scripted. They then open real editing windows and press their delete or replace buttons. Each
 * question met on the way is answered with Enter, and the data must still be there afterwards.
 */
#include "app/createwebsite.h"
#include "app/importnetwork.h"
#include "app/qtprompts.h"
#include "linemap/ui/editlinenetworkplans.h"
#include "network/editlines.h"
#include "network/editstations.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Runs `answer` on the next modal dialog as soon as it is shown, unless `context` is gone.
void whenModalShown(QObject *context, std::function<void(QWidget *)> answer)
{
    // The timer is dropped if `context` is destroyed first, so a waiter left over cannot outlive
    // its test. If no modal widget is active yet, it schedules itself again and so polls once per
    // event-loop pass. This is not stack recursion.
    QTimer::singleShot(0, context, [context, answer] {
        if (QWidget *modal = QApplication::activeModalWidget())
            answer(modal);
        else
            whenModalShown(context, answer);
    });
}

// What a message box showed, captured before it is answered, since the box closes on the click;
// the defaults remain when the modal widget was not a message box, so the comparisons then fail.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
};

// Returns an empty record without pressing anything when the modal widget is not a QMessageBox.
SeenBox answerBox(QWidget *modal, QMessageBox::StandardButton press)
{
    SeenBox seen;
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.format = box->textFormat();
    // Mnemonic ampersands are removed so that "&Yes" compares as "Yes".
    for (QAbstractButton *b : box->buttons())
        seen.buttons.append(b->text().remove(QLatin1Char('&')));
    // The box must have the standard button `press`; clicking it closes the box and lets the
    // blocking prompt call return.
    box->button(press)->click();
    return seen;
}

// The real question boxes, with every chooser and message answered from a script: what a
// user sees of a question, and what Enter does there.
struct BoxedPrompts : QtPrompts {
    // Consumed front to back by both choosers; once empty, they return an empty path, as a
    // cancelled chooser would.
    QStringList files; // answers of the open and save choosers, in order
    QStringList told;  // the messages shown
    QString openFile(const FileRequest &) override { return files.isEmpty() ? QString() : files.takeFirst(); }
    QString saveFile(const FileRequest &) override { return files.isEmpty() ? QString() : files.takeFirst(); }
    // Returns the ticks unchanged, as if the user had pressed OK without touching the list.
    std::optional<QList<bool>> chooseItems(const QString &, const QString &, const QStringList &,
                                           const QList<bool> &checked, ItemsOption * = nullptr) override
    {
        return checked;
    }
    void information(const QString &text, const QString &) override { told.append(text); }
    void error(const QString &text, const QString &) override { told.append(text); }
    // -1 is what the real list box returns when no entry was chosen to be shown, so no destructive
    // test follows an entry.
    int showList(const ListMessage &message) override
    {
        told.append(message.summary);
        return -1;
    }
};

// A copy of the sample project, opened on real question boxes.
struct SampleProject {
    SampleProject()
    {
        const QString sample = QDir(testSourceDir()).filePath(QStringLiteral("../data/samples/SampleTown"));
        QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // Relative paths keep the subdirectory layout of the sample in the copy.
            const QString copy = dir.filePath(QDir(sample).relativeFilePath(file));
            // The target folder is made first, because QFile::copy does not create missing
            // directories.
            QDir().mkpath(QFileInfo(copy).absolutePath());
            QFile::copy(file, copy);
        }
        dm.state.programDirectory = programDataDir();
        // The project is loaded from the copy, so the sample itself is left untouched; tests check
        // `opened` before using `dm`.
        opened = dm.LoadProject(projectFile()).ok;
    }
    QString projectFile() const { return dir.filePath(QStringLiteral("SampleTown.ppr")); }
    // Members are destroyed in reverse order, so the temporary directory and its files outlive
    // `dm`.
    QTemporaryDir dir;
    BoxedPrompts prompts;
    Tdm1 dm;
    bool opened = false;
};

// QVERIFY2 in a void helper returns only from the helper; the failure is still recorded, but the
// caller goes on.
void selectFirst(QWidget *window, const char *list)
{
    auto *l = window->findChild<QListWidget *>(QLatin1String(list));
    QVERIFY2(l && l->count() > 0, list);
    l->setCurrentRow(0);
}

// The button must also be visible and enabled, so a hidden or greyed-out button counts as a
// failure rather than being clicked.
void clickButton(QWidget *window, const char *button)
{
    auto *b = window->findChild<QAbstractButton *>(QLatin1String(button));
    QVERIFY2(b && b->isVisible() && b->isEnabled(), button);
    b->click();
}

// Asks a destructive question through a window; returns whether what it would destroy is still
// there afterwards.
using Destroying = std::function<bool(SampleProject &)>;

} // namespace

// Registering the type lets a std::function be used as a QTest data column.
Q_DECLARE_METATYPE(Destroying)

class TestQtPrompts : public QObject {
    Q_OBJECT

private slots:
    void boxesShowCaptionTextAndIcon_data();
    void boxesShowCaptionTextAndIcon();
    void confirmAnswersYesAndNo_data();
    void confirmAnswersYesAndNo();
    void chooseOffersItsButtons_data();
    void chooseOffersItsButtons();
    void saveDialogAddsTheDefaultSuffix();
    void saveDialogAddsTheChosenTypesSuffix();
    void saveDialogAsksForTheScale();
    void cancelledChooserGivesNothing();
    void itemsAreTickedAndUnticked();
    void listIsOneBoxThatShowsAnEntry();
    void destructiveChoiceDefaultsToTheButtonThatChangesNothing();
    void destructiveQuestionsDefaultToNo_data();
    void destructiveQuestionsDefaultToNo();
};

void TestQtPrompts::boxesShowCaptionTextAndIcon_data()
{
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<QMessageBox::Icon>("icon");
    // An empty caption falls back to the program's caption.
    QTest::newRow("information, program caption")
        << false << QString() << QStringLiteral("Corvetta Rezo") << QMessageBox::Information;
    QTest::newRow("error with its caption")
        << true << QStringLiteral("Error") << QStringLiteral("Error") << QMessageBox::Critical;
}

void TestQtPrompts::boxesShowCaptionTextAndIcon()
{
    QFETCH(bool, isError);
    QFETCH(QString, caption);
    QFETCH(QString, shownCaption);
    QFETCH(QMessageBox::Icon, icon);
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    SeenBox seen;
    // Armed before the call, because information and error block until the box is answered.
    whenModalShown(&context, [&seen](QWidget *modal) { seen = answerBox(modal, QMessageBox::Ok); });
    // Line ends of the data layer come as CR LF; the box breaks the line once for each.
    const QString text = QStringLiteral("File stations.ptf not found\r\n\r\nSee the manual");
    if (isError)
        prompts.error(text, caption);
    else
        prompts.information(text, caption);
    QCOMPARE(seen.caption, shownCaption);
    // Each CR LF becomes one line break: "\r\n\r\n" is shown as "\n\n".
    QCOMPARE(seen.text, QStringLiteral("File stations.ptf not found\n\nSee the manual"));
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    // Plain text, so nothing in a message is read as markup.
    QCOMPARE(seen.format, Qt::PlainText);
}

void TestQtPrompts::confirmAnswersYesAndNo_data()
{
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestQtPrompts::confirmAnswersYesAndNo()
{
    // The button is carried as an int in the data table and cast back to a standard button when
    // the box is answered.
    QFETCH(int, press);
    QFETCH(bool, answer);
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    SeenBox seen;
    whenModalShown(&context,
                   [&seen, press](QWidget *modal) { seen = answerBox(modal, QMessageBox::StandardButton(press)); });
    // A name from a project that looks like markup is shown as it is typed.
    const QString name = QStringLiteral("<b>Map 1</b><img src=\"file:///etc/hostname\">");
    QCOMPARE(prompts.confirm(QStringLiteral("Do you really want to delete the line map %1?").arg(name)), answer);
    // The text is unchanged, tags included; plain format means the image reference is never
    // loaded.
    QCOMPARE(seen.text, QStringLiteral("Do you really want to delete the line map %1?").arg(name));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Question);
    // Exactly two buttons, Yes and No, whatever their order.
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains(QStringLiteral("Yes")));
    QVERIFY(seen.buttons.contains(QStringLiteral("No")));
}

void TestQtPrompts::chooseOffersItsButtons_data()
{
    QTest::addColumn<QString>("press"); // a button's caption, or empty for Escape
    QTest::addColumn<int>("answer");
    QTest::newRow("save") << "Save" << 0;
    QTest::newRow("discard") << "Discard" << 1;
    QTest::newRow("go back") << "Go back" << 2;
    // Escape answers 2, the index of "Go back", the last button given.
    QTest::newRow("escape goes back") << "" << 2;
}

void TestQtPrompts::chooseOffersItsButtons()
{
    QFETCH(QString, press);
    QFETCH(int, answer);
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    QStringList buttons;
    QString defaultButton;
    whenModalShown(&context, [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        // The default button is read before anything is pressed.
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *b : box->buttons())
            if (b->text() == press)
                b->click();
    });
    // choose returns the index of the pressed button in the order given, so "Save" is 0 and "Go
    // back" 2.
    QCOMPARE(prompts.choose(QStringLiteral("Save the changes?"), {"Save", "Discard", "Go back"}), answer);
    // Sorted, because the box may lay its buttons out in its own order.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Discard", "Go back", "Save"}));
    // Without a risk argument, the first button given is the default.
    QCOMPARE(defaultButton, QStringLiteral("Save"));
}

void TestQtPrompts::saveDialogAddsTheDefaultSuffix()
{
    QTemporaryDir dir;
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    QString shownFilter;
    whenModalShown(&context, [&shownFilter](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        shownFilter = dialog->selectedNameFilter();
        // A bare name with no extension; accept is called through the meta-object, as the dialog's
        // Save button would call it.
        dialog->selectFile(QStringLiteral("town"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FileRequest request;
    request.caption = QStringLiteral("Save new project");
    request.filter = QStringLiteral("Corvetta Project (*.ppr)");
    request.defaultSuffix = QStringLiteral("ppr");
    request.startPath = dir.path();
    // "town" plus the default suffix "ppr" gives town.ppr in the start folder.
    QCOMPARE(prompts.saveFile(request), QDir(dir.path()).filePath(QStringLiteral("town.ppr")));
    QCOMPARE(shownFilter, request.filter);
}

// A name typed without an extension gets the one of the type chosen, not the default one.
void TestQtPrompts::saveDialogAddsTheChosenTypesSuffix()
{
    QTemporaryDir dir;
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    whenModalShown(&context, [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        dialog->selectNameFilter(QStringLiteral("PNG (*.png)"));
        // Emitted by hand so that the prompt sees the type change as if the user had picked it.
        emit dialog->filterSelected(QStringLiteral("PNG (*.png)"));
        dialog->selectFile(QStringLiteral("town"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FileRequest request;
    request.caption = QStringLiteral("Save");
    request.filter = QStringLiteral("JPEG-Grafik (*.jpg *.jpeg);;BMP (*.bmp);;PNG (*.png)");
    request.defaultSuffix = QStringLiteral("jpg");
    request.startPath = dir.path();
    QString type;
    // The prompt writes the name filter finally chosen through this pointer.
    request.chosenType = &type;
    // With PNG chosen, "town" becomes town.png, not town.jpg from the default suffix.
    QCOMPARE(prompts.saveFile(request), QDir(dir.path()).filePath(QStringLiteral("town.png")));
    QCOMPARE(type, QStringLiteral("PNG (*.png)"));
}

// The scale stands below the file name and says what it gives for the chosen type as the
// user types it.
void TestQtPrompts::saveDialogAsksForTheScale()
{
    QTemporaryDir dir;
    QtPrompts prompts;
    QObject context;
    QStringList shown;
    whenModalShown(&context, [&shown](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // The widgets are found by object name, so renaming them in the dialog breaks this test.
        auto *field = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("sbScale"));
        auto *result = dialog->findChild<QLabel *>(QStringLiteral("lScaleResult"));
        QVERIFY(field && result && field->isVisible());
        // The label's buddy is the field, so its mnemonic moves focus to the scale.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lScale"))->buddy(), field);
        // The first reading comes from the starting 50 % and the first type, PNG.
        shown.append(result->text());
        dialog->selectNameFilter(QStringLiteral("SVG (*.svg)"));
        emit dialog->filterSelected(QStringLiteral("SVG (*.svg)"));
        // After the type is changed to SVG and 250 is typed, the reading follows: "250 % as svg".
        field->setValue(250);
        shown.append(result->text());
        dialog->selectFile(QStringLiteral("poster.svg"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FileRequest request;
    request.caption = QStringLiteral("Save");
    request.filter = QStringLiteral("PNG (*.png);;SVG (*.svg)");
    request.startPath = dir.path();
    ScaleChoice scale;
    scale.label = QStringLiteral("Scale (%):");
    scale.percent = 50;
    scale.describe = [](double percent, const QString &name) {
        return QStringLiteral("%1 % as %2").arg(percent).arg(QFileInfo(name).suffix());
    };
    QString type;
    request.chosenType = &type;
    QCOMPARE(prompts.saveFileAtScale(request, scale), QDir(dir.path()).filePath(QStringLiteral("poster.svg")));
    // saveFileAtScale writes the percent the user entered back into the choice.
    QCOMPARE(scale.percent, 250.0);
    QCOMPARE(type, QStringLiteral("SVG (*.svg)"));
    QCOMPARE(shown, QStringList({"50 % as png", "250 % as svg"}));
}

void TestQtPrompts::cancelledChooserGivesNothing()
{
    QTemporaryDir dir;
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    // Reject acts like Cancel; the cast assumes the chooser is a QDialog.
    whenModalShown(&context, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    FileRequest request;
    request.filter = QStringLiteral("Corvetta Projects (*.ppr)");
    request.startPath = dir.path();
    // An empty path means nothing was chosen.
    QVERIFY(prompts.openFile(request).isEmpty());
}

void TestQtPrompts::itemsAreTickedAndUnticked()
{
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    QStringList shown;
    QList<bool> ticksShown;
    // Arms one answer: it records the items and ticks shown, unticks the first item, then presses
    // OK or Cancel.
    const auto answer = [&](bool accept) {
        whenModalShown(&context, [&, accept](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>(QStringLiteral("lbItems"));
            shown.clear();
            ticksShown.clear();
            // A missing list leaves both records empty, so the comparisons below fail instead of
            // crashing.
            for (int i = 0; list && i < list->count(); ++i) {
                shown.append(list->item(i)->text());
                ticksShown.append(list->item(i)->checkState() == Qt::Checked);
            }
            if (list)
                list->item(0)->setCheckState(Qt::Unchecked);
            auto *buttons = modal->findChild<QDialogButtonBox *>(QStringLiteral("bbChooseItems"));
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    };
    const QStringList items = {QStringLiteral("Tram (0): 2 routes"), QStringLiteral("Bus (3): 1 route")};
    answer(true);
    // Starting ticks {true, false} with the first one unticked give {false, false}.
    QCOMPARE(prompts.chooseItems(QStringLiteral("Import network"), QStringLiteral("Types:"), items, {true, false}),
             (QList<bool>{false, false}));
    QCOMPARE(shown, items);
    QCOMPARE(ticksShown, (QList<bool>{true, false}));
    answer(false);
    // Cancel gives no list at all, even though a tick was changed in the box.
    QCOMPARE(prompts.chooseItems(QStringLiteral("Import network"), QStringLiteral("Types:"), items, {true, true}),
             std::nullopt);

    // A check box below the list, with its note; what the user ticks is left in the option,
    // and nothing of it changes when the user cancels.
    ItemsOption option{QStringLiteral("Merge stop posts"), QStringLiteral("Stop posts: 2 groups"),
                       QStringLiteral("cbMergePosts"), false};
    QString note;
    const auto tick = [&](bool accept) {
        whenModalShown(&context, [&, accept](QWidget *modal) {
            auto *box = modal->findChild<QCheckBox *>(QStringLiteral("cbMergePosts"));
            auto *label = modal->findChild<QLabel *>(QStringLiteral("lChooseItemsOption"));
            note = label ? label->text() : QString();
            // Clicked only when unticked, so the box ends up ticked either way.
            if (box && !box->isChecked())
                box->click();
            auto *buttons = modal->findChild<QDialogButtonBox *>(QStringLiteral("bbChooseItems"));
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    };
    tick(false);
    // Cancelled, so the option keeps false although the box was ticked.
    QCOMPARE(
        prompts.chooseItems(QStringLiteral("Import network"), QStringLiteral("Types:"), items, {true, false}, &option),
        std::nullopt);
    QVERIFY(!option.checked);
    tick(true);
    // Accepted: the item ticks come back as given, since this answer leaves the list alone, and
    // the option now holds true.
    QCOMPARE(
        prompts.chooseItems(QStringLiteral("Import network"), QStringLiteral("Types:"), items, {true, false}, &option),
        (QList<bool>{true, false}));
    QVERIFY(option.checked);
    QCOMPARE(note, QStringLiteral("Stop posts: 2 groups"));
}

void TestQtPrompts::listIsOneBoxThatShowsAnEntry()
{
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    ListMessage message;
    message.summary = QStringLiteral("3 names found no free place:");
    message.caption = QStringLiteral("Arrange names");
    // Each entry has a text, a kind and a number; the middle one has only a text, so it names
    // nothing and cannot be shown.
    message.entries = {{QStringLiteral("<b>Main St</b>"), ListEntry::Station, 4},
                       {QStringLiteral("Line 1 label")},
                       {QStringLiteral("Park"), ListEntry::Station, 9}};
    int boxes = 0;
    QStringList shown;
    const auto answer = [&](int row, bool viaShow) {
        whenModalShown(&context, [&, row, viaShow](QWidget *modal) {
            ++boxes;
            auto *list = modal->findChild<QListWidget *>(QStringLiteral("lbListEntries"));
            auto *summary = modal->findChild<QLabel *>(QStringLiteral("lListSummary"));
            auto *show = modal->findChild<QPushButton *>(QStringLiteral("btShowEntry"));
            QVERIFY(list && summary && show);
            QCOMPARE(modal->windowTitle(), QStringLiteral("Arrange names"));
            QCOMPARE(summary->text(), message.summary);
            QCOMPARE(summary->textFormat(), Qt::PlainText);
            shown.clear();
            for (int i = 0; i < list->count(); ++i)
                shown.append(list->item(i)->text());
            // The row is selected first, since the Show button's state follows the current entry.
            list->setCurrentRow(row);
            // Only an entry that names something can be shown.
            QCOMPARE(show->isEnabled(), message.entries.at(row).showable());
            // Show closes the box with the selected row as the result; Return closes it with -1.
            if (viaShow && show->isEnabled())
                show->click();
            else
                QTest::keyClick(modal, Qt::Key_Return);
        });
    };
    answer(2, true);
    // Row 2, "Park", is shown through Show, so 2 comes back, from a single box.
    QCOMPARE(prompts.showList(message), 2);
    QCOMPARE(boxes, 1);
    // Entry texts are listed as given, tags and all.
    QCOMPARE(shown, (QStringList{"<b>Main St</b>", "Line 1 label", "Park"}));
    answer(1, true); // nothing to show: the box is closed with Enter
    QCOMPARE(prompts.showList(message), -1);
    answer(0, false);
    // Return on a showable row still gives -1: only Show returns a row.
    QCOMPARE(prompts.showList(message), -1);
    // Three calls opened three boxes, one each.
    QCOMPARE(boxes, 3);
}

void TestQtPrompts::destructiveChoiceDefaultsToTheButtonThatChangesNothing()
{
    QtPrompts prompts;
    QObject context;
    QString defaultButton;
    whenModalShown(&context, [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Return presses the default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // With Risk::Destructive, the default is the button that changes nothing, here "Cancel" at
    // index 2, rather than the first button.
    QCOMPARE(prompts.choose(QStringLiteral("Replace the map?"), {"Replace", "Keep both", "Cancel"}, QString(),
                            Risk::Destructive),
             2);
    QCOMPARE(defaultButton, QStringLiteral("Cancel"));
}

void TestQtPrompts::destructiveQuestionsDefaultToNo_data()
{
    QTest::addColumn<Destroying>("destroying");
    // Each row opens a real window on the sample project and presses its delete or replace button;
    // the question that follows is answered with Enter by the test.
    QTest::newRow("delete a station") << Destroying([](SampleProject &p) {
        TfmEditStations window(p.dm, p.prompts);
        window.show();
        selectFirst(&window, "lbStations");
        const QString name = window.findChild<QListWidget *>(QStringLiteral("lbStations"))->item(0)->text();
        clickButton(&window, "btStationDelete");
        // An ID above zero means the station is still in the project.
        return p.dm.StationIDByName(name) > 0;
    });
    QTest::newRow("delete a line") << Destroying([](SampleProject &p) {
        TfmEditLines window(p.dm, p.prompts);
        window.show();
        selectFirst(&window, "lbLines");
        const QString name = window.findChild<QListWidget *>(QStringLiteral("lbLines"))->item(0)->text();
        clickButton(&window, "btLineDelete");
        return p.dm.LineIDByName(name) > 0;
    });
    QTest::newRow("delete a line map") << Destroying([](SampleProject &p) {
        TfmEditLineNetworkPlans window(p.dm, p.prompts);
        window.show();
        selectFirst(&window, "lbMaps");
        const QString name = window.findChild<QListWidget *>(QStringLiteral("lbMaps"))->item(0)->text();
        clickButton(&window, "btLineMapDelete");
        return p.dm.LineMapIDByName(name) > 0;
    });
    QTest::newRow("replace website files") << Destroying([](SampleProject &p) {
        QTemporaryDir site;
        QFile old(site.filePath(QStringLiteral("prefs.ptf")));
        // If the old file cannot be written, the row returns false and so fails.
        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
            return false;
        old.close();
        TfmCreateWebsite window(p.dm, p.prompts);
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("leDirName"))->setText(site.path());
        clickButton(&window, "bbWebsiteCopy");
        // A size of still 3 bytes means the old file was not overwritten.
        return QFile(old.fileName()).size() == 3;
    });
    QTest::newRow("import over a project") << Destroying([](SampleProject &p) {
        const QString stations = p.dir.filePath(QStringLiteral("stations.ptf"));
        const qint64 before = QFileInfo(stations).size();
        // Chooser answers in order: the network to import, then the project to import it over.
        p.prompts.files = {importFixture(QStringLiteral("town")), p.projectFile()};
        QWidget parent;
        ImportNetworkCommand command(p.prompts, &parent, programDataDir());
        // The row passes only if run gives an empty string and stations.ptf keeps its size.
        return command.run(p.dir.path()).isEmpty() && QFileInfo(stations).size() == before;
    });
}

// Enter on a question that deletes or replaces something answers No: nothing is lost.
void TestQtPrompts::destructiveQuestionsDefaultToNo()
{
    QFETCH(Destroying, destroying);
    SampleProject project;
    QVERIFY(project.opened);
    QObject context;
    QStringList questions, defaults;
    // Every question box on the way is answered with Enter.
    std::function<void(QWidget *)> answer = [&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions.append(box->text());
            defaults.append(box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString());
            QTest::keyClick(box, Qt::Key_Return);
        }
        whenModalShown(&context, answer);
    };
    whenModalShown(&context, answer);
    // On failure, every message the prompts showed is printed with it.
    QVERIFY2(destroying(project), qPrintable(project.prompts.told.join(QLatin1Char('\n'))));
    // Exactly one question was asked, and its default was No.
    QCOMPARE(questions.size(), 1);
    QCOMPARE(defaults, QStringList{QStringLiteral("No")});
}

// A full application is needed, because the tests open real widgets.
QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
