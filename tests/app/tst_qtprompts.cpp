#include "app/qtprompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace corvetta;

namespace {

// Runs `answer` on the next modal dialog as soon as it is shown, unless `context` is gone.
void whenModalShown(QObject *context, std::function<void(QWidget *)> answer)
{
    QTimer::singleShot(0, context, [context, answer] {
        if (QWidget *modal = QApplication::activeModalWidget())
            answer(modal);
        else
            whenModalShown(context, answer);
    });
}

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
};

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
    for (QAbstractButton *b : box->buttons())
        seen.buttons.append(b->text().remove(QLatin1Char('&')));
    box->button(press)->click();
    return seen;
}

} // namespace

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
};

void TestQtPrompts::boxesShowCaptionTextAndIcon_data()
{
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<QMessageBox::Icon>("icon");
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
    whenModalShown(&context, [&seen](QWidget *modal) { seen = answerBox(modal, QMessageBox::Ok); });
    // Line ends of the data layer come as CR LF; the box breaks the line once for each.
    const QString text = QStringLiteral("File stations.ptf not found\r\n\r\nSee the manual");
    if (isError)
        prompts.error(text, caption);
    else
        prompts.information(text, caption);
    QCOMPARE(seen.caption, shownCaption);
    QCOMPARE(seen.text, QStringLiteral("File stations.ptf not found\n\nSee the manual"));
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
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
    QCOMPARE(seen.text, QStringLiteral("Do you really want to delete the line map %1?").arg(name));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Question);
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
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *b : box->buttons())
            if (b->text() == press)
                b->click();
    });
    QCOMPARE(prompts.choose(QStringLiteral("Save the changes?"), {"Save", "Discard", "Go back"}), answer);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Discard", "Go back", "Save"}));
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
        dialog->selectFile(QStringLiteral("town"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FileRequest request;
    request.caption = QStringLiteral("Save new project");
    request.filter = QStringLiteral("Corvetta Project (*.ppr)");
    request.defaultSuffix = QStringLiteral("ppr");
    request.startPath = dir.path();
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
    request.chosenType = &type;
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
        auto *field = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("sbScale"));
        auto *result = dialog->findChild<QLabel *>(QStringLiteral("lScaleResult"));
        QVERIFY(field && result && field->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lScale"))->buddy(), field);
        shown.append(result->text());
        dialog->selectNameFilter(QStringLiteral("SVG (*.svg)"));
        emit dialog->filterSelected(QStringLiteral("SVG (*.svg)"));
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
    QCOMPARE(scale.percent, 250.0);
    QCOMPARE(type, QStringLiteral("SVG (*.svg)"));
    QCOMPARE(shown, QStringList({"50 % as png", "250 % as svg"}));
}

void TestQtPrompts::cancelledChooserGivesNothing()
{
    QTemporaryDir dir;
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    whenModalShown(&context, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    FileRequest request;
    request.filter = QStringLiteral("Corvetta Projects (*.ppr)");
    request.startPath = dir.path();
    QVERIFY(prompts.openFile(request).isEmpty());
}

void TestQtPrompts::itemsAreTickedAndUnticked()
{
    QtPrompts prompts;
    QObject context; // ends the wait for a dialog with the test
    QStringList shown;
    QList<bool> ticksShown;
    const auto answer = [&](bool accept) {
        whenModalShown(&context, [&, accept](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>(QStringLiteral("lbItems"));
            shown.clear();
            ticksShown.clear();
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
    QCOMPARE(prompts.chooseItems(QStringLiteral("Import network"), QStringLiteral("Types:"), items, {true, false}),
             (QList<bool>{false, false}));
    QCOMPARE(shown, items);
    QCOMPARE(ticksShown, (QList<bool>{true, false}));
    answer(false);
    QCOMPARE(prompts.chooseItems(QStringLiteral("Import network"), QStringLiteral("Types:"), items, {true, true}),
             std::nullopt);
}

QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
