// Long random sessions of a user with one project (see sessiondriver.h for what a session does
// and checks). CI runs a fixed list of seeds with a step budget each; a longer run:
//
//   CORVETTA_SESSION_SEEDS=1-200 CORVETTA_SESSION_STEPS=5000 build/bin/tst_longsessions
//
// A failure prints its seed, the shortest sequence of steps found that still fails the same
// check, in the user's words and in a form that runs again:
//
//   CORVETTA_SESSION_REPLAY='<seed>;<steps>' build/bin/tst_longsessions replay

#include "sessiondriver.h"

#include <QElapsedTimer>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;
using namespace corvetta::test::session;

namespace {

struct Outcome {
    std::optional<session::Failure> failure;
    QList<Step> steps; // the steps run (those that did something)
    QStringList did;   // what each did, in the user's words
    int saves = 0;
};

// Runs a session of `budget` generated steps; stops at the first failure.
Outcome explore(quint32 seed, int budget)
{
    Outcome out;
    Session session(seed);
    for (int i = 0; i < budget && !session.failure(); ++i) {
        const Step s = session.next();
        const QString did = session.run(s);
        if (!did.isEmpty() || session.failure()) {
            out.steps << s;
            out.did << did;
        }
    }
    out.failure = session.failure();
    out.saves = session.saves();
    return out;
}

// Runs the given steps in a fresh session of the seed.
Outcome replay(quint32 seed, const QList<Step> &steps)
{
    Outcome out;
    Session session(seed);
    for (const Step &s : steps) {
        const QString did = session.run(s);
        if (!did.isEmpty() || session.failure()) {
            out.steps << s;
            out.did << did;
        }
        if (session.failure())
            break;
    }
    out.failure = session.failure();
    return out;
}

// Delta debugging: the shortest subsequence found that fails the same check, within a bound
// on the number of replays.
QList<Step> shrink(quint32 seed, QList<Step> steps, const QString &check)
{
    const auto fails = [&](const QList<Step> &candidate) {
        const Outcome o = replay(seed, candidate);
        return o.failure && o.failure->check == check;
    };
    QElapsedTimer clock;
    clock.start();
    qsizetype parts = 2;
    while (steps.size() >= 2 && clock.elapsed() < 120000) {
        const qsizetype chunk = (steps.size() + parts - 1) / parts;
        bool reduced = false;
        for (qsizetype start = 0; start < steps.size(); start += chunk) {
            QList<Step> rest = steps.mid(0, start) + steps.mid(start + chunk);
            if (fails(rest)) {
                steps = replay(seed, rest).steps; // only the steps that did something, to the failure
                parts = std::max<qsizetype>(parts - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (parts >= steps.size())
                break;
            parts = std::min(steps.size(), parts * 2);
        }
    }
    return steps;
}

// "1-8,12" → 1 … 8, 12.
QList<quint32> parseSeeds(const QString &text)
{
    QList<quint32> seeds;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.split(QLatin1Char('-'));
        const quint32 from = range.value(0).toUInt(), to = range.value(range.size() - 1).toUInt();
        for (quint32 s = from; s <= to; ++s)
            seeds << s;
    }
    return seeds;
}

QString report(quint32 seed, const Outcome &shrunk)
{
    QString text = QStringLiteral("seed %1 fails the %2 check: %3\nshortest sequence found (%4 steps):\n")
                       .arg(seed)
                       .arg(shrunk.failure->check, shrunk.failure->detail)
                       .arg(shrunk.steps.size());
    for (int i = 0; i < shrunk.did.size(); ++i)
        text += QStringLiteral("  %1. %2\n").arg(i + 1).arg(shrunk.did[i]);
    text += QStringLiteral("to replay: CORVETTA_SESSION_REPLAY='%1;%2' tst_longsessions replay\n")
                .arg(seed)
                .arg(encode(shrunk.steps));
    return text;
}

} // namespace

class TestLongSessions : public QObject {
    Q_OBJECT

private slots:
    void sessions_data();
    void sessions();
    void replay();
};

void TestLongSessions::sessions_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const QString seeds = qEnvironmentVariable("CORVETTA_SESSION_SEEDS", QStringLiteral("1-8"));
    const int steps = qEnvironmentVariableIntValue("CORVETTA_SESSION_STEPS");
    for (const quint32 seed : parseSeeds(seeds))
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << (steps > 0 ? steps : 400);
}

void TestLongSessions::sessions()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QElapsedTimer clock;
    clock.start();
    const Outcome o = explore(seed, steps);
    const double seconds = std::max(clock.elapsed(), qint64(1)) / 1000.0;
    qInfo("seed %u: %lld steps that did something, %d saves, %.1f steps per second", seed, qlonglong(o.steps.size()),
          o.saves, double(o.steps.size()) / seconds);
    if (!o.failure)
        return;
    const QList<Step> shortest = shrink(seed, o.steps, o.failure->check);
    const Outcome shrunk = ::replay(seed, shortest);
    QFAIL(qPrintable(report(seed, shrunk.failure ? shrunk : o)));
}

// Runs the session of CORVETTA_SESSION_REPLAY ("<seed>;<steps>") and prints what each step did.
void TestLongSessions::replay()
{
    const QString given = qEnvironmentVariable("CORVETTA_SESSION_REPLAY");
    if (given.isEmpty())
        QSKIP("CORVETTA_SESSION_REPLAY is not set");
    const quint32 seed = given.section(QLatin1Char(';'), 0, 0).toUInt();
    const auto steps = decode(given.section(QLatin1Char(';'), 1));
    QVERIFY2(steps, "the steps cannot be read");
    const Outcome o = ::replay(seed, *steps);
    for (int i = 0; i < o.did.size(); ++i)
        qInfo("%d. %s", i + 1, qPrintable(o.did[i]));
    if (o.failure)
        QFAIL(qPrintable(report(seed, o)));
}

QTEST_GUILESS_MAIN(TestLongSessions)
#include "tst_longsessions.moc"
