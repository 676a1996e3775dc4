/*
 * Drives the colour choice frame as a user would, through a Host that embeds it in a shown dialog
 * with a default button after it and records prompts with ScriptedPrompts. Tests type into the hex
 * and red, green and blue line edits, tab out, press Return and use the colour drop-down. They
 * then check the Akt* values, the field texts, the selected named entry, the changed signal and
 * the number of beeps. Setting a colour from code is expected not to emit changed, while user
 * edits are. Refused input is expected to beep, restore the previous text and keep focus in the
 * field.
 */
#include "base/prompts.h"
#include "widgets/colorchoiceframe.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace corvetta;

namespace {

// The frame in a small dialog with a default button after it, as the editors hold it.
struct Host {
    // Declared before dialog, so it is destroyed after the dialog and its children, one of which
    // is the frame that was handed &prompts.
    ScriptedPrompts prompts;
    QDialog dialog;
    // Both widgets are children of dialog, which deletes them.
    TFrameColorChoice2 *frame;
    QPushButton *after;

    Host()
    {
        frame = new TFrameColorChoice2(&prompts, &dialog);
        after = new QPushButton(QStringLiteral("Save changes"), &dialog);
        // As the default button, it would be pressed by Return unless the frame handles that key
        // itself, which a test below checks.
        after->setDefault(true);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(frame);
        layout->addWidget(after);
        // Every test starts from black, 0,0,0.
        frame->SetRGBColor(0, 0, 0);
        dialog.show();
        dialog.activateWindow();
        // The key tests need keyboard focus. An inactive window only warns here, so any failure
        // shows up in the key checks.
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("the test window did not become active");
    }

    // Finds a child line edit by object name; the result is null when no child has that name.
    QLineEdit *field(const char *name) const { return frame->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *list() const { return frame->findChild<QComboBox *>(QStringLiteral("cobColorSelect")); }
    // Counts only the Beep records among all recorded prompts.
    int beeps() const
    {
        int n = 0;
        for (const PromptRecord &r : prompts.records)
            n += r.kind == PromptRecord::Beep;
        return n;
    }

    // Enters the field as a user tabbing into it (all selected) and types.
    void typeInto(const char *name, const QString &text) const
    {
        QLineEdit *f = field(name);
        // Tab focus plus selectAll imitate tabbing in, so the typed keys replace the whole text.
        f->setFocus(Qt::TabFocusReason);
        f->selectAll();
        QTest::keyClicks(f, text);
    }
    // Tab moves focus out of the field, which is when the frame is expected to take the typed
    // value.
    void leave(const char *name) const { QTest::keyClick(field(name), Qt::Key_Tab); }
};

} // namespace

class TestColorChoiceFrame : public QObject {
    Q_OBJECT
private slots:
    void leavingAFieldTakesItsValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QString>("entry");
        // Each of three hex digits is doubled and uppercased: "abc" becomes AABBCC, that is 170,
        // 187, 204. No named colour matches, so the entry is Individual.
        QTest::newRow("3 hex digits are doubled") << "eHexColor"
                                                  << "abc"
                                                  << "AABBCC" << 170 << 187 << 204 << "Individual";
        QTest::newRow("F0A") << "eHexColor"
                             << "F0A"
                             << "FF00AA" << 255 << 0 << 170 << "Individual";
        // Six digits matching a named colour select that colour's entry.
        QTest::newRow("6 hex digits of a named colour") << "eHexColor"
                                                        << "c0c0c0"
                                                        << "C0C0C0" << 192 << 192 << 192 << "Silver";
        // Starting from black, red 255 gives FF0000, which is the Red entry.
        QTest::newRow("red 255 of black") << "eRedColor"
                                          << "255"
                                          << "FF0000" << 255 << 0 << 0 << "Red";
        QTest::newRow("green 128 of black") << "eGreenColor"
                                            << "128"
                                            << "008000" << 0 << 128 << 0 << "Green";
        QTest::newRow("blue 7") << "eBlueColor"
                                << "7"
                                << "000007" << 0 << 0 << 7 << "Individual";
    }
    void leavingAFieldTakesItsValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        Host host;
        QSignalSpy changes(host.frame, &TFrameColorChoice2::changed);
        host.typeInto(field.toLatin1(), typed);
        // changed is expected while typing, before the field is left.
        QVERIFY(changes.count() > 0);
        host.leave(field.toLatin1());

        // QTEST compares with the current row's column of that name.
        QTEST(host.frame->AktHex(), "hex");
        QTEST(host.frame->AktRed(), "red");
        QTEST(host.frame->AktGreen(), "green");
        QTEST(host.frame->AktBlue(), "blue");
        QTEST(host.field("eHexColor")->text(), "hex");
        // The decimal fields are expected to mirror the resulting colour.
        QCOMPARE(host.field("eRedColor")->text(), QString::number(host.frame->AktRed()));
        QCOMPARE(host.field("eGreenColor")->text(), QString::number(host.frame->AktGreen()));
        QCOMPARE(host.field("eBlueColor")->text(), QString::number(host.frame->AktBlue()));
        QTEST(host.list()->currentText(), "entry");
        QCOMPARE(host.beeps(), 0);
    }

    void aRefusedValueBeepsAndRestores_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("restored");
        // Starting from 12,0,0, the refused field is expected back at its text for that colour:
        // "12" for red, "0" for green or blue, "0C0000" for hex.
        QTest::newRow("300 in red") << "eRedColor"
                                    << "300"
                                    << "12";
        QTest::newRow("256 in blue") << "eBlueColor"
                                     << "256"
                                     << "0";
        QTest::newRow("emptied green") << "eGreenColor"
                                       << ""
                                       << "0";
        QTest::newRow("4 hex digits") << "eHexColor"
                                      << "ABCD"
                                      << "0C0000";
        QTest::newRow("emptied hex") << "eHexColor"
                                     << ""
                                     << "0C0000";
    }
    void aRefusedValueBeepsAndRestores()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        Host host;
        host.frame->SetRGBColor(12, 0, 0);
        const QByteArray name = field.toLatin1();
        host.typeInto(name, typed);
        // Typing no text leaves the whole selection in place; Backspace deletes it so the field is
        // really empty when it is left.
        if (typed.isEmpty())
            QTest::keyClick(host.field(name), Qt::Key_Backspace);
        host.leave(name);

        QCOMPARE(host.beeps(), 1);
        QTEST(host.field(name)->text(), "restored");
        // QTRY_VERIFY keeps processing events until the field has focus again or the wait times
        // out.
        QTRY_VERIFY(host.field(name)->hasFocus());
        QCOMPARE(host.frame->AktHex(), QStringLiteral("0C0000"));
        QCOMPARE(host.frame->AktRed(), 12);
    }

    void keysOutsideTheFieldsAlphabetAreRefused()
    {
        Host host;
        // 'g' and '-' are outside the hex alphabet, so they give two beeps, and "1f" is shown
        // uppercased.
        host.typeInto("eHexColor", "1g-f");
        QCOMPARE(host.field("eHexColor")->text(), QStringLiteral("1F"));
        QCOMPARE(host.beeps(), 2);
        // Without selectAll these keys append, making "1F0A09". Moving focus to the red field
        // takes that hex value before the red typing starts.
        QTest::keyClicks(host.field("eHexColor"), "0a09");
        host.typeInto("eRedColor", "9a");
        QCOMPARE(host.field("eRedColor")->text(), QStringLiteral("9"));
        // 'a' is refused in the decimal field. The red field is never left, so the colour stays
        // 1F0A09.
        QCOMPARE(host.beeps(), 3);
        QCOMPARE(host.frame->AktHex(), QStringLiteral("1F0A09"));
    }

    void enterMovesOnWithoutPressingTheDefaultButton()
    {
        Host host;
        QSignalSpy pressed(host.after, &QPushButton::clicked);
        host.typeInto("eRedColor", "64");
        // Return is expected to move on to the green field and take the value, 64 being 40 in hex,
        // without clicking the default button.
        QTest::keyClick(host.field("eRedColor"), Qt::Key_Return);
        QCOMPARE(pressed.count(), 0);
        QTRY_VERIFY(host.field("eGreenColor")->hasFocus());
        QCOMPARE(host.frame->AktHex(), QStringLiteral("400000"));
    }

    void settingAColourSelectsItsEntry_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("hex");
        QTest::newRow("gray") << 128 << 128 << 128 << "Gray"
                              << "808080";
        QTest::newRow("navy") << 0 << 0 << 128 << "Navy"
                              << "000080";
        QTest::newRow("white") << 255 << 255 << 255 << "White"
                               << "FFFFFF";
        QTest::newRow("any other") << 1 << 2 << 3 << "Individual"
                                   << "010203";
    }
    void settingAColourSelectsItsEntry()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        Host host;
        QSignalSpy changes(host.frame, &TFrameColorChoice2::changed);
        host.frame->SetRGBColor(red, green, blue);
        QTEST(host.list()->currentText(), "entry");
        QTEST(host.field("eHexColor")->text(), "hex");
        QCOMPARE(host.field("eGreenColor")->text(), QString::number(green));
        // Only the user's changes are reported, so setting the colour from code leaves the spy at
        // 0.
        QCOMPARE(changes.count(), 0); // only the user's changes are reported

        QFETCH(QString, hex);
        // Resetting to 9,9,9 first makes SetHexColor do the work of selecting the entry; the
        // lowercase hex must still be accepted.
        host.frame->SetRGBColor(9, 9, 9);
        host.frame->SetHexColor(hex.toLower());
        QTEST(host.list()->currentText(), "entry");
        // colorValue puts red in the low byte: navy 0,0,128 gives 128*65536 = 8388608.
        QCOMPARE(host.frame->colorValue(), red + green * 256 + blue * 65536);
    }

    void noColourEmptiesAndHidesTheFrame()
    {
        Host host;
        host.frame->SetNoColor();
        QVERIFY(!host.frame->isVisible());
        QVERIFY(!host.frame->hasColor());
        QCOMPARE(host.frame->AktRed(), -1);
        QCOMPARE(host.list()->currentIndex(), -1);
        for (const char *f : {"eHexColor", "eRedColor", "eGreenColor", "eBlueColor"})
            QVERIFY(host.field(f)->text().isEmpty());

        // Entering a field of a frame without colour starts from black.
        host.frame->show();
        host.typeInto("eBlueColor", "255");
        host.leave("eBlueColor");
        QCOMPARE(host.frame->AktHex(), QStringLiteral("0000FF"));
        QCOMPARE(host.list()->currentText(), QStringLiteral("Blue"));
    }

    void theDropDownSetsTheFields()
    {
        Host host; // black
        QSignalSpy changes(host.frame, &TFrameColorChoice2::changed);
        host.list()->setFocus();
        // Down moves from Black to the next entry. As a user action it emits changed exactly once.
        QTest::keyClick(host.list(), Qt::Key_Down);
        QCOMPARE(host.list()->currentText(), QStringLiteral("Maroon"));
        QCOMPARE(host.field("eHexColor")->text(), QStringLiteral("800000"));
        QCOMPARE(host.field("eRedColor")->text(), QStringLiteral("128"));
        QCOMPARE(changes.count(), 1);
    }

    void individualAsksForAnyColour()
    {
        Host host;
        host.frame->SetRGBColor(0, 0, 0); // Black, the entry after "Individual"
        host.prompts.colorAnswers = {QColor(10, 20, 30)};
        QSignalSpy changes(host.frame, &TFrameColorChoice2::changed);
        host.list()->setFocus();
        // Up from Black reaches Individual, which asks for a colour; the scripted answer 10,20,30
        // becomes 0A141E.
        QTest::keyClick(host.list(), Qt::Key_Up);
        QCOMPARE(host.prompts.records.last().kind, PromptRecord::ChooseColor);
        QCOMPARE(host.frame->AktHex(), QStringLiteral("0A141E"));
        QCOMPARE(host.list()->currentText(), QStringLiteral("Individual"));
        QCOMPARE(changes.count(), 1);

        // Cancelling the chooser keeps the colour and shows its entry again.
        host.frame->SetRGBColor(255, 0, 0);
        // Home jumps to the top of the list, where Individual is expected. The count staying at 1
        // shows that a cancelled choice emits nothing.
        QTest::keyClick(host.list(), Qt::Key_Home);
        QCOMPARE(host.frame->AktHex(), QStringLiteral("FF0000"));
        QCOMPARE(host.list()->currentText(), QStringLiteral("Red"));
        QCOMPARE(changes.count(), 1);
    }
};

// Widgets are shown, so a full application object is needed.
QTEST_MAIN(TestColorChoiceFrame)
#include "tst_colorchoiceframe.moc"
