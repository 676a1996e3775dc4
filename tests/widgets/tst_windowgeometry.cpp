/*
 * Checks that windows come back with the geometry they were closed with. makeWindow builds each
 * editor window, or for any other kind a plain widget registered with rememberWindowGeometry under
 * that kind. Tests close one window, build another of the same kind and compare position and size.
 * Settings are cleared before each test, so stored geometry comes only from the test itself.
 * fitOnScreen is tested directly on rectangles, and stored settings cover a saved frame too large
 * for the screen and a window closed while maximised.
 */
#include "linemap/ui/editlinenetworkplans.h"
#include "linemap/ui/printlinemap.h"
#include "network/editlines.h"
#include "network/editlinestations.h"
#include "network/editproject.h"
#include "network/editstations.h"
#include "testsupport.h"
#include "widgets/windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace corvetta;
using namespace corvetta::test;

namespace {

std::unique_ptr<QWidget> makeWindow(const QString &kind, Tdm1 &dm, Prompts &prompts)
{
    if (kind == QLatin1String("TfmEditStations"))
        return std::make_unique<TfmEditStations>(dm, prompts, nullptr);
    if (kind == QLatin1String("TfmEditLines"))
        return std::make_unique<TfmEditLines>(dm, prompts, nullptr);
    if (kind == QLatin1String("TfmEditLineStations"))
        return std::make_unique<TfmEditLineStations>(dm, prompts, nullptr);
    if (kind == QLatin1String("TfmEditProject"))
        return std::make_unique<TfmEditProject>(dm, prompts, nullptr);
    if (kind == QLatin1String("TfmEditLineNetworkPlans"))
        return std::make_unique<TfmEditLineNetworkPlans>(dm, prompts, nullptr);
    if (kind == QLatin1String("fmPrintLineMap"))
        return std::make_unique<TfmPrintLineMap>(dm, prompts, nullptr);
    // Any unknown kind, as "plain" in the tests, gets a 400x300 widget with a 300x200 minimum. It
    // gets no object name, which the test expects.
    auto plain = std::make_unique<QWidget>();
    plain->setMinimumSize(300, 200);
    plain->resize(400, 300);
    rememberWindowGeometry(plain.get(), kind);
    return plain;
}

QRect screenArea()
{
    // Available geometry leaves out panels and docks.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestWindowGeometry : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test function, so no stored geometry carries over from an earlier
    // test.
    void init() { QSettings().clear(); }

    void fitOnScreen_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        const QRect screen(0, 30, 1280, 770); // a panel along the top
        QTest::newRow("fits") << QRect(100, 100, 600, 400) << screen << QRect(100, 100, 600, 400);
        // The frame is pulled back by its overflow: x 1000+600-1280 = 320 over, giving 680; the
        // bottom limit is 30+770 = 800, so y 600+400-800 = 200 over, giving 400.
        QTest::newRow("past the right and bottom edges")
            << QRect(1000, 600, 600, 400) << screen << QRect(680, 400, 600, 400);
        QTest::newRow("above and left of the screen") << QRect(-50, 0, 600, 400) << screen << QRect(0, 30, 600, 400);
        // A frame larger than the area is cut to the area's size and placed at its corner.
        QTest::newRow("larger than the screen") << QRect(200, 100, 1920, 1200) << screen << QRect(0, 30, 1280, 770);
        QTest::newRow("on a monitor to the right")
            << QRect(2100, 100, 800, 600) << QRect(1920, 0, 1280, 1024) << QRect(2100, 100, 800, 600);
        QTest::newRow("monitor gone: onto the main one")
            << QRect(2100, 100, 800, 600) << QRect(0, 0, 1280, 1024) << QRect(480, 100, 800, 600);
    }

    void fitOnScreen()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(WindowGeometry::fitOnScreen(frame, available), fitted);
    }

    void everyWindowComesBackWhereItWas_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"TfmEditStations", "TfmEditLines", "TfmEditLineStations", "TfmEditProject",
                                 "TfmEditLineNetworkPlans", "fmPrintLineMap", "plain"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void everyWindowComesBackWhereItWas()
    {
        QFETCH(QString, kind);
        Fixture f;
        f.prompts.defaultConfirm = false;
        QRect placed;
        {
            auto window = makeWindow(kind, f.dm, f.prompts);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // A size just above the minimum, at a small odd offset from the corner, is unlikely to
            // match a default placement, so a real restore can be told apart.
            const QSize size = window->minimumSizeHint().expandedTo(window->minimumSize()) + QSize(20, 10);
            window->resize(size);
            window->move(screenArea().topLeft() + QPoint(17, 11));
            placed = QRect(window->pos(), window->size());
            // The window is hidden here and destroyed at the closing brace; its geometry is
            // expected to be stored by then.
            window->hide(); // as a dialog's exec() ends
        }
        const auto again = makeWindow(kind, f.dm, f.prompts);
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QCOMPARE(QRect(again->pos(), again->size()), placed);
        // Editor windows are expected to carry their kind as object name.
        QCOMPARE(again->objectName(), kind == QLatin1String("plain") ? QString() : kind);
    }

    // Stored on a larger screen than this one: the window shrinks to fit and moves onto it.
    void comesBackOnScreenWhenTheScreenGotSmaller()
    {
        const QRect area = screenArea();
        {
            QSettings settings;
            settings.beginGroup(QStringLiteral("WindowGeometry/plain"));
            // The stored frame begins 500 pixels past the right edge and is 800 pixels wider than
            // the area.
            settings.setValue(QStringLiteral("frame"), QRect(area.right() + 500, 300, area.width() + 800, 1400));
            settings.setValue(QStringLiteral("size"), QSize(area.width() + 800, 1400));
        }
        Fixture f;
        const auto window = makeWindow(QStringLiteral("plain"), f.dm, f.prompts);
        QVERIFY2(area.contains(window->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(window->x())
                                                                   .arg(window->y())
                                                                   .arg(window->width())
                                                                   .arg(window->height())));
        QCOMPARE(window->size(), area.size());
    }

    void maximisedComesBackMaximisedOverItsFormerPlace()
    {
        Fixture f;
        QRect normal;
        {
            const auto window = makeWindow(QStringLiteral("plain"), f.dm, f.prompts);
            window->move(screenArea().topLeft() + QPoint(40, 30));
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            normal = QRect(window->pos(), window->size());
            window->hide();
            // It is maximised only after its normal geometry was recorded, then closed and
            // destroyed.
            window->showMaximized();
            window->close();
        }
        const auto window = makeWindow(QStringLiteral("plain"), f.dm, f.prompts);
        // Even before it is shown, the new window is expected to be maximised while keeping the
        // recorded normal geometry.
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QCOMPARE(QRect(window->pos(), window->size()), normal);
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
