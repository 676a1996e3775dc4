// A whole project folder built from fuzzed table files (see fuzzproject.h): it opens or is
// refused cleanly, its check finds every problem without crashing, the lists the editors show
// can be made, and what it opened writes back and reads again to the same tables.
#include "fuzzproject.h"

#include "linemap/geometry/integrity.h"
#include "storage/networkedits.h"
#include "web/copywebfiles.h"

#include <cstdint>

using namespace corvetta;
using namespace corvetta::fuzz;

namespace {

// A value as the program reads it: a null as what its kind holds by default, every line break
// of a text (CR LF, LF CR, LF, CR) as one, since the file stores them all as the same break.
QString cell(const Table &t, int r, int f)
{
    const QVariant &v = t.value(r, f);
    if (!v.isNull()) {
        const QString s = v.toString();
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const auto at = [&](qsizetype j) { return j < s.size() ? s[j] : QChar(); };
            const QChar c = s[i], next = at(i + 1), afterNext = at(i + 2);
            if (c == u'\r' && next == u'\n')
                ++i;
            else if (c == u'\n' && next == u'\r' && afterNext != u'\n')
                ++i;
            out += c == u'\r' ? QChar(u'\n') : c;
        }
        return out;
    }
    switch (t.fields()[f].kind) {
    case FieldKind::Boolean:
        return QStringLiteral("false");
    case FieldKind::Text:
        return QString();
    default:
        return QStringLiteral("0");
    }
}

// Rows as text with control characters spelt out, so that a difference shows.
QByteArray shown(const QStringList &rows)
{
    QByteArray out;
    for (const QChar c : rows.mid(0, 6).join(QStringLiteral("; ")))
        out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QByteArray("\\x") + QByteArray::number(c.unicode(), 16)
                                                         : QString(c).toUtf8();
    return out;
}

QStringList rowTexts(const Table &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < t.fieldCount(); ++f)
            cells << cell(t, r, f);
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedProject p(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!p.opened)
        return 0;
    Tdm1 &dm = p.dm;
    unsafeTableFiles(dm.state.projectDirectory);
    stationNames(dm);
    for (const QString &line : lineNames(dm))
        lineStationNames(dm, dm.LineIDByName(line));
    lineMapNames(dm);
    recallListNames(dm);
    checkProjectIntegrity(dm);

    // Every network and map table written as the program writes it reads back the same.
    const Result saved[] = {dm.SaveStations(),
                            dm.SaveLines(),
                            dm.saveLineStations(),
                            dm.saveLineGraphic(),
                            dm.saveLineMaps(),
                            dm.saveLineMapLines(),
                            dm.saveLineMapLineSections(),
                            dm.saveLineMapLineConnections(),
                            dm.saveLineMapLineTextVisible(),
                            dm.saveLineMapLineTextColor(),
                            dm.saveLineMapLineTextOffset(),
                            dm.saveNewStations()};
    for (const Result &r : saved)
        check(r.ok, "a table of an opened project cannot be written");
    ScriptedPrompts prompts;
    Tdm1 again(&prompts);
    again.state.programDirectory = programDirectory();
    const Result reopened = again.LoadProject(dm.state.projectFilePath);
    check(reopened.ok, "a project the program wrote does not open");
    const QList<Table *> before = dm.allTables(), after = again.allTables();
    for (int i = 0; i < before.size(); ++i) {
        const Table &t = *before[i];
        if (t.hasFilePerId() || &t == &dm.cdsProject || &t == &dm.cdsPrefs || &t == &dm.cdsLineMapPrefs ||
            &t == &dm.cdsDayGroups)
            continue;
        const QStringList held = rowTexts(t), read = rowTexts(*after[i]);
        if (held != read) {
            std::fprintf(stderr, "%s reads back otherwise:\n  held %s\n  read %s\n", qPrintable(t.fileName()),
                         shown(held).constData(), shown(read).constData());
            std::abort();
        }
    }
    return 0;
}
