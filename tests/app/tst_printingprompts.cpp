/*
 * Checks that the printing prompts write to a text stream what a user would have seen, answering
 * confirmations from a scripted queue and questions with buttons of their own by the button that
 * changes nothing.
 */
#include "app/printingprompts.h"

#include <QTest>
#include <QTextStream>

using namespace corvetta;

class TstPrintingPrompts : public QObject {
    Q_OBJECT
private slots:
    void printsWhatAUserWouldHaveSeen();
};

void TstPrintingPrompts::printsWhatAUserWouldHaveSeen()
{
    QString printed;
    QTextStream out(&printed);
    PrintingPrompts prompts(out);
    // One scripted answer: the first confirm takes it and prints "-> Yes", and the second, with
    // the queue empty, answers No.
    prompts.confirmAnswers = {true};
    prompts.information(QStringLiteral("Station-file stations.ptf not found"));
    QVERIFY(prompts.confirm(QStringLiteral("Convert?")));
    QVERIFY(!prompts.confirm(QStringLiteral("Replace?")));
    // The open chooser and the beep leave nothing in the printed text, as the expected output
    // shows.
    prompts.openFile({QStringLiteral("Open"), QStringLiteral("*.ppr"), {}, {}});
    prompts.beep();
    // Only the error's text is printed, not its caption.
    prompts.error(QStringLiteral("Error while copying (2)"), QStringLiteral("Error"));
    // A question with buttons of its own takes the one that changes nothing.
    QCOMPARE(prompts.choose(QStringLiteral("Save?"), {QStringLiteral("Save"), QStringLiteral("Go back")}), 1);
    // Each question is printed with a "Question: " prefix, followed by the answer taken after "->
    // ".
    QCOMPARE(printed, QStringLiteral("Station-file stations.ptf not found\n"
                                     "Question: Convert?\n-> Yes\n"
                                     "Question: Replace?\n-> No\n"
                                     "Error while copying (2)\n"
                                     "Question: Save?\n-> Go back\n"));
}

// A core application is enough here, since printing prompts open no widgets.
QTEST_GUILESS_MAIN(TstPrintingPrompts)
#include "tst_printingprompts.moc"
