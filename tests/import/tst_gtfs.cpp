/*
 * Tests the GTFS reader, readGtfsFeed, on the fixture feeds as a folder and as a zip, on writable
 * copies changed per test, and on feeds written by the test itself, and compares the stations,
 * lines, stretches, skipped routes, progress reports and error messages. It also tests
 * readRouteTypes and RouteTypeFilter::parse. FeedCopy gives a test its own temporary copy of a
 * fixture, and a Change alters that copy for one data row. Each failure message is read twice:
 * once in English, and once under MarkingTranslator to show that every part of it goes through
 * translation.
 */
#include "import/gtfs.h"
#include "markingtranslator.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

using Edges = QList<std::pair<int, int>>;

// A copy of a fixture feed folder that a test may change.
struct FeedCopy {
    // The temporary folder; it is removed together with the FeedCopy, and every path() points into
    // it.
    QTemporaryDir dir;
    // Copies only the plain files of the fixture folder, not its subfolders; a copy that fails
    // reports nothing, so the later read is what fails.
    explicit FeedCopy(const QString &name = QStringLiteral("town"))
    {
        const QDir source(importFixture(name));
        for (const QString &file : source.entryList(QDir::Files))
            QFile::copy(source.filePath(file), path(file));
    }
    // With no file name this gives the folder itself, which is the source badFeedsSayWhy uses when
    // no feed.zip was written.
    QString path(const QString &file = QString()) const
    {
        return file.isEmpty() ? dir.path() : QDir(dir.path()).filePath(file);
    }
    // A missing or unreadable file reads as empty bytes, so replace() on a missing file leaves
    // behind an empty file.
    QByteArray read(const QString &file) const
    {
        QFile f(path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Truncates the file to the new bytes; if the file cannot be opened, nothing is written and
    // nothing reports it.
    void write(const QString &file, const QByteArray &bytes) const
    {
        QFile f(path(file));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    // Replaces every occurrence, not just the first, so a change meant for one row needs a `from`
    // that occurs only once in the file.
    void replace(const QString &file, const QByteArray &from, const QByteArray &to) const
    {
        write(file, read(file).replace(from, to));
    }
};

// One "ID name" entry per imported station, in net.stations order, so a comparison checks both the
// numbering and the order.
QStringList stationNames(const ImportedNetwork &net)
{
    QStringList out;
    for (const ImportedStation &s : net.stations)
        out.append(QString::number(s.id) + QLatin1Char(' ') + s.name);
    return out;
}

// Returns the first line with that name, or nullptr; the pointer points into net.lines and is
// stale once net is read into again.
const ImportedLine *lineNamed(const ImportedNetwork &net, const QString &name)
{
    for (const ImportedLine &l : net.lines)
        if (l.name == name)
            return &l;
    return nullptr;
}

using Change = std::function<void(FeedCopy &)>;

} // namespace

// Lets QTest keep a Change in a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(Change)

class TstGtfs : public QObject {
    Q_OBJECT
private slots:
    void townFeedBecomesANetwork_data();
    void townFeedBecomesANetwork();
    void directionlessFeedCountsEveryTripAsDirectionZero();
    void idsOfAnyLengthGiveTheSameNetwork();
    void longTripsInAnyRowOrder_data();
    void longTripsInAnyRowOrder();
    void routeTypesAreChosen();
    void routeTypeListsAreRead_data();
    void routeTypeListsAreRead();
    void badFeedsSayWhy_data();
    void badFeedsSayWhy();
    void progressCountsRowsAndCanCancel();
};

// Both rows share one test body, so the folder and the zip must yield exactly the same network.
void TstGtfs::townFeedBecomesANetwork_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("folder") << importFixture(QStringLiteral("town"));
    // The same files in a folder inside a zip archive.
    QTest::newRow("zip") << importFixture(QStringLiteral("town.zip"));
}

void TstGtfs::townFeedBecomesANetwork()
{
    QFETCH(QString, source);
    ImportedNetwork net;
    const Result read = readGtfsFeed(source, RouteTypeFilter::defaults(), net);
    QVERIFY2(read.ok, qPrintable(read.message()));

    // Platforms are one station with their parent; the two Markets 30 m apart are one, the one
    // 2 km away another; the quoted name keeps its comma and quotes, its line break a space.
    // Unserved stops and those only skipped routes serve are no stations.
    QCOMPARE(stationNames(net), (QStringList{"1 Airport", "2 Bridge", "3 Central", "4 Dock", "5 East", "6 Garden",
                                             "7 Fair", "8 Xylo", "9 Loop North", "10 Loop East", "11 Loop South",
                                             "12 Market", "13 Harbour, \"Old\" Pier North", "14 Market (2)"}));
    // stations[2] is "3 Central" and stations[11] is the merged "12 Market", counting from zero in
    // the list above.
    QCOMPARE(net.stations[2].latitude, 48.0002);
    QCOMPARE(net.stations[2].longitude, 7.8202);
    QCOMPARE(net.stations[11].latitude, 48.050135);
    // sourceStops stays the feed's count of stops, 16, not the 14 stations made from them.
    QCOMPARE(net.sourceStops, 16);

    QStringList lines;
    for (const ImportedLine &l : net.lines)
        lines.append(QString::number(l.id) + QLatin1Char(' ') + l.name + QLatin1Char(' ') + l.color.name());
    // Lines without a colour of their own take palette colours in line order: Airport Express gets
    // the first, R3 the second, "1 (2)" the third; the second route named 1 is told apart by "
    // (2)".
    QCOMPARE(lines, (QStringList{"1 1 #ff0000", "2 Airport Express " + paletteColor(0).name(),
                                 "3 R3 " + paletteColor(1).name(), "4 Ring #0000ff", "5 M #ffff00",
                                 "6 1 (2) " + paletteColor(2).name()}));

    // Direction 0's most frequent pattern; the way back adds nothing.
    const ImportedLine &one = net.lines[0];
    QCOMPARE(one.stations, QList<int>({1, 2, 3, 4}));
    QCOMPARE(one.edges, (Edges{{1, 2}, {2, 3}, {3, 4}}));
    // Sharing the trunk A-B-C.
    QCOMPARE(net.lines[1].stations, QList<int>({1, 2, 3, 5}));
    // Walked along its stretches: the longest way first (Garden-Fair-Bridge-Central-Dock, the
    // way the main pattern Xylo-Bridge-Central-Dock runs in direction 0), then the branch to
    // Xylo from where it leaves.
    QCOMPARE(net.lines[2].stations, QList<int>({6, 7, 2, 3, 4, 8}));
    // Stretches in the order they are found: Xylo(8)-Bridge-Central-Dock of the main pattern
    // first, then the branch from Bridge(2) to Fair(7) and Garden(6).
    QCOMPARE(net.lines[2].edges, (Edges{{8, 2}, {2, 3}, {3, 4}, {2, 7}, {7, 6}}));
    QVERIFY(!net.lines[2].isRing());
    // A pattern closing on its first station: a ring.
    QCOMPARE(net.lines[3].stations, QList<int>({9, 10, 11, 9}));
    QVERIFY(net.lines[3].isRing());
    // The closing stretch 11-9 makes it a ring; the station list shows this by repeating 9 at its
    // end.
    QCOMPARE(net.lines[3].edges, (Edges{{9, 10}, {10, 11}, {11, 9}}));
    // On a tie the longer pattern leads; the merged Market comes once.
    QCOMPARE(net.lines[4].stations, QList<int>({12, 13, 14}));

    QStringList skipped;
    for (const SkippedRoute &s : net.skipped)
        skipped.append(s.routeId + QLatin1Char(' ') + s.name + QLatin1Char(' ') + QString::number(s.reason));
    // The reason codes are compared as numbers, in the order the routes are skipped.
    QCOMPARE(skipped, (QStringList{"R6 Bus 7 " + QString::number(SkippedRoute::TypeNotChosen),
                                   "R7 Ghost " + QString::number(SkippedRoute::NoTrips),
                                   "R8 Solo " + QString::number(SkippedRoute::TooFewStops)}));
}

void TstGtfs::directionlessFeedCountsEveryTripAsDirectionZero()
{
    ImportedNetwork net;
    QVERIFY(readGtfsFeed(importFixture(QStringLiteral("nodirection")), RouteTypeFilter::defaults(), net));
    QCOMPARE(stationNames(net), (QStringList{"1 Rise", "2 Quay", "3 Park"}));
    // Three trips R-Q-P against two P-Q-R: all count as one direction.
    QCOMPARE(net.lines[0].stations, QList<int>({1, 2, 3}));
    QCOMPARE(net.lines[0].edges, (Edges{{1, 2}, {2, 3}}));
    // One trip each: the longer pattern leads.
    QCOMPARE(net.lines[1].stations, QList<int>({3, 2, 1}));
}

void TstGtfs::idsOfAnyLengthGiveTheSameNetwork()
{
    ImportedNetwork plain;
    QVERIFY(readGtfsFeed(importFixture(QStringLiteral("town")), RouteTypeFilter::defaults(), plain));

    // Every stop and trip ID lengthened, to lengths from 1 to 50 bytes.
    FeedCopy feed;
    // Each distinct ID is lengthened once and kept here, so the same ID in stops.txt, trips.txt
    // and stop_times.txt becomes the same new ID.
    QHash<QByteArray, QByteArray> longer;
    const auto lengthen = [&longer](const QByteArray &id) {
        auto it = longer.find(id);
        if (it == longer.end())
            it = longer.insert(id, id + QByteArray(qsizetype(longer.size() * 7 % 48), '-'));
        return *it;
    };
    // Rewrites the given columns in each row after the header, using a plain split on commas, then
    // writes the file back joined with '\n'.
    const auto rewrite = [&](const QString &file, const QList<int> &columns) {
        QList<QByteArray> lines = feed.read(file).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QList<QByteArray> fields = lines[i].split(',');
            // The one name with a line break goes on in a line without an ID; the last line is empty.
            if (fields[0].contains('"') || fields.size() <= *std::max_element(columns.begin(), columns.end()))
                continue;
            for (int c : columns)
                if (!fields[c].isEmpty())
                    fields[c] = lengthen(fields[c]);
            lines[i] = fields.join(',');
        }
        feed.write(file, lines.join('\n'));
    };
    rewrite(QStringLiteral("stops.txt"), {0});
    rewrite(QStringLiteral("trips.txt"), {0});
    // Column 0 holds the trip and column 3 the stop, so both follow the same map as the IDs in the
    // other two files.
    rewrite(QStringLiteral("stop_times.txt"), {0, 3});
    // This reference to stop C lies outside the rewritten columns, so it is lengthened by hand;
    // otherwise it would name an ID that is no longer in the file.
    feed.replace(QStringLiteral("stops.txt"), ",0,C,1", ",0," + lengthen("C") + ",1");
    // Guards the test itself: had stop_times.txt not been rewritten, the comparisons below would
    // pass without testing anything.
    QVERIFY(feed.read(QStringLiteral("stop_times.txt")).contains(lengthen("T5a") + ','));

    ImportedNetwork renamed;
    const Result read = readGtfsFeed(feed.path(), RouteTypeFilter::defaults(), renamed);
    QVERIFY2(read.ok, qPrintable(read.message()));
    // Station numbers and line order come from the import, not from the feed's IDs, so they must
    // match the plain read exactly.
    QCOMPARE(stationNames(renamed), stationNames(plain));
    QCOMPARE(renamed.lines.size(), plain.lines.size());
    for (qsizetype i = 0; i < plain.lines.size(); ++i) {
        QCOMPARE(renamed.lines[i].name, plain.lines[i].name);
        QCOMPARE(renamed.lines[i].stations, plain.lines[i].stations);
        QCOMPARE(renamed.lines[i].edges, plain.lines[i].edges);
    }
}

void TstGtfs::longTripsInAnyRowOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("grouped by trip") << QStringLiteral("grouped");
    QTest::newRow("row by row across the trips") << QStringLiteral("across");
    QTest::newRow("across the trips, last stop first") << QStringLiteral("backwards");
}

// Trips of 40 stops, their rows in stop_times.txt in the order of the row, every trip's
// calls far apart or in reverse: the network is the same.
void TstGtfs::longTripsInAnyRowOrder()
{
    QFETCH(QString, order);
    constexpr int kStops = 40, kTrips = 9;
    QTemporaryDir dir;
    const auto write = [&dir](const char *file, const QByteArray &bytes) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QByteArray stops = "stop_id,stop_name,stop_lat,stop_lon\n";
    // Stops lie 0.01° of latitude apart on longitude 7.8, so the row runs due north with S0 at its
    // southern end.
    for (int s = 0; s < kStops; ++s)
        stops += QByteArray("S") + QByteArray::number(s) + ",Stop " + QByteArray::number(s) + "," +
                 QByteArray::number(48.0 + s * 0.01) + ",7.8\n";
    write("stops.txt", stops);
    write("routes.txt", "route_id,route_short_name,route_type\nR,1,0\nB,2,0\n");
    // Route 1: the whole way on most trips, a short turn on every third; route 2 a branch
    // that leaves at the tenth stop and comes back the other way.
    QByteArray trips = "route_id,trip_id,direction_id\n";
    // For the last trip, s = 9 gives S9 and s = 10..19 give S30..S39, 11 calls in all; the other
    // trips call from S0, and those with t % 3 == 2, that is T2 and T5, end after S24 with 25
    // calls.
    const auto callsOf = [](int t) {
        QList<int> calls;
        if (t == kTrips - 1) {
            for (int s = 9; s < 20; ++s)
                calls.append(s == 9 ? 9 : 20 + s);
            return calls;
        }
        const int last = t % 3 == 2 ? 25 : kStops;
        for (int s = 0; s < last; ++s)
            calls.append(s);
        return calls;
    };
    // Only T8 runs on route B; every trip is in direction 0.
    for (int t = 0; t < kTrips; ++t)
        trips += QByteArray(t == kTrips - 1 ? "B" : "R") + ",T" + QByteArray::number(t) + ",0\n";
    write("trips.txt", trips);
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    // A trip with no call at k gets no row, so the interleaved orders lose short trips partway
    // through; sequences run 10, 20, … 400.
    const auto row = [&](int t, int k) {
        const QList<int> calls = callsOf(t);
        if (k >= calls.size())
            return;
        // Sequence numbers with gaps, as feeds often have them.
        times += "T" + QByteArray::number(t) + ",S" + QByteArray::number(calls[k]) + "," +
                 QByteArray::number(10 * (k + 1)) + "\n";
    };
    // Three orders: all of one trip's rows together; call k of every trip before call k+1; and
    // that interleaving reversed, last trip and last call first.
    if (order == QLatin1String("grouped")) {
        for (int t = 0; t < kTrips; ++t)
            for (int k = 0; k < kStops; ++k)
                row(t, k);
    } else if (order == QLatin1String("across")) {
        for (int k = 0; k < kStops; ++k)
            for (int t = 0; t < kTrips; ++t)
                row(t, k);
    } else {
        for (int k = kStops - 1; k >= 0; --k)
            for (int t = kTrips - 1; t >= 0; --t)
                row(t, k);
    }
    write("stop_times.txt", times);

    ImportedNetwork net;
    const Result read = readGtfsFeed(dir.path(), RouteTypeFilter::defaults(), net);
    QVERIFY2(read.ok, qPrintable(read.message()));
    QCOMPARE(net.stations.size(), kStops);
    QCOMPARE(net.lines.size(), 2);
    QList<int> whole;
    for (int s = 1; s <= kStops; ++s)
        whole.append(s);
    // Stations 1..40 are S0..S39; the short turns add nothing to the whole route, which has 39
    // stretches.
    QCOMPARE(net.lines[0].stations, whole);
    QCOMPARE(net.lines[0].edges.size(), kStops - 1);
    // The branch: S9 as station 10, then S30..S39 as stations 31..40.
    QList<int> branch{10};
    for (int s = 31; s <= kStops; ++s)
        branch.append(s);
    QCOMPARE(net.lines[1].stations, branch);
}

void TstGtfs::routeTypesAreChosen()
{
    // Routes counted per route type, compared in ascending type order.
    const ResultOf<QList<RouteTypeCount>> read = readRouteTypes(importFixture(QStringLiteral("town.zip")));
    QVERIFY(read);
    const QList<RouteTypeCount> &types = read.value;
    QList<std::pair<int, int>> counts;
    for (const RouteTypeCount &t : types)
        counts.append({t.type, t.routes});
    QCOMPARE(counts, (QList<std::pair<int, int>>{{0, 2}, {1, 3}, {2, 3}, {3, 1}}));

    ImportedNetwork net;
    // "default, 3" adds buses to the default types, so Bus 7, skipped above as TypeNotChosen, now
    // becomes a line through stations 1 and 2.
    QVERIFY(readGtfsFeed(importFixture(QStringLiteral("town")),
                         RouteTypeFilter::parse(QStringLiteral("default, 3")).value, net));
    QVERIFY(lineNamed(net, QStringLiteral("Bus 7")));
    QCOMPARE(lineNamed(net, QStringLiteral("Bus 7"))->stations, QList<int>({1, 2}));

    // The same net is read into again; the checks expect only the two type-0 lines and their 9
    // stations, nothing left from the read before.
    QVERIFY(readGtfsFeed(importFixture(QStringLiteral("town")), RouteTypeFilter::of({0}), net));
    QStringList names;
    for (const ImportedLine &l : net.lines)
        names.append(l.name);
    QCOMPARE(names, (QStringList{"R3", "Ring"}));
    QCOMPARE(net.stations.size(), 9);
}

void TstGtfs::routeTypeListsAreRead_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<QString>("error");
    // Must list the same codes as the loop in routeTypeListsAreRead, because the "all" row expects
    // exactly these.
    const QList<int> probe = {0, 1, 2, 3, 4, 5, 7, 11, 12, 109, 204, 401, 700, 800, 900, 1400, 1700};
    // Of the probes, default leaves out 3, 4, 11, 204, 700, 800 and 1700.
    QTest::newRow("default") << "default" << QList<int>{0, 1, 2, 5, 7, 12, 109, 401, 900, 1400} << QString();
    // A range takes both its ends and everything between: 700-899 adds the probes 700 and 800.
    QTest::newRow("buses too") << "default,3,11,700-899"
                               << QList<int>{0, 1, 2, 3, 5, 7, 11, 12, 109, 401, 700, 800, 900, 1400} << QString();
    QTest::newRow("all") << "all" << probe << QString();
    QTest::newRow("codes and blanks") << " 4 , 1700 " << QList<int>{4, 1700} << QString();
    // A range must run from low to high; the message quotes the entry as it was written.
    QTest::newRow("reversed range") << "899-700" << QList<int>()
                                    << "\"899-700\" is neither a route type, a range such as 700-899, "
                                       "\"default\" nor \"all\".";
    QTest::newRow("word") << "bus" << QList<int>()
                          << "\"bus\" is neither a route type, a range such as 700-899, \"default\" nor \"all\".";
    QTest::newRow("negative") << "-3" << QList<int>()
                              << "\"-3\" is neither a route type, a range such as 700-899, \"default\" nor \"all\".";
    QTest::newRow("empty") << "" << QList<int>()
                           << "\"\" is neither a route type, a range such as 700-899, \"default\" nor \"all\".";
}

void TstGtfs::routeTypeListsAreRead()
{
    QFETCH(QString, list);
    QFETCH(QList<int>, taken);
    QFETCH(QString, error);
    const ResultOf<RouteTypeFilter> filter = RouteTypeFilter::parse(list);
    // A good list has an empty message, so message and ok are both checked against the same
    // expectation.
    QCOMPARE(filter.message(), error);
    QCOMPARE(filter.ok, error.isEmpty());
    if (!filter)
        return;
    QList<int> found;
    for (int t : {0, 1, 2, 3, 4, 5, 7, 11, 12, 109, 204, 401, 700, 800, 900, 1400, 1700})
        if (filter.value.contains(t))
            found.append(t);
    QCOMPARE(found, taken);
}

void TstGtfs::badFeedsSayWhy_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");
    // Text saved as feed.zip makes badFeedsSayWhy read the zip instead of the folder; %1 stands
    // for that zip's path.
    QTest::newRow("a zip that is not a zip") << Change([](FeedCopy &f) { f.write("feed.zip", "stop_id,stop_name\n"); })
                                             << "The feed %1 is not a zip archive that can be read: Not a zip archive.";
    QTest::newRow("a missing file") << Change([](FeedCopy &f) { QFile::remove(f.path("trips.txt")); })
                                    << "The feed has no trips.txt.";
    QTest::newRow("a missing column") << Change([](FeedCopy &f) {
        f.replace("stop_times.txt", "stop_sequence", "seq");
    }) << "The feed's stop_times.txt has no column stop_sequence.";
    QTest::newRow("stop times naming an unknown stop") << Change([](FeedCopy &f) {
        f.write("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1a,A,1\nT1a,Nowhere,2\n");
    }) << "stop_times.txt, row 2: the stop \"Nowhere\" is not in stops.txt.";
    QTest::newRow("stop times naming an unknown trip") << Change([](FeedCopy &f) {
        // CRLF line ends and a quoted ID: the message names the trip without its quotes.
        f.write("stop_times.txt", "trip_id,stop_id,stop_sequence\r\nT1a,A,1\r\n\"T 99\",B,2\r\n");
    }) << "stop_times.txt, row 2: the trip \"T 99\" is not in trips.txt.";
    // Rows are looked up one row late: what is wrong with a row is still told first, by its own
    // row and in its own words, whatever the IDs' length.
    QTest::newRow("an unknown trip before a bad stop sequence of the same row") << Change([](FeedCopy &f) {
        f.write("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1a,A,1\nT9x,B,second\nT1a,C,3\n");
    }) << "stop_times.txt, row 2: the trip \"T9x\" is not in trips.txt.";
    QTest::newRow("an unknown stop of twelve bytes, then a bad row") << Change([](FeedCopy &f) {
        // "Nowhere-else" is twelve bytes long; its error in row 1 is reported before the bad
        // sequence "x" in row 2.
        f.write("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1a,Nowhere-else,1\nT1a,A,x\n");
    }) << "stop_times.txt, row 1: the stop \"Nowhere-else\" is not in stops.txt.";
    QTest::newRow("an unknown long trip before a quotation mark never closed") << Change([](FeedCopy &f) {
        // 17 << 20 is 17 MiB of 'x' after an unclosed quote, beyond the 16 MB field limit, yet the
        // unknown trip in row 2 is reported instead.
        f.write("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1a,A,1\nTrip-of-a-long-name-99,B,2\nT1a,\"C" +
                                      QByteArray(17 << 20, 'x'));
    }) << "stop_times.txt, row 2: the trip \"Trip-of-a-long-name-99\" is not in trips.txt.";
    QTest::newRow("a trip on an unknown route")
        << Change([](FeedCopy &f) { f.replace("trips.txt", "T9,daily,R9", "T9,daily,R99"); })
        << "trips.txt, row 19: the trip \"T9\" runs on the route \"R99\", which routes.txt does not have.";
    QTest::newRow("a stop sequence that is no number")
        << Change([](FeedCopy &f) { f.write("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1a,A,first\n"); })
        << "stop_times.txt, row 1: stop_sequence \"first\" is not a number.";
    QTest::newRow("a stop off the globe")
        << Change([](FeedCopy &f) { f.replace("stops.txt", "X,Xylo,47.990,7.800", "X,Xylo,147.990,7.800"); })
        << "stops.txt, row 8: the stop \"X\" lies at 147.990, 7.800, which is no place on the globe.";
    QTest::newRow("no usable route")
        << Change([](FeedCopy &f) {
               // R1 and R3 are type 3 and R2 is type 700, none of them default types; R4 is type 1
               // and chosen, but has no trips. So no chosen route serves two stations, and the
               // message lists the unchosen types with their route counts, 2 and 1, using the
               // singular for one.
               f.write("routes.txt", "route_id,route_type,route_short_name\nR1,3,Bus 1\nR2,700,Bus 2\nR3,3,Bus 3\n"
                                     "R4,1,Subway without trips\n");
               f.write("trips.txt", "route_id,trip_id\nR1,T1\nR2,T2\nR3,T3\n");
               f.write("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\n");
           })
        << "Nothing to import: no route of the chosen types runs between two stations. The feed also has routes "
           "of these types: Bus (3): 2 routes; Bus (700): 1 route.";
    // A byte changed in an archive: the damage is told, not the row it made wrong ("the trip
    // T1q is not in trips.txt"), whether the entry is stored or compressed.
    QTest::newRow("a zip entry with a wrong check sum")
        << Change([](FeedCopy &f) { QFile::copy(importFixture("town-crc.zip"), f.path("feed.zip")); })
        << "The feed %1 is damaged: CRC error in stop_times.txt.";
    QTest::newRow("a zip entry whose compressed data is damaged")
        << Change([](FeedCopy &f) { QFile::copy(importFixture("town-inflate.zip"), f.path("feed.zip")); })
        << "The feed %1 is damaged: Zlib error: data error in stop_times.txt.";
    // A zero-byte file, without even a header line.
    QTest::newRow("an empty file") << Change([](FeedCopy &f) { f.write("routes.txt", ""); })
                                   << "The feed's routes.txt is empty: it has not even a header.";
    QTest::newRow("a quotation mark never closed")
        << Change([](FeedCopy &f) {
               f.write("stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,\"Airport," + QByteArray(17 << 20, 'x'));
           })
        << "The feed's stops.txt cannot be read: in row 1 a field runs on for more than 16 MB (a quotation "
           "mark that is never closed?).";
}

void TstGtfs::badFeedsSayWhy()
{
    QFETCH(Change, change);
    QFETCH(QString, message);
    FeedCopy feed;
    change(feed);
    const QString zip = feed.path("feed.zip");
    // A feed.zip written by the change takes the place of the folder's loose files as the source.
    const QString source = QFile::exists(zip) ? zip : feed.path();
    ImportedNetwork net;
    const Result read = readGtfsFeed(source, RouteTypeFilter::defaults(), net);
    QVERIFY(!read.ok);
    // %1 is filled with the zip's path in native separators, as the message is expected to give
    // it.
    QCOMPARE(read.message(),
             message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(zip)) : message);
    // A failed read leaves net with no stations and no lines.
    QVERIFY(net.stations.isEmpty() && net.lines.isEmpty());
    // A damaged archive cannot be read; everything else is a feed that is not as it should be.
    QCOMPARE(int(read.kind), int(message.contains(" is damaged: ") ? Failure::Read : Failure::Input));

    // In the windows' language, every word of it: the feed's own words where the English has them;
    // the failure of the same kind.
    const MarkingTranslator translation;
    const Result translated = readGtfsFeed(source, RouteTypeFilter::defaults(), net);
    QCOMPARE(MarkingTranslator::plain(translated.message()), read.message());
    QCOMPARE(MarkingTranslator::untranslated(translated.message()), QString());
    QCOMPARE(int(translated.kind), int(read.kind));
}

void TstGtfs::progressCountsRowsAndCanCancel()
{
    QList<ImportProgress> heard;
    ImportedNetwork net;
    QVERIFY(readGtfsFeed(importFixture(QStringLiteral("town")), RouteTypeFilter::defaults(), net,
                         [&heard](const ImportProgress &p) {
                             heard.append(p);
                             return true;
                         }));
    QVERIFY(!heard.isEmpty());
    const ImportProgress &last = heard.last();
    // The last report comes from stop_times.txt, with 66 rows and all of its bytes read.
    QCOMPARE(last.file, QStringLiteral("stop_times.txt"));
    QCOMPARE(last.rows, 66);
    QCOMPARE(last.bytesRead, last.bytesTotal);

    // Returning false on the first report from trips.txt cancels the read; net, which still held
    // the first read's lines, must end up with none.
    const Result stopped = readGtfsFeed(importFixture(QStringLiteral("town")), RouteTypeFilter::defaults(), net,
                                        [](const ImportProgress &p) { return p.file != QLatin1String("trips.txt"); });
    QVERIFY(!stopped.ok);
    QCOMPARE(stopped.message(), importCancelledMessage());
    QVERIFY(net.lines.isEmpty());
}

// Runs with a QCoreApplication and no GUI; MarkingTranslator installs itself into that
// application.
QTEST_GUILESS_MAIN(TstGtfs)
#include "tst_gtfs.moc"
