/*
 * Tests that RecentProjects keeps at most eight distinct project paths, newest first, with
 * differently written paths collapsed to one cleaned absolute entry and empty paths dropped. It
 * also checks that the list survives a QSettings file and that menuText builds a numbered menu
 * label. Lists are built with add, remove, clear or the stored-list constructor, and read back
 * with paths.
 */
#include "app/recentprojects.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace corvetta;

namespace {

// Gives "/p/<i>.ppr" for each i from `from` to `to` inclusive; projects(3, 10) gives eight paths.
QStringList projects(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QStringLiteral("/p/%1.ppr").arg(i));
    return out;
}

} // namespace

class TestRecentProjects : public QObject {
    Q_OBJECT

private slots:
    void keepsTheLastEightNewestFirst()
    {
        RecentProjects list;
        for (const QString &p : projects(1, 10))
            list.add(p);
        // After adding 1 to 10, the two oldest (1 and 2) fall off, and newest first means 10 down
        // to 3.
        QStringList expected = projects(3, 10);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(list.paths(), expected);

        // Opening one again moves it to the top instead of listing it twice.
        list.add(QStringLiteral("/p/5.ppr"));
        QCOMPARE(list.paths().size(), 8);
        QCOMPARE(list.paths().first(), QStringLiteral("/p/5.ppr"));
        QCOMPARE(list.paths().count(QStringLiteral("/p/5.ppr")), 1);
        // The list now reads 5, 10, 9, 8, 7, 6, 4, 3, so it still holds eight paths and 3 stays
        // last.
        QCOMPARE(list.paths().last(), QStringLiteral("/p/3.ppr"));
    }

    void oneFileIsOneEntryHoweverItIsWritten()
    {
        RecentProjects list;
        list.add(QStringLiteral("/p/town/../town/./city.ppr"));
        list.add(QDir::currentPath() + QStringLiteral("/city.ppr"));
        list.add(QStringLiteral("city.ppr"));
        list.add(QStringLiteral("/p/town/city.ppr"));
        list.add(QString());
        // The first and fourth paths clean to /p/town/city.ppr, and the second and third clean to
        // city.ppr in the current folder. The fourth add moves its entry back to the top.
        QCOMPARE(list.paths(), (QStringList{QStringLiteral("/p/town/city.ppr"),
                                            QDir::cleanPath(QDir::current().filePath("city.ppr"))}));
        // remove cleans its argument the same way, and it returns false once the entry is already
        // gone.
        QVERIFY(list.remove(QStringLiteral("/p/town/x/../city.ppr")));
        QVERIFY(!list.remove(QStringLiteral("/p/town/city.ppr")));
        QCOMPARE(list.paths().size(), 1);
    }

    // The settings file may have been edited by hand or by an older program.
    void takesAStoredListAsItComes()
    {
        const RecentProjects list(QStringList{"/a.ppr", "", "/b.ppr", "/a.ppr", "/c/../c.ppr"} + projects(1, 9));
        // Empty and repeated paths are dropped and /c/../c.ppr is cleaned, keeping the stored
        // order. Three unique paths plus 1 to 5 fill the eight places, so 6 to 9 are cut.
        QCOMPARE(list.paths(), (QStringList{"/a.ppr", "/b.ppr", "/c.ppr"} + projects(1, 5)));
    }

    void survivesTheSettings()
    {
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("corvetta.conf"));
        {
            QSettings settings(file, QSettings::IniFormat);
            QVERIFY(RecentProjects::load(settings).isEmpty());
            RecentProjects list;
            // The comma checks that the INI format does not split a path into a list.
            list.add(QStringLiteral("/p/one, two.ppr"));
            list.add(QStringLiteral("/p/b.ppr"));
            list.save(settings);
        }
        {
            QSettings settings(file, QSettings::IniFormat);
            RecentProjects list = RecentProjects::load(settings);
            QCOMPARE(list.paths(), (QStringList{"/p/b.ppr", "/p/one, two.ppr"}));
            list.clear();
            list.save(settings);
        }
        QSettings settings(file, QSettings::IniFormat);
        QVERIFY(RecentProjects::load(settings).isEmpty());
        // Saving an empty list leaves no keys at all in the file.
        QVERIFY(settings.allKeys().isEmpty());
    }

    void menuText_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("under home") << 0 << "/home/ann/maps/city.ppr"
                                    << "&1 city.ppr  (~/maps)";
        QTest::newRow("in home") << 7 << "/home/ann/city.ppr"
                                 << "&8 city.ppr  (~)";
        QTest::newRow("elsewhere") << 1 << "/srv/plans/city.ppr"
                                   << "&2 city.ppr  (/srv/plans)";
        // The home prefix ends in a slash, so /home/anna does not match /home/ann/.
        QTest::newRow("a longer name is not home") << 2 << "/home/anna/city.ppr"
                                                   << "&3 city.ppr  (/home/anna)";
        QTest::newRow("ampersands shown") << 3 << "/home/ann/R&D/bus & tram.ppr"
                                          << "&4 bus && tram.ppr  (~/R&&D)";
        // The long folder keeps its first 15 characters after /srv/, then an ellipsis, then 8 a's
        // and the whole b folder.
        QTest::newRow("deep folder") << 4 << "/srv/" + QString(30, 'a') + "/" + QString(30, 'b') + "/c.ppr"
                                     << "&5 c.ppr  (/srv/aaaaaaaaaaaaaaa\u2026" + QString(8, 'a') + "/" +
                                            QString(30, 'b') + ")";
    }

    void menuText()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        QFETCH(QString, text);
        QCOMPARE(RecentProjects::menuText(index, file, QStringLiteral("/home/ann/")), text);
    }
};

QTEST_GUILESS_MAIN(TestRecentProjects)
#include "tst_recentprojects.moc"
